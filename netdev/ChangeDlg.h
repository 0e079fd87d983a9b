// "Change IP": gives the device selected in the main list a new address, once
// to its listed address and once by broadcast addressed by MAC.
#pragma once
#include "IpInputForm.h"
#include "OnFirstUse.h"
#include "ops/UdpEndpoint.h"

class TChangeIPdlg : public TIpInputForm {
    Q_OBJECT
public:
    TChangeIPdlg(QWidget *owner, DeviceProtocol &net);

    UdpEndpoint *IdUDPServer1;
    Mailbox mailbox; // nothing reads it

    void IdUDPServer1UDPRead(const QString &text, const QString &from);
    void Button1Click() override;

private:
    void change();
};

extern OnFirstUse<TChangeIPdlg> ChangeIPdlg;
