#include "LinkOps.h"

#include "CmdLog.h"
#include "ReaderCore.h"
#include "Zerbolt_DLL_Head.h"

#include <QStringList>
#include <vector>

namespace linkops {

namespace {

OpenResult resultOf(const LinkState &l, const QString &call, int32_t port, uint8_t baud)
{
    OpenResult r;
    r.code = l.LastResult;
    r.text = cmdlog::lineText(call, r.code, -1);
    r.handle = l.PortHandle;
    r.port = port;
    r.baud = baud;
    return r;
}

} // namespace

bool OpenResult::alreadyOpen() const { return uint8_t(code) == NORVEX_PORT_OPENED; }

OpenResult openSerial(LinkState &l, const SerialRequest &r)
{
    const bool search = r.port == 0;
    std::vector<uint8_t> codes;
    if (r.baud)
        codes.push_back(*r.baud);
    else
        codes.assign(std::begin(readercore::kRateSearch), std::end(readercore::kRateSearch));
    int32_t port = r.port;
    for (uint8_t code : codes) {
        l.ReaderAddress = r.address;
        l.BaudCode = code;
        l.LastResult = search ? AutoOpenComPort(&port, &l.ReaderAddress, code, &l.PortHandle)
                              : OpenComPort(port, &l.ReaderAddress, code, &l.PortHandle);
        const uint8_t c = uint8_t(l.LastResult);
        if (l.LastResult == NORVEX_OK || c == NORVEX_PORT_OPENED || c == NORVEX_INVALID_PORT)
            break;
    }
    return resultOf(l, search ? QStringLiteral("AutoOpenComPort") : QStringLiteral("OpenComPort"), port, l.BaudCode);
}

OpenResult reopenSerial(LinkState &l, int32_t port)
{
    CloseSpecComPort(port);
    l.ReaderAddress = 0xFF;
    l.LastResult = OpenComPort(port, &l.ReaderAddress, l.BaudCode, &l.PortHandle);
    return resultOf(l, QStringLiteral("OpenComPort"), port, l.BaudCode);
}

int32_t closeSerial(LinkState &l, int32_t port) { return l.LastResult = CloseSpecComPort(port); }

std::optional<QString> portDevice(int32_t port)
{
    char device[NORVEX_PATH_BUF];
    if (GetPortDevice(port, device, sizeof device) != NORVEX_OK)
        return std::nullopt;
    return QString::fromLocal8Bit(device);
}

OpenResult openNet(LinkState &l, const NetRequest &r)
{
    const QByteArray host = r.host.trimmed().toLocal8Bit();
    l.ReaderAddress = r.address;
    l.LastResult = OpenNetPort(r.port, host.constData(), &l.ReaderAddress, &l.PortHandle);
    if (l.LastResult == NORVEX_OK && l.PortHandle != -1) {
        l.NetHandle = l.PortHandle;
        l.NetHost = host.toStdString();
        l.NetPort = r.port;
    }
    return resultOf(l, QStringLiteral("OpenNetPort"), r.port, 0);
}

int32_t closeNet(LinkState &l, int32_t handleOrPort)
{
    l.LastResult = CloseNetPort(handleOrPort);
    if (l.LastResult == NORVEX_OK)
        l.NetHandle = -1;
    return l.LastResult;
}

namespace {

QString codeText(int32_t code)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(uint8_t(code), 2, 16, QLatin1Char('0')).toUpper();
}

QString addressText(uint8_t address)
{
    const QString hex = codeText(address).mid(2);
    return address == 0xFF ? hex + QStringLiteral(" (any reader)") : hex;
}

} // namespace

QString serialFailureText(const SerialRequest &r, int32_t code)
{
    QStringList rates;
    if (r.baud) {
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
    switch (uint8_t(code)) {
    case NORVEX_PORT_OPENED:
        text += r.port == 0 ? QStringLiteral("every port with a line is open already (busy).")
                            : QStringLiteral("the port is open already (busy), in this window or in another program.");
        text += QStringLiteral(" Choose an opened port from the list, or close the other program.");
        break;
    case NORVEX_INVALID_PORT:
        text += QStringLiteral("there is no such port on this computer.");
        text += QStringLiteral(" Check that the adapter is plugged in and which device it is (ls /dev/ttyUSB* "
                               "/dev/ttyACM*).");
        break;
    default:
        text += QStringLiteral("no reader answered (result %1).").arg(codeText(code));
        text += QStringLiteral(" Check that the reader has power and its cable is plugged in, that its rate is "
                               "one of these, and that you may open serial ports: the user must be in the "
                               "group that owns them (dialout; log in again after joining it).");
        break;
    }
    return text;
}

QString netFailureText(const NetRequest &r, int32_t code)
{
    QString text = QStringLiteral("Tried TCP/IP %1 port %2, reader address %3: ")
                       .arg(r.host.trimmed().isEmpty() ? QStringLiteral("(no address)") : r.host.trimmed())
                       .arg(r.port)
                       .arg(addressText(r.address));
    if (uint8_t(code) == NORVEX_INVALID_PORT)
        return text + QStringLiteral("that is not an IPv4 address with a port from 1 to 65535. Check both fields.");
    return text + QStringLiteral("the connection was refused or nothing answered in time (result %1). Check the "
                                 "address and the port, that the reader or its network module has power and is "
                                 "on this network (ping it), and that no other program holds its connection.")
                      .arg(codeText(code));
}

QString linkText(const LinkState &l)
{
    if (!l.LinkOpen || l.PortHandle == -1)
        return QStringLiteral("no link");
    if (l.NetHandle != -1 && l.PortHandle == l.NetHandle)
        return QStringLiteral("TCP/IP %1:%2").arg(QString::fromStdString(l.NetHost)).arg(l.NetPort);
    const std::optional<int> bps = readercore::rateBps(l.BaudCode);
    return QStringLiteral("COM%1 %2 bit/s addr %3")
        .arg(l.PortHandle)
        .arg(bps ? QString::number(*bps) : QStringLiteral("?"))
        .arg(codeText(l.ReaderAddress).mid(2));
}

} // namespace linkops
