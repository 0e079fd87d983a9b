#include "locatedlg.h"

#include "DeviceProtocol.h"
#include "DeviceReplies.h"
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
    protocol::openOrWarn(*IdUDPServer2);
    IdUDPServer2->setDestination(*address);
    IdUDPServer2->send(QStringLiteral("X"));
    mailbox.LastReply.clear();
    // Only the typed address may answer; a reply from elsewhere is passed over.
    const bool answered = protocol::replyWait(mailbox, [&](const Mailbox &box) {
        return !box.LastReply.isEmpty() && replies::sameAddress(box.LastReplyFrom, *address);
    });
    if (answered) {
        if (mailbox.LastReply.front() != u'A')
            return;
        const replies::Identity id = replies::parseIdentity(mailbox.LastReply);
        if (replies::plausibleMac(id.mac))
            net.addDevice(id.mac, mailbox.LastReplyFrom, replies::nameColumn(id.userName, id.deviceName));
    }
    close();
}
