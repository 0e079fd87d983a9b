#include "Vcl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QRadioButton>

TComboBox::~TComboBox()
{
    // A close-up still queued must not reach a half-destroyed box.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

void TComboBox::hideEvent(QHideEvent *event)
{
    // Qt closes the drop-down of a box that hides with its window; that is
    // no close-up a user made.
    const bool was = hiding_;
    hiding_ = true;
    QComboBox::hideEvent(event);
    hiding_ = was;
}

void TComboBox::changeEvent(QEvent *event)
{
    // Disabling the box (or its window) closes the drop-down too.
    const bool was = hiding_;
    hiding_ = was || event->type() == QEvent::EnabledChange;
    QComboBox::changeEvent(event);
    hiding_ = was;
}

void TComboBox::showPopup()
{
    popupShown_ = true;
    QComboBox::showPopup();
}

void TComboBox::hidePopup()
{
    // view() builds the drop-down; Qt hides the drop-down of every box that
    // hides or is disabled, so asking it there would build one for each box
    // that never showed one.
    const bool shown = popupShown_ && view()->isVisible();
    QComboBox::hidePopup();
    if (hiding_ || !shown)
        return;
    // Qt closes a shown drop-down before it selects the entry picked in it;
    // the close-up is reported once the pick is in place.
    closeUpPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            closeUpPending_ = false;
            emit closeUp();
        },
        Qt::QueuedConnection);
}

namespace vcl {
namespace {

class KeyFilterObject : public QObject {
public:
    KeyFilterObject(QLineEdit *edit, KeyFilter filter) : QObject(edit), filter_(std::move(filter))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        QChar ch;
        if (key->key() == Qt::Key_Backspace)
            ch = QChar(8);
        else if (!key->text().isEmpty())
            ch = key->text().at(0);
        else
            return false; // navigation keys are not characters
        const QChar typed = ch;
        guard([&] { filter_(ch); });
        if (ch.isNull())
            return true;
        if (ch == typed)
            return false;
        QKeyEvent replaced(QEvent::KeyPress, 0, key->modifiers(), QString(ch));
        QCoreApplication::sendEvent(watched, &replaced);
        return true;
    }

private:
    KeyFilter filter_;
};

class ClickFilter : public QObject {
public:
    ClickFilter(QLabel *label, Handler handler) : QObject(label), handler_(std::move(handler))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            guard(handler_);
        return false;
    }

private:
    Handler handler_;
};

} // namespace

void onClick(QLabel *label, Handler handler) { new ClickFilter(label, std::move(handler)); }

void onClick(QRadioButton *radio, Handler handler)
{
    QObject::connect(radio, &QRadioButton::toggled, radio, [h = std::move(handler)](bool on) {
        if (on)
            guard(h);
    });
}

void onClick(QCheckBox *check, Handler handler)
{
    QObject::connect(check, &QCheckBox::toggled, check, [h = std::move(handler)](bool) { guard(h); });
}

void onClick(QAbstractButton *button, Handler handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [h = std::move(handler)] { guard(h); });
}

void onChange(QComboBox *combo, Handler handler)
{
    auto h = std::make_shared<Handler>(std::move(handler));
    QObject::connect(combo, &QComboBox::activated, combo, [h](int) { guard(*h); });
    if (combo->isEditable() && combo->lineEdit())
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [h](const QString &) { guard(*h); });
}

void onChange(QLineEdit *edit, Handler handler)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [h = std::move(handler)](const QString &) { guard(h); });
}

void onCloseUp(TComboBox *combo, Handler handler)
{
    QObject::connect(combo, &TComboBox::closeUp, combo, [h = std::move(handler)] { guard(h); });
}

void onTimer(QTimer *timer, Handler handler)
{
    QObject::connect(timer, &QTimer::timeout, timer, [h = std::move(handler)] { guard(h); });
}

void setKeyFilter(QLineEdit *edit, KeyFilter filter) { new KeyFilterObject(edit, std::move(filter)); }

void processMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

} // namespace vcl
