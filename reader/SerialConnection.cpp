/*
 * Opens serial links to readers, keeps each opened port as a "COMn" entry in
 * ComboBox_AlreadyOpenCOM, switches the current link when the user picks an entry, and closes
 * ports. All of it reads and writes the shared w.link: PortHandle, OpenedHandle, ReaderAddress,
 * LinkOpen and BaudCode. Before the link moves, the active monitor and tag timers are stopped.
 * After a switch that succeeds, the reader information is read again through ReaderInfo. When a
 * listed port no longer reopens, it is dropped, and the first listed port that still reopens
 * becomes current.
 */
#include "SerialConnection.h"

#include "ActiveMonitor.h"
#include "ReaderInfo.h"
#include "WorkMode.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "ops/LinkOps.h"
#include "Zerbolt_DLL_Head.h"
#include "ops/Convert.h"
#include "platform/Dialogs.h"
#include "platform/Vcl.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr int32_t kCommError = NORVEX_COMM_ERROR;
constexpr int32_t kPortOpened = NORVEX_PORT_OPENED;

// Shows an information box with text as the message; why, when given, goes to Dialogs::messageBox
// as its extra text.
void information(const char *text, const QString &why = {})
{
    Dialogs::messageBox(QString::fromLatin1(text), QStringLiteral("Information"), Dialogs::Icon::Information,
                        Dialogs::Ok, why);
}

} // namespace

SerialConnection::SerialConnection(PageServices &services, const ReaderControls &controls, const Actions &a,
                                   ReaderInfo &i, WorkMode &wm, ActiveMonitor &m)
    : QObject(services.owner()), w(services), c(controls), info(i), workMode(wm), monitor(m),
      ComboBox_COM(c.ComboBox_COM), ComboBox_baud2(c.ComboBox_baud2), ComboBox_baud(c.ComboBox_baud),
      ComboBox_AlreadyOpenCOM(c.ComboBox_AlreadyOpenCOM), Edit_CmdComAddr(c.Edit_CmdComAddr), Edit_ComAdr(c.Edit_ComAdr)
{
    vcl::onChange(ComboBox_COM, [this] { ComboBox_COMChange(); });
    vcl::onCloseUp(ComboBox_AlreadyOpenCOM, [this] { ComboBox_AlreadyOpenCOMCloseUp(); });
    // An entry chosen with the keys or the wheel, the drop-down closed: the
    // link must follow it as after a close-up.
    vcl::onChange(ComboBox_AlreadyOpenCOM, [this] {
        // Picking an entry with the keys or the wheel fires no close-up. The switch runs only when
        // no close-up is pending and the entry names a port other than the current one, so
        // reselecting the current port does nothing.
        if (!ComboBox_AlreadyOpenCOM->closeUpPending()
            && entryPort(ComboBox_AlreadyOpenCOM->currentText()) != w.link.PortHandle)
            ComboBox_AlreadyOpenCOMCloseUp();
    });
    a.Action_OpenCOM->onExecute = [this](TAction *) { Action_OpenCOMExecute(); };
    a.Action_CloseCOM->onExecute = [this](TAction *) { Action_CloseCOMExecute(); };
}

// Reads up to two characters after "COM". For example, "COM5" gives 5 and "COM12" gives 12.
int32_t SerialConnection::entryPort(const QString &entry) { return StrToInt(entry.mid(3, 2)); }

void SerialConnection::ComboBox_COMChange()
{
    ComboBox_baud2->clear();
    // An entry chosen above index 0 names a port whose rate the open searches, so only "Auto" is
    // offered. Index 0 offers the rate list, with index 3, "57600bps", selected.
    if (ComboBox_COM->currentIndex() > 0) {
        ComboBox_baud2->addItem(QStringLiteral("Auto"));
    } else {
        ComboBox_baud2->addItems({"9600bps", "19200bps", "38400bps", "57600bps", "115200bps"});
        ComboBox_baud2->setCurrentIndex(3);
    }
}

bool SerialConnection::occupied(int32_t infoResult)
{
    // Only the low byte of the result is compared. For example, 0x1234 becomes 0x34 before the
    // check.
    const int32_t r = uint8_t(infoResult);
    if (r != kPortOpened && r != kCommError)
        return false;
    information("Serial Communication Error or Occupied",
                QStringLiteral("COM%1 opened, but the reader did not answer its information read (result 0x%2): "
                               "another program may be using the line, or the reader stopped answering. Close the "
                               "other program, check the cable and the reader's power, and open the port again.")
                    .arg(w.link.PortHandle)
                    .arg(r, 2, 16, QLatin1Char('0')));
    // Nothing is left to do when the close fails too: the port is not listed.
    static_cast<void>(linkops::closeSerial(w.link, w.link.PortHandle));
    return true;
}

