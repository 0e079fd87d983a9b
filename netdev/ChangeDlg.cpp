/*
 * Gives the selected device a new address through the dialog's own UDP endpoint, not the main one,
 * whose replies land in this dialog's mailbox. The write runs under a cancel runner with a
 * progress window. A cancel closes the dialog, a failed write warns and leaves it open, and a
 * successful one clears the device list before closing.
 */
#include "ChangeDlg.h"

#include "DeviceProtocol.h"
#include "DialogParts.h"
#include "ops/ModuleCore.h"
#include "platform/Dialogs.h"

OnFirstUse<TChangeIPdlg> ChangeIPdlg;

TChangeIPdlg::TChangeIPdlg(QWidget *owner, DeviceProtocol &net)
    : TIpInputForm(owner, net, "ChangeIPdlg", QStringLiteral("Change IP")),
      IdUDPServer1(new UdpEndpoint("IdUDPServer1", false, this))
{
    IdUDPServer1->onRead = [this](const QString &text, const QString &from) { IdUDPServer1UDPRead(text, from); };
}

void TChangeIPdlg::IdUDPServer1UDPRead(const QString &text, const QString &from)
{
    mailbox.LastReply.clear();
    mailbox.LastReply = text;
    mailbox.LastReplyFrom = from;
}

void TChangeIPdlg::Button1Click()
{
    net.exclusively([this] { change(); });
}

void TChangeIPdlg::change()
{
    // Nothing is sent unless a device is selected and the typed address passes the check.
    const std::optional<DeviceProtocol::Row> row = net.selectedDevice(QStringLiteral("No select device\uFF01"));
    if (!row)
        return;
    const std::optional<QString> newIp = typedAddressOrWarn(true);
    if (!newIp)
        return;
    netdlg::openOrWarn(*IdUDPServer1);
    modules::WriteResult result;
    netdlg::WriteProgressWindow progress(this);
    const bool cancelled =
        cancel_.run([&] { return modules::changeIp(*IdUDPServer1, row->ip, row->mac, *newIp, progress.follow()); },
                    result);
    progress.hide();
    // A cancel leaves the device list as it was.
    if (cancelled) {
        close();
        return;
    }
    if (const QString problem = modules::writeMessage(result); !problem.isEmpty()) {
        // The module keeps its address: the list still finds it.
        Dialogs::messageDlg(problem, Dialogs::Icon::Warning);
        return;
    }
    // The listed entry still shows the old address, so the list is dropped.
    net.clearDevices();
    close();
}
