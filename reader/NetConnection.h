// TCP/IP links and the choice between serial and TCP/IP: RD_Port, RD_Net and
// the "TCPIP Communication" group (Edit6, Edit7, opnet, closenet), with the
// hidden reader address Edit8. State: ReaderAddress, PortHandle,
// OpenedHandle, LinkOpen.
#pragma once
#include "ReaderControls.h"

#include <QObject>

class ActiveMonitor;
class QComboBox;
class QLineEdit;
class QWidget;
class ReaderInfo;
class SerialConnection;
class PageServices;
struct Actions;

class NetConnection : public QObject {
    Q_OBJECT
public:
    NetConnection(PageServices &w, const ReaderControls &c, const Actions &a, SerialConnection &serial,
                  ReaderInfo &info, ActiveMonitor &monitor);

    void RD_PortClick();
    void RD_NetClick();
    void opnetClick();
    void closenetClick();

private:
    void setSerialMode(bool serial);

    PageServices &w;
    const Actions &a;
    SerialConnection &serial;
    ReaderInfo &info;
    ActiveMonitor &monitor;
    QLineEdit *Edit6, *Edit7, *Edit8;
    QWidget *opnet, *closenet;
    QComboBox *ComboBox_AlreadyOpenCOM;
};
