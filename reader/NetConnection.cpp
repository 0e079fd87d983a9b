/*
 * Switches the page between a serial and a TCP/IP link, and opens and closes the TCP/IP link. The
 * two radio buttons choose the link kind, and setSerialMode enables either the serial actions or
 * the net buttons. Opening validates the fields, opens the link and then reads the reader's
 * information. Closing gives the link back to any serial port still listed. Every handler first
 * passes its own name to beforeLinkChange, and all of them work on the PortHandle, OpenedHandle
 * and LinkOpen fields in w.link.
 */
#include "NetConnection.h"

#include "ActiveMonitor.h"
#include "ReaderInfo.h"
#include "SerialConnection.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "ops/LinkOps.h"
#include "ops/Convert.h"
#include "platform/Dialogs.h"
#include "platform/Vcl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

NetConnection::NetConnection(PageServices &services, const ReaderControls &c, const Actions &actions,
                             SerialConnection &s, ReaderInfo &i, ActiveMonitor &m)
    : QObject(services.owner()), w(services), a(actions), serial(s), info(i), monitor(m), Edit6(c.Edit6),
      Edit7(c.Edit7), Edit8(c.Edit8), opnet(c.opnet), closenet(c.closenet),
      ComboBox_AlreadyOpenCOM(c.ComboBox_AlreadyOpenCOM)
{
    vcl::onClick(c.RD_Port, [this] { RD_PortClick(); });
    vcl::onClick(c.RD_Net, [this] { RD_NetClick(); });
    vcl::onClick(c.opnet, [this] { opnetClick(); });
    vcl::onClick(c.closenet, [this] { closenetClick(); });
}

void NetConnection::setSerialMode(bool serialMode)
{
    // Button2 and Button4 follow their actions.
    a.Action_OpenCOM->setEnabled(serialMode);
    a.Action_CloseCOM->setEnabled(serialMode);
    opnet->setEnabled(!serialMode);
    closenet->setEnabled(!serialMode);
}

void NetConnection::RD_PortClick()
{
    w.beforeLinkChange(QStringLiteral("the choice of COM"));
    setSerialMode(true);
    // Choosing serial closes any net link, and closenetClick then makes a listed serial port the
    // link again.
    closenetClick();
}

void NetConnection::RD_NetClick()
{
    w.beforeLinkChange(QStringLiteral("the choice of TCPIP"));
    // Repeating stops before the serial port closes. The close runs only when some port is listed
    // as open.
    serial.stopRepeating();
    if (ComboBox_AlreadyOpenCOM->count() > 0)
        serial.Action_CloseCOMExecute();
    setSerialMode(false);
}

void NetConnection::opnetClick()
{
    w.beforeLinkChange(QStringLiteral("\u201COpen Net\u201D"));
    LinkState &l = w.link;
    linkops::NetRequest request;
    linkops::OpenResult open;
    int32_t result = 0;
    {
        // The busy cursor covers only the open and the read. It is gone before any message box,
        // and an empty field simply returns with nothing done.
        vcl::BusyCursor busy;
        if (Edit6->text().isEmpty() || Edit7->text().isEmpty() || Edit8->text().isEmpty())
            return;
        // Edit8 is read as hex and Edit6 as a decimal port number.
        request.address = uint8_t(HexToInt(Edit8->text()));
        request.port = StrToInt(Edit6->text());
        request.host = Edit7->text();
        open = linkops::openNet(l, request);
        result = open.code;
        // Whether the failure dialog appears depends on OpenedHandle, not on `result`. A link that
        // opened but whose information read failed shows no dialog, and `result` then holds the
        // read's code.
        l.OpenedHandle = l.PortHandle;
        if (result == 0) {
            serial.stopRepeating();
            result = info.Action_GetReaderInformationExecute();
            // LinkOpen is set once the open succeeds, even when the information read that follows
            // fails.
            l.LinkOpen = true;
        }
    }
    if (l.OpenedHandle == -1)
        Dialogs::messageBox(QStringLiteral("网口通讯错误"), QStringLiteral("信息提示"), Dialogs::Icon::Information,
                            Dialogs::Ok, linkops::netFailureText(request, result, open.sysError));
}

void NetConnection::closenetClick()
{
    w.beforeLinkChange(QStringLiteral("\u201CClose Net\u201D"));
    LinkState &l = w.link;
    w.ClearLastInfo();
    serial.stopRepeating();
    // The port number from Edit6 goes to closeNet as the handle. The handles are reset and the
    // monitor stopped only when that close returns 0.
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
