#include "ChangeIpAndLed.h"

#include "ChangeDlg.h"
#include "DeviceProtocol.h"
#include "DeviceReplies.h"
#include "DialogParts.h"
#include "fZerboltdemomain.h"

#include "platform/Vcl.h"

#include <QPushButton>

ChangeIpAndLed::ChangeIpAndLed(TfrmZerboltdemomain &win, DeviceProtocol &protocol)
    : QObject(&win), w(win), net(protocol)
{
    setObjectName(QStringLiteral("ChangeIpAndLed"));
    vcl::onClick(static_cast<QAbstractButton *>(w.ctl<QPushButton>("Button17")), [this] { Button17Click(); });
    vcl::onClick(static_cast<QAbstractButton *>(w.ctl<QPushButton>("Button24")), [this] { Button24Click(); });
}

void ChangeIpAndLed::Button17Click()
{
    netdlg::showModeless(ChangeIPdlg);
}

void ChangeIpAndLed::Button24Click()
{
    net.exclusively([this] { flashLed(); });
}

void ChangeIpAndLed::flashLed()
{
    const std::optional<DeviceProtocol::Row> row = net.selectedDevice(QStringLiteral("No select device\uFF01"));
    if (!row)
        return;
    NetDeviceConfig &c = net.DeviceConfig;
    c.IpAddr = row->ip;
    c.MacAddr = row->mac;
    protocol::openOrWarn(*net.IdUDPServer1);
    net.IdUDPServer1->setDestination(QStringLiteral("255.255.255.255"));
    if (const std::optional<QString> reply = protocol::exchange(*net.IdUDPServer1, net.mailbox, QStringLiteral("B"), {})) {
        const replies::Identity id = replies::parseIdentity(*reply);
        c.MacAddr = id.mac;
        c.IpAddr = net.mailbox.LastReplyFrom;
        c.UserName = id.userName;
        c.DeviceName = id.deviceName;
    }
}
