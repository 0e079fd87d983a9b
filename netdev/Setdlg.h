// "Property Setting": the network and serial settings of the module read by
// Configuration, and "OK", which writes them back.
#pragma once
#include "NetDialogControls.h"
#include "OnFirstUse.h"
#include "WriteCancel.h"

#include <QDialog>

class DeviceProtocol;

SetdlgControls buildSetdlg(QDialog *d);

class TfSetdlg : public QDialog, public SetdlgControls {
    Q_OBJECT
public:
    TfSetdlg(QWidget *owner, DeviceProtocol &net);

    DeviceProtocol &net;

    void ComboBox2Change();
    void Button1Click();
    void Button4Click();
    void Button3Click();
    void FormClose();
    void Button2Click();

    // Every way of closing (buttons, close box, Escape) ends here.
    void done(int result) override;

private:
    void write();
    netdlg::WriteCancel cancel_;
};

extern OnFirstUse<TfSetdlg> fSetdlg;
