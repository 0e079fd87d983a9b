/*
 * Wires two main-page buttons: one opens the Change IP dialog modelessly, and the other flashes a
 * module's LED. The flash runs exclusively through the main endpoint and mailbox, starting from
 * the selected row.
 */
#include "ChangeIpAndLed.h"

#include "ChangeDlg.h"
#include "DeviceProtocol.h"
#include "ops/ModuleCore.h"
#include "DialogParts.h"
#include "app/PageServices.h"

#include "platform/Vcl.h"

#include <QPushButton>

ChangeIpAndLed::ChangeIpAndLed(PageServices &w, const NetControls &c, DeviceProtocol &protocol)
    : QObject(w.owner()), net(protocol)
{
    setObjectName(QStringLiteral("ChangeIpAndLed"));
    vcl::onClick(static_cast<QAbstractButton *>(c.Button17), [this] { Button17Click(); });
    vcl::onClick(static_cast<QAbstractButton *>(c.Button24), [this] { Button24Click(); });
}

void ChangeIpAndLed::Button17Click() { netdlg::showModeless(ChangeIPdlg); }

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
    // Set before the broadcast, so DeviceConfig names the selected device even when no module
    // answers.
    c.IpAddr = row->ip;
    c.MacAddr = row->mac;
    netdlg::openOrWarn(*net.IdUDPServer1);
    if (const std::optional<modules::Module> m = modules::flashLed(*net.IdUDPServer1, net.mailbox)) {
        // An answering module's own report replaces the row's values.
        c.MacAddr = m->mac;
        c.IpAddr = m->ip;
        c.UserName = m->userName;
        c.DeviceName = m->deviceName;
    }
}
