// The two small dialogs that ask for an IPv4 address: a group box with the
// prompt, the masked edit MaskEdit1, "OK" and "Cancle".
#pragma once
#include "NetDialogControls.h"
#include "WriteCancel.h"

#include <QDialog>
#include <optional>

class DeviceProtocol;

// Builds the dialog's controls on `d`, named `name` and captioned `caption`.
IpInputControls buildIpInputForm(QDialog *d, const char *name, const QString &caption);

class TIpInputForm : public QDialog, public IpInputControls {
    Q_OBJECT
public:
    TIpInputForm(QWidget *owner, DeviceProtocol &net, const char *name, const QString &caption);

    DeviceProtocol &net;

    virtual void Button1Click() = 0;
    void Button2Click();

    // Every way of closing (buttons, close box, Escape) ends here.
    void done(int result) override;

protected:
    // Closing while a write runs cancels it instead.
    netdlg::WriteCancel cancel_;
    // The address typed, in its plain form; none after the warning that says
    // what is wrong with it. Checked on "OK" only, so typing shows nothing.
    // `forModule`: it is to become a module's address.
    std::optional<QString> typedAddressOrWarn(bool forModule) const;
};
