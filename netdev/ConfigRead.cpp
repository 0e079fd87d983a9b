/*
 * Reads the selected device's settings into a fresh record under a cancellable progress window. A
 * cancelled read, or one cut short by a stop request, changes nothing. Otherwise the result
 * replaces DeviceConfig. Only when missingFields finds no gap are Property Setting and both
 * advanced dialogs filled, the main window disabled and Property Setting shown modelessly.
 */
#include "ConfigRead.h"
#include "ReadProgress.h"

#include "AdvancedDlgs.h"
#include "DeviceProtocol.h"
#include "DialogParts.h"
#include "ops/ModuleCore.h"
#include "Setdlg.h"
#include "app/PageServices.h"
#include "ops/Convert.h"
#include "platform/Dialogs.h"

#include <QLineEdit>
#include "platform/Vcl.h"

#include <QPushButton>

ConfigRead::ConfigRead(PageServices &services, const NetControls &c, DeviceProtocol &protocol)
    : QObject(services.owner()), w(services), net(protocol)
{
    setObjectName(QStringLiteral("ConfigRead"));
    vcl::onClick(static_cast<QAbstractButton *>(c.Button13), [this] { Button13Click(); });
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
    netdlg::openOrWarn(*net.IdUDPServer1);
    // A new record: nothing of an earlier read may stand in for a field this
    // device leaves unanswered, or it would be written to this one.
    NetDeviceConfig read;
    bool cancelled = false;
    {
        TReadProgress progress(w.owner());
        protocol::CancelScope cancel([&progress] { return progress.cancelled(); });
        read = modules::readConfig(*net.IdUDPServer1, net.mailbox, row->ip, row->mac, progress.follow());
        // Taken while the progress window still exists.
        cancelled = progress.cancelled();
    }
    // Cancelled, or the window closed during the read (the program is ending).
    if (cancelled || protocol::stopRequested())
        return;
    // Stored before the completeness check, so after the warning DeviceConfig holds this device's
    // partial answers, not an earlier device's.
    net.DeviceConfig = read;
    if (!missingFields(net.DeviceConfig).isEmpty()) {
        Dialogs::messageDlg(modules::kNoAnswer, Dialogs::Icon::Warning);
        return;
    }
    fillDialogs();
    net.setMainEnabled(false);
    netdlg::showModeless(fSetdlg);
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
    // List fields hold the decimal index of their entry, so a Protocol of "1" selects the list's
    // second entry.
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
    // A work mode at entry 0 disables the remote IP and port, gateway, mask and Button1; any other
    // entry enables them.
    const bool client = d.ComboBox2->currentIndex() != 0;
    for (QWidget *c :
         {static_cast<QWidget *>(d.Edit6), static_cast<QWidget *>(d.Edit7), static_cast<QWidget *>(d.Edit8),
          static_cast<QWidget *>(d.Edit9), static_cast<QWidget *>(d.Button1)})
        c->setEnabled(client);
    // The advanced dialogs are filled here as well, so they show this device's values when opened
    // from Property Setting.
    fNhSetDlg->ComboBox1->setCurrentIndex(StrToInt(c.ConnMode));
    fNhSetDlg->ComboBox2->setCurrentIndex(StrToInt(c.ConnTimeout));
    fPhSetDlg->Edit1->setText(c.MaxPacketLen);
    fPhSetDlg->Edit2->setText(c.MaxCharDelay);
    fPhSetDlg->ComboBox1->setCurrentIndex(StrToInt(c.OnTheFly));
}
