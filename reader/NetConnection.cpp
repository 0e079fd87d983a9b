#include "NetConnection.h"

#include "ActiveMonitor.h"
#include "ReaderInfo.h"
#include "SerialConnection.h"
#include "app/fZerboltdemomain.h"
#include "ops/LinkOps.h"
#include "ops/Convert.h"
#include "platform/Dialogs.h"
#include "platform/Vcl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

NetConnection::NetConnection(TfrmZerboltdemomain &win, SerialConnection &s, ReaderInfo &i, ActiveMonitor &m)
    : QObject(&win), w(win), serial(s), info(i), monitor(m), Edit6(w.ctl<QLineEdit>("Edit6")),
      Edit7(w.ctl<QLineEdit>("Edit7")), Edit8(w.ctl<QLineEdit>("Edit8")), opnet(w.ctl<QWidget>("opnet")),
      closenet(w.ctl<QWidget>("closenet")), ComboBox_AlreadyOpenCOM(w.ctl<QComboBox>("ComboBox_AlreadyOpenCOM"))
{
    vcl::onClick(w.ctl<QRadioButton>("RD_Port"), [this] { RD_PortClick(); });
    vcl::onClick(w.ctl<QRadioButton>("RD_Net"), [this] { RD_NetClick(); });
    vcl::onClick(w.ctl<QPushButton>("opnet"), [this] { opnetClick(); });
    vcl::onClick(w.ctl<QPushButton>("closenet"), [this] { closenetClick(); });
}

void NetConnection::setSerialMode(bool serialMode)
{
    // Button2 and Button4 follow their actions.
    w.action("Action_OpenCOM")->setEnabled(serialMode);
    w.action("Action_CloseCOM")->setEnabled(serialMode);
    opnet->setEnabled(!serialMode);
    closenet->setEnabled(!serialMode);
}

void NetConnection::RD_PortClick()
{
    w.beforeLinkChange(QStringLiteral("the choice of COM"));
    setSerialMode(true);
    closenetClick();
}

void NetConnection::RD_NetClick()
{
    w.beforeLinkChange(QStringLiteral("the choice of TCPIP"));
    serial.stopRepeating();
    if (ComboBox_AlreadyOpenCOM->count() > 0)
        serial.Action_CloseCOMExecute();
    setSerialMode(false);
}

void NetConnection::opnetClick()
{
    w.beforeLinkChange(QStringLiteral("\u201COpen Net\u201D"));
    LinkState &l = w.link;
    {
        vcl::BusyCursor busy;
        if (Edit6->text().isEmpty() || Edit7->text().isEmpty() || Edit8->text().isEmpty())
            return;
        linkops::NetRequest request;
        request.address = uint8_t(HexToInt(Edit8->text()));
        request.port = StrToInt(Edit6->text());
        request.host = Edit7->text();
        linkops::openNet(l, request);
        l.OpenedHandle = l.PortHandle;
        if (l.LastResult == 0) {
            serial.stopRepeating();
            info.Action_GetReaderInformationExecute();
            l.LinkOpen = true;
        }
    }
    if (l.OpenedHandle == -1)
        Dialogs::messageBox(QStringLiteral("网口通讯错误"), QStringLiteral("信息提示"));
}

void NetConnection::closenetClick()
{
    w.beforeLinkChange(QStringLiteral("\u201CClose Net\u201D"));
    LinkState &l = w.link;
    w.ClearLastInfo();
    serial.stopRepeating();
    l.PortHandle = StrToInt(Edit6->text());
    if (linkops::closeNet(l, l.PortHandle) == 0) {
        l.PortHandle = -1;
        l.OpenedHandle = -1;
        l.LinkOpen = false;
        monitor.stopForClosedLink();
    }
    // A serial port still listed is the link again, whatever the close did:
    // the port number just passed must not stay in place of its handle.
    serial.resumeSelected();
}
