// "Encode...": commissioning a roll of tags from the Gen-2 page, the loop of
// ops/Commission.h that orvane encode runs, one step per turn of the event
// loop so Stop and the close box answer at once.
#pragma once
#include "ops/Commission.h"
#include "ops/LinkState.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class PageServices;
struct Gen2Controls;

class EncodeDialog : public QDialog {
    Q_OBJECT
public:
    struct Controls {
        QComboBox *ComboBox_Scheme;
        QLineEdit *Edit_CompanyPrefix, *Edit_ItemReference, *Edit_Filter, *Edit_FirstSerial;
        QLineEdit *Edit_FirstEpc, *Edit_ListFile, *Edit_Count, *Edit_Journal;
        QLineEdit *Edit_TidAddr, *Edit_TidLen, *Edit_Password, *Edit_NewPassword;
        QCheckBox *CheckBox_NewPassword;
        QComboBox *ComboBox_Lock;
        QPushButton *Button_ListFile, *Button_Journal, *Button_Start, *Button_Stop, *Button_Close;
        QLabel *Label_Status, *Label_Counts;
        QTreeWidget *ListView_Encoded;
    };

    // `link` is the window's: an encoding works on the link it finds at Start
    // and stops when the window's link is another or closed.
    EncodeDialog(QWidget *parent, const LinkState &link);
    ~EncodeDialog() override;

    const Controls &controls() const { return c_; }
    bool running() const { return encoder_ != nullptr; }
    // Start: the inputs checked (a message names what is wrong), the journal
    // read, then one step per turn of the event loop.
    void start();
    void stop(const QString &why = QString());
    // One step of a running encoding, as the timer makes it.
    void step();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void schemeChanged();
    void addRow(const commission::Record &r);
    void showCounts();
    bool linkChanged() const;

    const LinkState &window_;
    LinkState bound_;
    Controls c_{};
    std::unique_ptr<commission::Journal> journal_;
    std::unique_ptr<commission::Encoder> encoder_;
    QTimer *timer_ = nullptr;
    long written_ = 0, failed_ = 0;
};

// The page's "Encode..." button opens the dialog on the window's link.
void attachGen2Encode(PageServices &w, const Gen2Controls &c);
