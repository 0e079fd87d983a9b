/*
 * A search dialog with its own non-broadcasting endpoint, whose receive handler keeps the latest
 * reply in `mailbox`. Button1 runs the search while holding `net` exclusively: it reads the typed
 * address, empties the device list, opens the endpoint and asks that address. A reply that starts
 * with 'A' and can be identified is added as a device.
 */
#include "locatedlg.h"

#include "DeviceProtocol.h"
#include "DialogParts.h"
#include "ops/ModuleCore.h"

OnFirstUse<TlocateForm> locateForm;

TlocateForm::TlocateForm(QWidget *owner, DeviceProtocol &net)
    : TIpInputForm(owner, net, "locateForm", QStringLiteral("Specific  Search")),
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
    net.exclusively([this] { search(); });
}

void TlocateForm::search()
{
    const std::optional<QString> address = typedAddressOrWarn(false);
    if (!address)
        return;
    // The list is emptied before asking, so an ask that is refused or left unanswered leaves the
    // list empty.
    net.clearDevices();
    netdlg::openOrWarn(*IdUDPServer2);
    if (const std::optional<QString> reply = modules::askAt(*IdUDPServer2, mailbox, *address)) {
        // A refusal keeps the dialog open.
        if (reply->front() != u'A')
            return;
        if (const std::optional<modules::Module> m = modules::identified(*reply, mailbox.LastReplyFrom))
            net.addDevice(*m);
    }
    // The dialog also closes when askAt returned nothing.
    close();
}
