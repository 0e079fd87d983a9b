// The event semantics the forms are written against, on top of Qt widgets.
// Every binding runs its handler inside vcl::guard.
#pragma once
#include "Guard.h"

#include <QApplication>
#include <QComboBox>
#include <QObject>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// A combo box that reports the close-up of a drop-down the user had shown,
// whether or not the selection changed, with the entry the user picked
// already selected. Qt closes the drop-down itself, shown or not, when the box
// is hidden or disabled: those report none.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    ~TComboBox() override;
    void showPopup() override;
    void hidePopup() override;
    // A shown drop-down closed and its close-up is still to come.
    bool closeUpPending() const { return closeUpPending_; }
signals:
    void closeUp();

protected:
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool hiding_ = false;
    bool closeUpPending_ = false;
    bool popupShown_ = false;
};

namespace vcl {

using Handler = std::function<void()>;

// Radio button: runs when it becomes checked, by the user or by code.
void onClick(QRadioButton *radio, Handler handler);
// Check box: runs whenever its state changes, by the user or by code.
void onClick(QCheckBox *check, Handler handler);
// Push or speed button: runs on a user click (and on click() from code).
void onClick(QAbstractButton *button, Handler handler);
// Combo box: runs when the user picks an entry or edits the text, never when
// code selects an entry.
void onChange(QComboBox *combo, Handler handler);
// Edit: runs on every change of the text, by the user or by code.
void onChange(QLineEdit *edit, Handler handler);
void onCloseUp(TComboBox *combo, Handler handler);
// Label: runs when the user clicks it.
void onClick(QLabel *label, Handler handler);
void onTimer(QTimer *timer, Handler handler);

// Key filter: gets the typed character and may replace it; setting it to
// QChar() discards the key. Filters see typed characters only.
using KeyFilter = std::function<void(QChar &key)>;
void setKeyFilter(QLineEdit *edit, KeyFilter filter);

// The platform's "process pending events" from inside a handler.
void processMessages();

// Shows the hourglass for as long as it lives.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace vcl

namespace vcl {
// Tab moves through `page` in the order its layouts place the controls:
// along each box, row by row in forms and grids, into each group as it
// comes. Nothing is measured, so hidden pages cost nothing.
void tabInReadingOrder(QWidget *page);
} // namespace vcl
