#include "locatedlg.h"

#include "DeviceProtocol.h"
#include "DialogParts.h"
#include "ops/ModuleCore.h"
#include "fZerboltdemomain.h"

TlocateForm *locateForm = nullptr;

TlocateForm::TlocateForm(TfrmZerboltdemomain &win)
    : TIpInputForm(win, "locateForm", QStringLiteral("Specific  Search")),
      IdUDPServer2(new UdpEndpoint("IdUDPServer2", false, this))
{
    IdUDPServer2->onRead = [this](const QString &text, const QString &from) { IdUDPServer2UDPRead(text, from); };
}

void TlocateForm::IdUDPServer2UDPRead(const QString &text, const QString &from)
{
    mailbox.LastReply.clear();
    mailbox.LastReply = text;
    mailbox.LastReplyFrom = from;
}

void TlocateForm::Button1Click()
{
    DeviceProtocol &net = DeviceProtocol::of(w);
    net.exclusively([&] { search(net); });
}

void TlocateForm::search(DeviceProtocol &net)
{
    const std::optional<QString> address = typedAddressOrWarn(false);
    if (!address)
        return;
    net.clearDevices();
    netdlg::openOrWarn(*IdUDPServer2);
    if (const std::optional<QString> reply = modules::askAt(*IdUDPServer2, mailbox, *address)) {
        // A refusal keeps the dialog open.
        if (reply->front() != u'A')
            return;
        if (const std::optional<modules::Module> m = modules::identified(*reply, mailbox.LastReplyFrom))
            net.addDevice(*m);
    }
    close();
}