void SerialConnection::Action_OpenCOMExecute()
{
    w.beforeLinkChange(QStringLiteral("\u201COpen COM Port\u201D"));
    LinkState &l = w.link;
    // Saved so that every path that abandons the new port restores the previous reader address.
    const uint8_t keptAddress = l.ReaderAddress;
    int32_t result = kCommError;
    linkops::SerialRequest request;
    {
        // The busy cursor lasts to the end of this block, early returns included.
        vcl::BusyCursor busy;
        if (Edit_CmdComAddr->text().isEmpty())
            Edit_CmdComAddr->setText(QStringLiteral("FF"));
        request.address = uint8_t(HexToInt(Edit_CmdComAddr->text()));
        if (ComboBox_COM->currentIndex() > 0) // a chosen port searches the rates
            request.port = StrToInt(ComboBox_COM->currentText().mid(4, 2));
        else
            request.baud = baudIndexToCode(ComboBox_baud2->currentIndex());
        const linkops::OpenResult open = linkops::openSerial(l, request);
        result = open.code;
        // Records whatever PortHandle holds after the open attempt as the opened handle.
        l.OpenedHandle = l.PortHandle;
        if (open.alreadyOpen()) {
            information("COM Opened", linkops::serialFailureText(request, result));
            keepSelected(keptAddress, false);
            return;
        }
        if (result == 0) {
            // Shows the rate the open settled on in the parameter rate box before the information
            // read.
            ComboBox_baud->setCurrentIndex(baudCodeToIndex(open.baud));
            if (occupied(info.Action_GetReaderInformationExecute())) {
                keepSelected(keptAddress, true);
                return;
            }
        }
    }

    // Only a port that really opened is listed as a link.
    if (l.OpenedHandle != -1 && result == 0) {
        stopRepeating(); // nothing goes on against the port that was current
        // The entry text is "COM" plus the handle, so entryPort can recover the number later.
        ComboBox_AlreadyOpenCOM->addItem(QStringLiteral("COM") + QString::number(l.OpenedHandle));
        ComboBox_AlreadyOpenCOM->setCurrentIndex(ComboBox_AlreadyOpenCOM->count() - 1);
        l.LinkOpen = true;
        workMode.Button8Click();
    } else {
        information("Serial Communication Error", linkops::serialFailureText(request, result));
    }
    // This step runs after a failed open too, so PortHandle returns to the entry still selected.
    if (ComboBox_AlreadyOpenCOM->count() > 0) {
        bool ok = false;
        // Parses the address field as hex. For example, "0A" gives 10, while an empty field or
        // "1FF" is rejected.
        const uint address = Edit_ComAdr->text().toUInt(&ok, 16);
        if (ok && address <= 0xFF)
            l.ReaderAddress = uint8_t(address);
        else // keeps the address the open found
            information("Reader address unknown: the address of the answering reader is kept");
        l.PortHandle = entryPort(ComboBox_AlreadyOpenCOM->currentText());
    }
    w.RefreshStatus();
}

void SerialConnection::keepSelected(uint8_t address, bool reread)
{
    // With nothing listed, the link state is left as the failed open left it.
    if (ComboBox_AlreadyOpenCOM->count() == 0)
        return;
    w.link.PortHandle = entryPort(ComboBox_AlreadyOpenCOM->currentText());
    w.link.ReaderAddress = address;
    if (reread) // the failed read has shown the other port's zeros
        info.Action_GetReaderInformationExecute();
    w.RefreshStatus();
}

bool SerialConnection::resumeSelected()
{
    if (ComboBox_AlreadyOpenCOM->currentIndex() < 0)
        return false;
    LinkState &l = w.link;
    l.PortHandle = entryPort(ComboBox_AlreadyOpenCOM->currentText());
    l.OpenedHandle = l.PortHandle;
    // The address is reset to 0xFF, and the link is marked open without reopening the port.
    // RefreshStatus runs before the information read.
    l.ReaderAddress = 0xFF;
    l.LinkOpen = true;
    w.RefreshStatus();
    info.Action_GetReaderInformationExecute();
    return true;
}

int32_t SerialConnection::reopen(int32_t port) { return linkops::reopenSerial(w.link, port).code; }

void SerialConnection::stopRepeating()
{
    monitor.stop();
    w.StopTagTimers();
}

