#include "Vcl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <vector>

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
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [h](const QString &) { guard(*h); });
}

void onChange(QLineEdit *edit, Handler handler)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [h = std::move(handler)](const QString &) { guard(h); });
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

namespace vcl {
namespace {

void collect(QLayout *layout, std::vector<QWidget *> &out);

void collectWidget(QWidget *w, std::vector<QWidget *> &out)
{
    if (w->isWindow())
        return;
    if (w->focusPolicy() & Qt::TabFocus)
        out.push_back(w);
    // A control's own parts (a combo box's edit, a scroll area's viewport)
    // are its business; a container's controls are the page's.
    if (QLayout *inner = w->layout(); inner && !(w->focusPolicy() & Qt::TabFocus))
        collect(inner, out);
}

void collectItem(QLayoutItem *item, std::vector<QWidget *> &out)
{
    if (!item)
        return;
    if (QWidget *w = item->widget())
        collectWidget(w, out);
    else if (QLayout *l = item->layout())
        collect(l, out);
}

void collect(QLayout *layout, std::vector<QWidget *> &out)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) {
                QLayoutItem *item = grid->itemAtPosition(r, c);
                // An item spanning cells is visited at its first.
                int row = 0, column = 0, rs = 0, cs = 0;
                if (item)
                    grid->getItemPosition(grid->indexOf(item), &row, &column, &rs, &cs);
                if (item && row == r && column == c)
                    collectItem(item, out);
            }
        return;
    }
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        for (int r = 0; r < form->rowCount(); ++r)
            for (QFormLayout::ItemRole role :
                 {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                collectItem(form->itemAt(r, role), out);
        return;
    }
    auto *box = qobject_cast<QBoxLayout *>(layout);
    const bool reversed =
        box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop);
    const int n = layout->count();
    for (int i = 0; i < n; ++i)
        collectItem(layout->itemAt(reversed ? n - 1 - i : i), out);
}

} // namespace

void tabInReadingOrder(QWidget *page)
{
    if (!page->layout())
        return;
    std::vector<QWidget *> order;
    collect(page->layout(), order);
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace vcl
