// The two small dialogs that ask for an IPv4 address: a group box with the
// prompt, the masked edit MaskEdit1, "OK" and "Cancle".
#pragma once
#include "WriteCancel.h"

#include <QDialog>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmZerboltdemomain;

class TIpInputForm : public QDialog {
    Q_OBJECT
public:
    TIpInputForm(TfrmZerboltdemomain &w, const char *name, const QString &caption);

    TfrmZerboltdemomain &w;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLineEdit *MaskEdit1;
    QPushButton *Button1;
    QPushButton *Button2;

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
