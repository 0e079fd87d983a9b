// "Property Setting": the network and serial settings of the module read by
// Configuration, and "OK", which writes them back.
#pragma once
#include "WriteCancel.h"

#include <QDialog>

class DeviceProtocol;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TComboBox;
class TfrmZerboltdemomain;

class TfSetdlg : public QDialog {
    Q_OBJECT
public:
    explicit TfSetdlg(TfrmZerboltdemomain &w);

    TfrmZerboltdemomain &w;
    QTabWidget *PageControl1;
    // "Network Setting"
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    TComboBox *ComboBox1, *ComboBox2;
    QLineEdit *Edit6, *Edit7, *Edit8, *Edit9;
    QPushButton *Button1;
    // "Serial Setting"
    TComboBox *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6, *ComboBox7;
    QPushButton *Button4;
    QPushButton *Button2; // OK
    QPushButton *Button3; // Cancel

    void ComboBox2Change();
    void Button1Click();
    void Button4Click();
    void Button3Click();
    void FormClose();
    void Button2Click();

    // Every way of closing (buttons, close box, Escape) ends here.
    void done(int result) override;

private:
    void write(DeviceProtocol &net);
    netdlg::WriteCancel cancel_;
};

extern TfSetdlg *fSetdlg;