void SerialConnection::ComboBox_AlreadyOpenCOMCloseUp()
{
    if (ComboBox_AlreadyOpenCOM->count() == 0)
        return;
    w.beforeLinkChange(QStringLiteral("the choice of ") + ComboBox_AlreadyOpenCOM->currentText());
    stopRepeating();
    const int index = ComboBox_AlreadyOpenCOM->currentIndex();
    const int32_t port = entryPort(ComboBox_AlreadyOpenCOM->currentText());
    // The snapshot lets a failed reopen put back the link that was current before it.
    const LinkState before = w.link;
    if (const int32_t code = reopen(port); code != 0) {
        linkops::SerialRequest tried;
        tried.port = port;
        // The failure text names the rate code the link used before the attempt.
        tried.baud = before.BaudCode;
        information("Serial Communication Error", linkops::serialFailureText(tried, code));
        // The port is closed now: it leaves the list. A link other than this
        // port stays current; else the first port listed takes its place.
        ComboBox_AlreadyOpenCOM->removeItem(index);
        // The previous link's fields are restored, since the failed reopen may have changed them.
        // Its entry is selected again, and the status is refreshed only when that entry is found
        // or the list is empty.
        if (before.LinkOpen && before.PortHandle != port) {
            LinkState &l = w.link;
            l.PortHandle = before.PortHandle;
            l.OpenedHandle = before.OpenedHandle;
            l.ReaderAddress = before.ReaderAddress;
            const int current =
                ComboBox_AlreadyOpenCOM->findText(QStringLiteral("COM") + QString::number(l.PortHandle));
            if (current >= 0)
                ComboBox_AlreadyOpenCOM->setCurrentIndex(current);
            if (current >= 0 || ComboBox_AlreadyOpenCOM->count() == 0)
                w.RefreshStatus();
        } else {
            followFirstListed();
        }
        return;
    }
    // Whatever PortHandle holds after the reopen becomes the opened handle, and the stale
    // information is cleared before the new read.
    w.link.OpenedHandle = w.link.PortHandle;
    w.link.LinkOpen = true; // also after a TCP/IP link had been current
    w.ClearLastInfo();
    w.RefreshStatus();
    info.Action_GetReaderInformationExecute();
}

// Tries entries from the top, removing each that fails to reopen, and returns how many were
// removed. For example, with COM3, COM5 and COM7 listed, if COM3 fails and COM5 reopens, the
// function returns 1 and leaves COM5 and COM7 selected from index 0.
int SerialConnection::followFirstListed()
{
    int dropped = 0;
    while (ComboBox_AlreadyOpenCOM->count() > 0) {
        if (reopen(entryPort(ComboBox_AlreadyOpenCOM->itemText(0))) == 0) {
            w.link.LinkOpen = true;
            w.link.OpenedHandle = w.link.PortHandle;
            w.RefreshStatus();
            info.Action_GetReaderInformationExecute();
            ComboBox_AlreadyOpenCOM->setCurrentIndex(0);
            return dropped;
        }
        ComboBox_AlreadyOpenCOM->removeItem(0);
        ++dropped;
    }
    // When no entry reopens, the link is marked closed, the work-mode buttons are disabled, the
    // monitor is told the link closed, and the empty list is repainted.
    w.link.LinkOpen = false;
    w.link.OpenedHandle = -1;
    for (QWidget *button : {c.Button6, c.Button7, c.Button8})
        button->setEnabled(false);
    monitor.stopForClosedLink();
    ComboBox_AlreadyOpenCOM->clear();
    ComboBox_AlreadyOpenCOM->update();
    w.RefreshStatus();
    return dropped;
}

void SerialConnection::Action_CloseCOMExecute()
{
    w.beforeLinkChange(QStringLiteral("\u201CClose COM Port\u201D"));
    w.ClearLastInfo();
    // The last information is cleared even when no port is chosen.
    if (ComboBox_AlreadyOpenCOM->currentIndex() < 0) {
        information("Please Choose COM Port to close");
        return;
    }
    // When the close fails, the list and the link stay as they were.
    if (linkops::closeSerial(w.link, entryPort(ComboBox_AlreadyOpenCOM->currentText())) != 0) {
        information("Serial Communication Error");
        return;
    }
    stopRepeating();
    w.link.LinkOpen = false;
    ComboBox_AlreadyOpenCOM->removeItem(ComboBox_AlreadyOpenCOM->currentIndex());
    if (followFirstListed() > 0) // a port listed that no longer opens has left the list
        information("Serial Communication Error");
}
