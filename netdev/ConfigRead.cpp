#include "ConfigRead.h"

#include "AdvancedDlgs.h"
#include "DeviceProtocol.h"
#include "DeviceReplies.h"
#include "DialogParts.h"
#include "Setdlg.h"
#include "fZerboltdemomain.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"

#include <QLineEdit>
#include "platform/Vcl.h"

#include <QPushButton>

ConfigRead::ConfigRead(TfrmZerboltdemomain &win, DeviceProtocol &protocol) : QObject(&win), w(win), net(protocol)
{
    setObjectName(QStringLiteral("ConfigRead"));
    vcl::onClick(static_cast<QAbstractButton *>(w.ctl<QPushButton>("Button13")), [this] { Button13Click(); });
}

void ConfigRead::Button13Click()
{
    net.exclusively([this] { configure(); });
}

void ConfigRead::configure()
{
    const std::optional<DeviceProtocol::Row> row = net.selectedDevice(QStringLiteral("No select device!"));
    if (!row)
        return;
    // Nothing of an earlier read may stand in for a field this device leaves
    // unanswered, or it would pass the check and be written to this one.
    net.DeviceConfig = NetDeviceConfig{};
    net.DeviceConfig.IpAddr = row->ip;
    net.DeviceConfig.MacAddr = row->mac;
    readDevice();
    // The window closed during the read: the program is ending.
    if (protocol::stopRequested())
        return;
    if (!complete()) {
        Dialogs::messageDlg(QStringLiteral("Please check device and PC connection status!"), Dialogs::Icon::Warning);
        return;
    }
    fillDialogs();
    net.setMainEnabled(false);
    netdlg::showModeless(fSetdlg);
}

void ConfigRead::readDevice()
{
    NetDeviceConfig &c = net.DeviceConfig;
    UdpEndpoint &ep = *net.IdUDPServer1;
    protocol::openOrWarn(ep);
    ep.setDestination(c.IpAddr);
    // Only the module being read answers; another host's reply is passed over.
    const QString device = c.IpAddr;
    const protocol::AcceptTest fromDevice = [device](const Mailbox &box) {
        return protocol::positiveReply(box) && replies::sameAddress(box.LastReplyFrom, device);
    };
    auto exchange = [&](const QString &request, protocol::Step step,
                        const protocol::AcceptTest &accept) {
        return protocol::exchange(ep, net.mailbox, request, step, accept);
    };

    if (const std::optional<QString> reply = exchange(QStringLiteral("X"), {}, fromDevice)) {
        const replies::Identity id = replies::parseIdentity(*reply);
        c.MacAddr = id.mac;
        c.IpAddr = net.mailbox.LastReplyFrom;
        c.UserName = id.userName;
        c.DeviceName = id.deviceName;
    }
    ep.enableBroadcast();
    exchange(QStringLiteral("W") + c.MacAddr, {100, true}, fromDevice);
    exchange(QStringLiteral("L"), {50, true}, fromDevice);

    int number = 0;
    for (const ConfigField &f : kGetOrder) {
        ++number;
        const protocol::Step step = number == 1 ? protocol::Step{10, false}
                                    : number <= 4 ? protocol::Step{50, false}
                                                  : protocol::Step{0, true};
        // A value for another command is a late answer to it, not this one's.
        const protocol::AcceptTest answers = [&](const Mailbox &box) {
            return fromDevice(box) && replies::parseValue(box.LastReply, number);
        };
        if (const std::optional<QString> reply = exchange(replies::getCommand(f.mnemonic, number), step, answers))
            c.*f.field = *replies::parseValue(*reply, number);
    }
}

bool ConfigRead::complete() const
{
    for (const ConfigField &f : kGetOrder)
        if (f.required && (net.DeviceConfig.*f.field).isEmpty())
            return false;
    return true;
}

void ConfigRead::fillDialogs()
{
    const NetDeviceConfig &c = net.DeviceConfig;
    TfSetdlg &d = *fSetdlg;
    d.Edit1->setText(c.UserName);
    d.Edit2->setText(c.DeviceName);
    d.Edit3->setText(c.MacAddr);
    d.Edit4->setText(c.IpAddr);
    d.Edit5->setText(c.PortNo);
    d.ComboBox1->setCurrentIndex(StrToInt(c.Protocol));
    d.ComboBox2->setCurrentIndex(StrToInt(c.WorkMode));
    d.Edit6->setText(c.RemoteIp);
    d.Edit7->setText(c.RemotePort);
    d.Edit8->setText(c.GatewayIp);
    d.Edit9->setText(c.NetMask);
    d.ComboBox3->setCurrentIndex(StrToInt(c.BaudRate));
    d.ComboBox4->setCurrentIndex(StrToInt(c.Parity));
    d.ComboBox5->setCurrentIndex(StrToInt(c.DataBits));
    d.ComboBox6->setCurrentIndex(StrToInt(c.DtrMode));
    d.ComboBox7->setCurrentIndex(StrToInt(c.RtsMode));
    const bool client = d.ComboBox2->currentIndex() != 0;
    for (QWidget *c : {static_cast<QWidget *>(d.Edit6), static_cast<QWidget *>(d.Edit7),
                       static_cast<QWidget *>(d.Edit8), static_cast<QWidget *>(d.Edit9),
                       static_cast<QWidget *>(d.Button1)})
        c->setEnabled(client);
    fNhSetDlg->ComboBox1->setCurrentIndex(StrToInt(c.ConnMode));
    fNhSetDlg->ComboBox2->setCurrentIndex(StrToInt(c.ConnTimeout));
    fPhSetDlg->Edit1->setText(c.MaxPacketLen);
    fPhSetDlg->Edit2->setText(c.MaxCharDelay);
    fPhSetDlg->ComboBox1->setCurrentIndex(StrToInt(c.OnTheFly));
}
