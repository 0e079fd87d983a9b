// "Specific  Search": asks one device at a typed address, on the dialog's own
// endpoint, and lists it when it answers from that very address.
#pragma once
#include "IpInputForm.h"
#include "OnFirstUse.h"
#include "ops/UdpEndpoint.h"

class TlocateForm : public TIpInputForm {
    Q_OBJECT
public:
    TlocateForm(QWidget *owner, DeviceProtocol &net);

    UdpEndpoint *IdUDPServer2;
    Mailbox mailbox;

    void IdUDPServer2UDPRead(const QString &text, const QString &from);
    void Button1Click() override;

private:
    void search();
};

extern OnFirstUse<TlocateForm> locateForm;
