/*
 * Opens and closes serial and TCP/IP links to the reader, and turns failures into sentences the
 * user can act on. The reader address, baud code and handles are kept in LinkState. Each open goes
 * through a local resultOf that records the code, copies the handle and, on failure, reads the
 * system error straight away. A serial open with port 0 searches the ports, and one with no rate
 * walks readercore::kRateSearch until a result ends the search. The failure texts combine the
 * request, the result code and, for serial links, a per-port status list. linkText describes the
 * current link from the same state.
 */
#include "LinkOps.h"

#include "CmdLog.h"
#include "ReaderCore.h"
#include "TagCall.h"
#include "Zerbolt_DLL_Head.h"

#include <QStringList>
#include <cerrno>
#include <cstring>
#include <vector>

namespace linkops {

namespace {

const QString kOpenComPort = QStringLiteral("OpenComPort");
const QString kAutoOpenComPort = QStringLiteral("AutoOpenComPort");
const QString kOpenNetPort = QStringLiteral("OpenNetPort");

OpenResult resultOf(LinkState &l, const QString &call, int32_t code, int32_t port, uint8_t baud)
{
    // The handle is taken from the link after ops::resultOf has recorded the code, so it is
    // whatever the open left in l.PortHandle.
    auto r = ops::resultOf<OpenResult>(l, call, code);
    r.handle = l.PortHandle;
    r.port = port;
    r.baud = baud;
    // Read at once: the next open of this thread replaces it.
    if (r.code != NORVEX_OK)
        GetOpenError(&r.sysError);
    return r;
}

} // namespace

// Compares only the low byte of the code, in the same way as the open loop.
bool OpenResult::alreadyOpen() const { return uint8_t(code) == NORVEX_PORT_OPENED; }

OpenResult openSerial(LinkState &l, const SerialRequest &r)
{
    // Port 0 means search: AutoOpenComPort picks the port and writes it back through `port`.
    const bool search = r.port == 0;
    std::vector<uint8_t> codes;
    if (r.baud)
        codes.push_back(*r.baud);
    else
        codes.assign(std::begin(readercore::kRateSearch), std::end(readercore::kRateSearch));
    int32_t port = r.port;
    int32_t result = 0;
    for (uint8_t code : codes) {
        // The address is passed by pointer, so each try starts again from the requested address,
        // not from what the previous try left.
        l.ReaderAddress = r.address;
        l.BaudCode = code;
        result = search ? AutoOpenComPort(&port, &l.ReaderAddress, code, &l.PortHandle)
                        : OpenComPort(port, &l.ReaderAddress, code, &l.PortHandle);
        const uint8_t c = uint8_t(result);
        // Success, a port already open and an invalid port end the search, since another rate
        // cannot change them. Any other failure tries the next rate, and if none succeeds the last
        // try's result and rate are reported.
        if (result == NORVEX_OK || c == NORVEX_PORT_OPENED || c == NORVEX_INVALID_PORT)
            break;
    }
    return resultOf(l, search ? kAutoOpenComPort : kOpenComPort, result, port, l.BaudCode);
}

OpenResult reopenSerial(LinkState &l, int32_t port)
{
    CloseSpecComPort(port);
    // 0xFF is the address addressText shows as any reader. The rate is the one stored by the last
    // open.
    l.ReaderAddress = 0xFF;
    const int32_t code = OpenComPort(port, &l.ReaderAddress, l.BaudCode, &l.PortHandle);
    return resultOf(l, kOpenComPort, code, port, l.BaudCode);
}

int32_t closeSerial(LinkState &l, int32_t port) { return ops::record(l, CloseSpecComPort(port)); }

std::optional<QString> portDevice(int32_t port)
{
    char device[NORVEX_PATH_BUF];
    // Cleared first, so the buffer holds a string even if the call leaves it untouched.
    device[0] = '\0';
    if (GetPortDevice(port, device, sizeof device) != NORVEX_OK)
        return std::nullopt;
    return QString::fromLocal8Bit(device);
}

OpenResult openNet(LinkState &l, const NetRequest &r)
{
    // The host is trimmed before use, matching the host netFailureText reports.
    const QByteArray host = r.host.trimmed().toLocal8Bit();
    l.ReaderAddress = r.address;
    const int32_t code = OpenNetPort(r.port, host.constData(), &l.ReaderAddress, &l.PortHandle);
    // The net fields are set only for a usable handle, so linkText can recognise a TCP link by
    // NetHandle being equal to PortHandle.
    if (code == NORVEX_OK && l.PortHandle != -1) {
        l.NetHandle = l.PortHandle;
        l.NetHost = host.toStdString();
        l.NetPort = r.port;
    }
    // A TCP link has no baud code, so 0 stands in its place in the result.
    return resultOf(l, kOpenNetPort, code, r.port, 0);
}

int32_t closeNet(LinkState &l, int32_t handleOrPort)
{
    const int32_t code = ops::record(l, CloseNetPort(handleOrPort));
    // On a failed close NetHandle is kept, so linkText still treats the link as TCP.
    if (code == NORVEX_OK)
        l.NetHandle = -1;
    return code;
}

namespace {

QString codeText(int32_t code)
{
    // Only the low byte is shown, as two upper-case digits: 0x1F5 gives "0xF5", and -1 gives
    // "0xFF".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(uint8_t(code), 2, 16, QLatin1Char('0')).toUpper();
}

QString addressText(uint8_t address)
{
    const QString hex = codeText(address).mid(2);
    return address == 0xFF ? hex + QStringLiteral(" (any reader)") : hex;
}

// What stood in the way on one port; Busy also covers a line this program
// holds, as the probe cannot tell the two apart.
QString portPhrase(const PortStatus &p)
{
    const QString detail = QString::fromStdString(p.detail);
    switch (p.access) {
    case PortStatus::Openable: return QStringLiteral("opened, but no reader answered at the rates tried");
    // Unmapped, NoLine and Denied return the probe's detail as it is. Failed, and any value
    // outside the switch, fall through to the generic phrase below.
    case PortStatus::Unmapped: return detail;
    case PortStatus::Missing: return QStringLiteral("missing: there is no such device");
    case PortStatus::NoLine: return detail;
    case PortStatus::Denied: return detail;
    case PortStatus::Busy: return QStringLiteral("busy: another program (or a link of this one) holds it open");
    case PortStatus::Failed: break;
    }
    return QStringLiteral("cannot be opened: ") + detail;
}

QString portName(const PortStatus &p)
{
    const QString com = QStringLiteral("COM%1").arg(p.com);
    // With a device known, the name reads, for example, "COM3 (/dev/ttyUSB0)".
    return p.device.empty() ? com : com + QStringLiteral(" (%1)").arg(QString::fromStdString(p.device));
}

} // namespace

QString serialFailureText(const SerialRequest &r, int32_t code)
{
    // Uses portsTried to get the status list for the request's port, 0 meaning every mapped port.
    return serialFailureText(r, code, portsTried(r.port));
}

QString serialFailureText(const SerialRequest &r, int32_t code, const std::vector<PortStatus> &ports)
{
    QStringList rates;
    if (r.baud) {
        // A given baud code that rateBps does not know shows as 0 bit/s.
        rates << QString::number(readercore::rateBps(*r.baud).value_or(0));
    } else {
        for (uint8_t c : readercore::kRateSearch)
            if (const std::optional<int> bps = readercore::rateBps(c))
                rates << QString::number(*bps);
    }
    const QString where = r.port == 0 ? QStringLiteral("the serial ports of the port map (COM1 to COM12 unless "
                                                       "NORVEX_PORTS says otherwise)")
                                      : QStringLiteral("COM%1").arg(r.port);
    QString text = QStringLiteral("Tried %1 at %2 bit/s, reader address %3: ")
                       .arg(where, rates.join(QStringLiteral(", ")), addressText(r.address));
    // This case returns before the port list is looked at, since every port involved is already
    // known to be busy.
    if (uint8_t(code) == NORVEX_PORT_OPENED) {
        text += r.port == 0 ? QStringLiteral("every port with a line is open already (busy).")
                            : QStringLiteral("the port is open already (busy), in this window or in another program.");
        return text + QStringLiteral(" Choose an opened port from the list, or close the other program.");
    }
    // The flags collect what stood in the way on any port, and each one adds its own advice after
    // the main sentence, so several hints can appear together.
    bool silent = false, absent = false, busy = false;
    QStringList found;
    for (const PortStatus &p : ports) {
        silent |= p.access == PortStatus::Openable;
        absent |= !p.present() || p.access == PortStatus::NoLine || p.access == PortStatus::Failed;
        busy |= p.access == PortStatus::Busy;
        // The port name is added only when searching; a single port's phrase needs no name.
        found << (r.port == 0 ? portName(p) + QStringLiteral(": ") : QString()) + portPhrase(p);
    }
    if (found.isEmpty())
        text += QStringLiteral("the port map names no port.");
    else if (r.port != 0)
        text += found.front() + QStringLiteral(" (result %1).").arg(codeText(code));
    else
        text += QStringLiteral("no reader answered (result %1).\n").arg(codeText(code))
            + found.join(QStringLiteral(";\n")) + QStringLiteral(".");
    if (silent)
        text += QStringLiteral(" Check that the reader has power and its cable is plugged in, and that its rate is "
                               "one of these.");
    // An empty list gets the adapter advice as well, since then no device was found at all.
    if (absent || found.isEmpty())
        text += QStringLiteral(" Check that the adapter is plugged in and which device it is (ls /dev/ttyUSB* "
                               "/dev/ttyACM*); NORVEX_PORTS maps COM numbers to devices.");
    if (busy)
        text += QStringLiteral(" Close the program that holds the port, or choose the port from the list of opened "
                               "ports.");
    return text;
}

QString netFailureReason(int32_t code, int32_t sysError)
{
    // An invalid port result and EINVAL are both treated as a malformed address or port, before
    // the errno cases are looked at.
    if (uint8_t(code) == NORVEX_INVALID_PORT || sysError == EINVAL)
        return QStringLiteral("not an IPv4 address with a port from 1 to 65535");
    switch (sysError) {
    case ECONNREFUSED: return QStringLiteral("connection refused (nothing listens on that port)");
    case ETIMEDOUT:
        return QStringLiteral("no answer within the time (the host is down, or a firewall drops the "
                              "connection)");
    case ENETUNREACH: return QStringLiteral("network unreachable (this computer has no route to that address)");
    case EHOSTUNREACH: return QStringLiteral("host unreachable (nothing on its network answers for that address)");
    // sysError 0 means no system error was recorded, so the text stays general.
    case 0: return QStringLiteral("the connection was refused or nothing answered in time");
    }
    // Any errno not handled above is reported with the platform's own message.
    return QString::fromLocal8Bit(std::strerror(sysError));
}

QString netFailureText(const NetRequest &r, int32_t code, int32_t sysError)
{
    QString text = QStringLiteral("Tried TCP/IP %1 port %2, reader address %3: ")
                       .arg(r.host.trimmed().isEmpty() ? QStringLiteral("(no address)") : r.host.trimmed())
                       .arg(r.port)
                       .arg(addressText(r.address));
    text += netFailureReason(code, sysError) + QStringLiteral(", result %1. ").arg(codeText(code));
    // The advice follows the same order as netFailureReason, so it matches the reason already
    // given.
    if (uint8_t(code) == NORVEX_INVALID_PORT || sysError == EINVAL)
        return text + QStringLiteral("Check both fields.");
    switch (sysError) {
    case ECONNREFUSED:
        return text
            + QStringLiteral("Check the port, and that the reader's network module serves TCP on it and no "
                             "other program holds its connection.");
    case ENETUNREACH:
        return text
            + QStringLiteral("Check the address, and this computer's own address, mask and route for that "
                             "network.");
    case EHOSTUNREACH:
    // Timeout and host unreachable share the advice to check power, network and firewall.
    case ETIMEDOUT:
        return text
            + QStringLiteral("Check the address, that the reader or its network module has power and is on "
                             "this network (ping it), and that no firewall stands between.");
    }
    return text
        + QStringLiteral("Check the address and the port, that the reader or its network module has power and "
                         "is on this network (ping it), and that no other program holds its connection.");
}

QString linkText(const LinkState &l)
{
    // A link flagged open but without a handle also reads "no link".
    if (!l.LinkOpen || l.PortHandle == -1)
        return QStringLiteral("no link");
    if (l.NetHandle != -1 && l.PortHandle == l.NetHandle)
        return QStringLiteral("TCP/IP %1:%2").arg(QString::fromStdString(l.NetHost)).arg(l.NetPort);
    const std::optional<int> bps = readercore::rateBps(l.BaudCode);
    // The port handle is what is printed after COM. A baud code that rateBps does not know shows
    // as "?".
    return QStringLiteral("COM%1 %2 bit/s addr %3")
        .arg(l.PortHandle)
        .arg(bps ? QString::number(*bps) : QStringLiteral("?"))
        .arg(codeText(l.ReaderAddress).mid(2));
}

} // namespace linkops
