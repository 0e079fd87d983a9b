/*
 * Every message goes through one replaceable handler, falling back to a modal QMessageBox when
 * none is set; the convenience calls only fill a Message with caption, buttons and default button,
 * then pass it to show().
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace Dialogs {
namespace {

Handler &handler()
{
    // A function-local static exists before its first use; it stays empty until setHandler
    // installs a handler.
    static Handler h;
    return h;
}

int showDefault(const Message &m)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(m.caption);
    box.setText(m.text);
    if (!m.informative.isEmpty())
        box.setInformativeText(m.informative);
    switch (m.icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    struct Map {
        Button ours;
        QMessageBox::StandardButton qt;
    };
    const Map map[] = {{Ok, QMessageBox::Ok},
                       {Cancel, QMessageBox::Cancel},
                       {Yes, QMessageBox::Yes},
                       {No, QMessageBox::No}};
    QMessageBox::StandardButtons qtButtons;
    for (const Map &e : map)
        if (m.buttons & e.ours)
            qtButtons |= e.qt;
    // When no known Button flag is set, the box still gets an OK button.
    box.setStandardButtons(qtButtons ? qtButtons : QMessageBox::StandardButtons(QMessageBox::Ok));
    for (const Map &e : map)
        if (m.defaultButton == e.ours && (m.buttons & e.ours)) {
            box.setDefaultButton(e.qt);
            box.setEscapeButton(QMessageBox::Cancel);
        }
    // exec() returns the StandardButton that closed the box, and the loop maps it back to a Button
    // flag, so QMessageBox::Yes becomes 4.
    const int pressed = box.exec();
    for (const Map &e : map)
        if (pressed == e.qt)
            return e.ours;
    // A result that matches no mapped button counts as Cancel when Cancel was offered, otherwise
    // as Ok; buttons Yes|No thus yield Ok here.
    return (m.buttons & Cancel) ? Cancel : Ok;
}

} // namespace

void setHandler(Handler h) { handler() = std::move(h); }

int show(const Message &m) { return handler() ? handler()(m) : showDefault(m); }

QString standardCaption(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QStringLiteral("Information");
    case Icon::Warning: return QStringLiteral("Warning");
    case Icon::Error: return QStringLiteral("Error");
    case Icon::Question: return QStringLiteral("Confirm");
    case Icon::None: break;
    }
    // Icon::None falls back to the application name.
    return QCoreApplication::applicationName();
}

int messageBox(const QString &text, const QString &caption, Icon icon, int buttons, const QString &informative)
{
    return show({Kind::MessageBox, caption, text, icon, buttons, informative});
}

int messageDlg(const QString &text, Icon icon, int buttons, const QString &informative)
{
    return show({Kind::MessageDlg, standardCaption(icon), text, icon, buttons, informative});
}

int confirmPermanent(const QString &text, const QString &informative)
{
    // The trailing Cancel fills defaultButton, so Enter presses Cancel.
    return show({Kind::MessageDlg, standardCaption(Icon::Information), text, Icon::Information, Ok | Cancel,
                 informative, Cancel});
}

void showException(const QString &text)
{
    show({Kind::Exception, QCoreApplication::applicationName(), text, Icon::Error, Ok});
}

} // namespace Dialogs
