#include "Discovery.h"

#include "DeviceProtocol.h"
#include "ops/DeviceReplies.h"
#include "DialogParts.h"
#include "ops/ModuleCore.h"
#include "app/PageServices.h"
#include "locatedlg.h"
#include "platform/Guard.h"
#include "platform/Vcl.h"

#include <QPushButton>

Discovery::Discovery(PageServices &services, const NetControls &c, DeviceProtocol &protocol)
    : QObject(services.owner()), w(services), net(protocol)
{
    setObjectName(QStringLiteral("Discovery"));
    net.IdUDPServer2->onRead = [this](const QString &text, const QString &from) {
        vcl::guard([&] { IdUDPServer2UDPRead(text, from); });
    };
    vcl::onClick(static_cast<QAbstractButton *>(c.Button11), [this] { Button11Click(); });
    vcl::onClick(static_cast<QAbstractButton *>(c.Button12), [this] { Button12Click(); });
}

void Discovery::Button11Click()
{
    net.exclusively([this] {
        net.clearDevices();
        netdlg::openOrWarn(*net.IdUDPServer2);
        modules::broadcastSearch(*net.IdUDPServer2);
    });
}

void Discovery::IdUDPServer2UDPRead(const QString &text, const QString &from)
{
    // Search answers are the list's alone: in the command mailbox a late one
    // would end a step of a configuration read.
    if (text.isEmpty())
        return;
    if (text.front() != u'A') {
        // A module that refuses says why on the command log line.
        const QString why = replies::ReplyLetterText(text.front());
        if (!why.isEmpty())
            w.writeLogLine(QStringLiteral(" ") + from + QStringLiteral(": ") + why);
        return;
    }
    if (const std::optional<modules::Module> m = modules::identified(text, from); m && !net.listsMac(m->mac))
        net.addDevice(*m);
}

void Discovery::Button12Click() { netdlg::showModeless(locateForm); }
