#include "ChangeDlg.h"

#include "DeviceProtocol.h"
#include "fZerboltdemomain.h"

TChangeIPdlg *ChangeIPdlg = nullptr;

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
    const std::optional<DeviceProtocol::Row> row = net.selectedDevice(QStringLiteral("No select device\uFF01"));
    if (!row)
        return;
    const std::optional<QString> newIp = typedAddressOrWarn();
    if (!newIp)
        return;
    protocol::openOrWarn(*IdUDPServer1);
    IdUDPServer1->setDestination(row->ip);
    using protocol::sendUnawaited;
    sendUnawaited(*IdUDPServer1, QStringLiteral("X"), 100);
    sendUnawaited(*IdUDPServer1, QStringLiteral("L"), 50);
    sendUnawaited(*IdUDPServer1, QStringLiteral("SIP") + *newIp + QStringLiteral("|34"), 10);
    sendUnawaited(*IdUDPServer1, QStringLiteral("E|35"), 200);

    IdUDPServer1->setDestination(QStringLiteral("255.255.255.255"));
    IdUDPServer1->enableBroadcast();
    sendUnawaited(*IdUDPServer1, QStringLiteral("W") + row->mac, 100);
    sendUnawaited(*IdUDPServer1, QStringLiteral("L"), 50);
    sendUnawaited(*IdUDPServer1, QStringLiteral("SIP") + *newIp + QStringLiteral("|34"), 100);
    sendUnawaited(*IdUDPServer1, QStringLiteral("E|35"), 0);

    net.clearDevices();
    close();
}
