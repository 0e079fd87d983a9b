/*
 * Holds the state that the TCPIP Config page's operations share, and runs those operations one at
 * a time. The constructor creates both UDP endpoints as children of the main window. It routes
 * each datagram from the command endpoint into the mailbox, where a waiting operation reads it.
 * The list helpers read and fill ListView1 with the MAC in column 1 and the IP in column 2.
 * exclusively() disables the buttons that start an operation, runs one operation, and re-enables
 * them however it returns.
 */
#include "DeviceProtocol.h"

#include "ChangeDlg.h"
#include "ops/DeviceReplies.h"
#include "Setdlg.h"
#include "app/PageServices.h"
#include "locatedlg.h"
#include "platform/Dialogs.h"

#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

DeviceProtocol::DeviceProtocol(PageServices &services, const NetControls &controls)
    : QObject(services.owner()), w(services), c(controls), ListView1(c.ListView1),
      IdUDPServer1(new UdpEndpoint("IdUDPServer1", true, w.owner())),
      IdUDPServer2(new UdpEndpoint("IdUDPServer2", true, w.owner()))
{
    setObjectName(QStringLiteral("DeviceProtocol"));
    // Only the command endpoint is wired here; Discovery sets IdUDPServer2's onRead afterwards.
    IdUDPServer1->onRead = [this](const QString &text, const QString &from) { IdUDPServer1UDPRead(text, from); };
    // A wait must not keep the program alive once the window has closed.
    protocol::setStopCheck(
        [window = QPointer<QWidget>(w.owner()), &services = w] { return window && services.link.CloseRequested; });
}

void DeviceProtocol::IdUDPServer1UDPRead(const QString &text, const QString &from)
{
    // The mailbox holds one reply, so a newer datagram overwrites any earlier one not yet read.
    mailbox.LastReply = text;
    mailbox.LastReplyFrom = from;
}

std::optional<DeviceProtocol::Row> DeviceProtocol::selectedDevice(const QString &noSelection) const
{
    const QList<QTreeWidgetItem *> sel = ListView1->selectedItems();
    if (sel.isEmpty()) {
        Dialogs::messageDlg(noSelection, Dialogs::Icon::Warning);
        return std::nullopt;
    }
    // Only the first selected row counts, read in the MAC and IP columns that addDevice fills.
    Row row{sel.front()->text(1), sel.front()->text(2)};
    // The empty row the page is built with lands here and gives nullopt without a warning.
    if (row.mac.isEmpty())
        return std::nullopt;
    return row;
}

void DeviceProtocol::addDevice(const modules::Module &m)
{
    auto *item = new QTreeWidgetItem(ListView1);
    // The number is the count after the item is added, so after clearDevices the first device
    // found is numbered 1.
    item->setText(0, QString::number(ListView1->topLevelItemCount()));
    item->setText(1, m.mac);
    item->setText(2, m.ip);
    item->setText(3, replies::nameColumn(m.userName, m.deviceName));
}

bool DeviceProtocol::listsMac(const QString &mac) const
{
    // Linear scan of the MAC column; Discovery uses it to drop repeated answers.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->text(1) == mac)
            return true;
    return false;
}

void DeviceProtocol::clearDevices() { ListView1->clear(); }

void DeviceProtocol::setMainEnabled(bool enabled) { w.setPagesEnabled(enabled); }

bool DeviceProtocol::exclusively(const std::function<void()> &operation)
{
    // A call made while an operation waits and processes events returns false without running
    // anything.
    if (busy_)
        return false;
    QList<QPointer<QWidget>> held;
    QWidget *starters[] = {c.Button11,
                           c.Button13,
                           c.Button24,
                           locateForm ? locateForm->Button1 : nullptr,
                           ChangeIPdlg ? ChangeIPdlg->Button1 : nullptr,
                           fSetdlg ? fSetdlg->Button2 : nullptr};
    for (QWidget *b : starters)
        if (b && !b->testAttribute(Qt::WA_ForceDisabled)) {
            b->setEnabled(false);
            held << b;
        }
    busy_ = true;
    // However the operation ends, a send error included.
    struct Release {
        DeviceProtocol &p;
        QList<QPointer<QWidget>> &held;
        // The destructor runs on a normal return and during unwinding, and QPointer skips any
        // button deleted meanwhile.
        ~Release()
        {
            p.busy_ = false;
            for (const QPointer<QWidget> &b : held)
                if (b)
                    b->setEnabled(true);
        }
    } release{*this, held};
    operation();
    return true;
}
