// The two small dialogs that ask for an IPv4 address: a group box with the
// prompt, the masked edit MaskEdit1, "OK" and "Cancle".
#pragma once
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

    // The octet check, on every change of the edit.
    void MaskEdit1Change();
    virtual void Button1Click() = 0;
    void Button2Click();

protected:
    // The address typed, blanks removed; none after "Input IP wrong!".
    std::optional<QString> typedAddressOrWarn() const;
};
