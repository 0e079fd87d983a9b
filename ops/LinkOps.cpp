#include "LinkOps.h"

#include "CmdLog.h"
#include "ReaderCore.h"
#include "Zerbolt_DLL_Head.h"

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
    return resultOf(l, QStringLiteral("OpenNetPort"), r.port, 0);
}

int32_t closeNet(LinkState &l, int32_t handleOrPort) { return l.LastResult = CloseNetPort(handleOrPort); }

} // namespace linkops
