// TCP/IP links and the choice between serial and TCP/IP: RD_Port, RD_Net and
// the "TCPIP Communication" group (Edit6, Edit7, opnet, closenet), with the
// hidden reader address Edit8. State: ReaderAddress, PortHandle,
// OpenedHandle, LinkOpen, LastResult.
#pragma once
#include <QObject>

class ActiveMonitor;
class QComboBox;
class QLineEdit;
class QWidget;
class ReaderInfo;
class SerialConnection;
class TfrmZerboltdemomain;

class NetConnection : public QObject {
    Q_OBJECT
public:
    NetConnection(TfrmZerboltdemomain &w, SerialConnection &serial, ReaderInfo &info, ActiveMonitor &monitor);

    void RD_PortClick();
    void RD_NetClick();
    void opnetClick();
    void closenetClick();

private:
    void setSerialMode(bool serial);

    TfrmZerboltdemomain &w;
    SerialConnection &serial;
    ReaderInfo &info;
    ActiveMonitor &monitor;
    QLineEdit *Edit6, *Edit7, *Edit8;
    QWidget *opnet, *closenet;
    QComboBox *ComboBox_AlreadyOpenCOM;
};
