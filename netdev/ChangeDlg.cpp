#include "ChangeDlg.h"

#include "DeviceProtocol.h"
#include "DialogParts.h"
#include "platform/Dialogs.h"
#include "fZerboltdemomain.h"

TChangeIPdlg *ChangeIPdlg = nullptr;

namespace {

const QString kNewIp = QStringLiteral("IP");

} // namespace

TChangeIPdlg::TChangeIPdlg(TfrmZerboltdemomain &win)
    : TIpInputForm(win, "ChangeIPdlg", QStringLiteral("Change IP")), IdUDPServer1(new UdpEndpoint("IdUDPServer1", false, this))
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
    DeviceProtocol &net = DeviceProtocol::of(w);
    net.exclusively([&] { change(net); });
}

void TChangeIPdlg::change(DeviceProtocol &net)
{
    const std::optional<DeviceProtocol::Row> row = net.selectedDevice(QStringLiteral("No select device\uFF01"));
    if (!row)
        return;
    const std::optional<QString> newIp = typedAddressOrWarn(true);
    if (!newIp)
        return;
    protocol::openOrWarn(*IdUDPServer1);
    const QString setIp = QStringLiteral("SIP") + *newIp + QStringLiteral("|34");
    protocol::WriteSession write(*IdUDPServer1, {row->ip, *newIp});
    IdUDPServer1->setDestination(row->ip);
    write.send(QStringLiteral("X"), 100, netdlg::kFinding);
    write.send(QStringLiteral("L"), 50, netdlg::kOpening);
    write.send(setIp, 10, kNewIp);
    write.send(QStringLiteral("E|35"), 200, netdlg::kSaving);

    IdUDPServer1->setDestination(QStringLiteral("255.255.255.255"));
    IdUDPServer1->enableBroadcast();
    write.beginPass();
    write.send(QStringLiteral("W") + row->mac, 100, netdlg::kChoosing);
    write.send(QStringLiteral("L"), 50, netdlg::kOpening);
    write.send(setIp, 100, kNewIp);
    write.send(QStringLiteral("E|35"), 0, netdlg::kSaving);

    if (!write.refusals().isEmpty()) {
        // The module keeps its address: the list still finds it.
        Dialogs::messageDlg(write.refusalMessage(), Dialogs::Icon::Warning);
        return;
    }
    net.clearDevices();
    close();
}
