// The two advanced dialogs of "Property Setting". They have no close box;
// "OK" stores their values, "Cancle" (and Escape) only leaves, and either
// gives the Property Setting dialog back.
#pragma once
#include "NetDialogControls.h"
#include "OnFirstUse.h"

#include <QDialog>
#include <QString>
#include <initializer_list>
#include <utility>

class DeviceProtocol;
class QPushButton;

class TAdvancedDlg : public QDialog {
    Q_OBJECT
public:
    TAdvancedDlg(QWidget *owner, DeviceProtocol &net);
    DeviceProtocol &net;

    virtual void Button1Click() = 0;
    void Button2Click();
    void reject() override;

protected:
    // Binds "OK" and "Cancle".
    void bind(QPushButton *ok, QPushButton *cancel);
    void leave();
};

// The dialog's frame on `d`: its name, caption, and "OK" and "Cancle".
void buildAdvancedFrame(QDialog *d, const char *name, const QString &caption, QPushButton *&ok, QPushButton *&cancel);
// Lays out the caption/control rows above the buttons.
void layOutAdvanced(QDialog *d, std::initializer_list<std::pair<const char *, QWidget *>> rows, QPushButton *ok,
                    QPushButton *cancel);

NhSetControls buildNhSetDlg(QDialog *d);
PhSetControls buildPhSetDlg(QDialog *d);

class TfNhSetDlg : public TAdvancedDlg, public NhSetControls {
    Q_OBJECT
public:
    TfNhSetDlg(QWidget *owner, DeviceProtocol &net);
    void FormCreate();
    void Button1Click() override;
};

class TfPhSetDlg : public TAdvancedDlg, public PhSetControls {
    Q_OBJECT
public:
    TfPhSetDlg(QWidget *owner, DeviceProtocol &net);
    void Button1Click() override;
};

extern OnFirstUse<TfNhSetDlg> fNhSetDlg;
extern OnFirstUse<TfPhSetDlg> fPhSetDlg;
