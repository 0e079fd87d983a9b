// Opening and closing links.
#include "api_common.h"
#include "portmap.h"
#include "trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace norvex;

namespace {

// No such device, or a path that is no terminal line: no port at all.
bool noSuchPort(int err)
{
    return err == ENOENT || err == ENXIO || err == ENODEV || err == ENOTDIR || err == ENOTTY || err == ELOOP;
}

// Why this thread's last open failed, as errno is kept: per thread, so an
// open on one thread never changes the reason another thread asks for.
thread_local int32_t lastOpenError = 0;

int32_t failed(int32_t result, int err)
{
    lastOpenError = err;
    return result;
}

// How long an open waits for the reader to begin its answer: a tenth of T
// (at least 100 ms) and the line time of the exchange, never more than T.
// A rate search pays this for every rate the reader does not use, where
// the reader stays silent; a reader answers its information at once.
int openProbeMs(const Transport &tr)
{
    const int base = baseDeadlineMs();
    const size_t exchange = 2 * kOverhead + 2 + 8; // request and the information answer
    return std::min(base, std::max(100, base / 10) + tr.lineMs(exchange));
}

// COMn, already claimed for its device: opens the line and proves that a
// reader answers there.
int32_t openClaimed(int32_t port, const std::string &path, const DeviceId &id, int bps, uint8_t *comAdr,
                    int32_t *handle)
{
    int err = 0;
    auto link = std::make_shared<Link>();
    link->tr = openSerial(path, id, bps, "COM" + std::to_string(port), &err);
    if (!link->tr) {
        *handle = -1;
        if (err == EACCES || err == EPERM)
            trace("COM" + std::to_string(port), '!', nullptr, 0,
                  (path
                   + ": permission denied: the user must be in the group that owns the device "
                     "(dialout on most systems)")
                      .c_str());
        return failed(noSuchPort(err) ? result::InvalidPort : result::NoAnswer, err);
    }
    // An earlier open's answer is waited for only at its own rate: at
    // another rate it can only come as noise, which the open flushed.
    link->owedCmd = cmd::GetInfo;
    link->owedUntil = LinkTable::get().lateOpen(port, bps);
    Answer ans;
    uint8_t adr = *comAdr;
    const int probe = openProbeMs(*link->tr);
    const int32_t r = transact(*link, &adr, cmd::GetInfo, {}, probe, ans);
    if (r != result::Ok) {
        // A reader slow to answer is still owed as long as after a full wait.
        if (link->owedCmd == cmd::GetInfo)
            LinkTable::get().setLateOpen(port, link->owedUntil + std::chrono::milliseconds(baseDeadlineMs() - probe),
                                         bps);
        *handle = -1;
        return r;
    }
    // Any status proves a reader, but a good answer must be whole.
    if (ans.status == status::Ok && ans.data.size() != 8) {
        *handle = -1;
        return result::BadLength;
    }
    if (ans.status == status::Ok)
        link->scanTime = ans.data[7];
    *comAdr = adr;
    LinkTable::get().putCom(port, std::move(link));
    *handle = port;
    return result::Ok;
}

// Opens COMn at the rate and proves that a reader answers there.
int32_t openCom(int32_t port, uint8_t *comAdr, uint8_t baud, int32_t *handle)
{
    lastOpenError = 0;
    if (port < kFirstCom || port > kLastCom) {
        *handle = -1;
        return failed(result::InvalidPort, ENODEV);
    }
    if (LinkTable::get().comOpen(port))
        return result::PortOpen;
    const int bps = baudForCode(baud);
    if (!bps) {
        *handle = -1;
        return failed(status::ParameterError, EINVAL);
    }
    const auto map = currentPortMap();
    const auto it = map.find(port);
    if (it == map.end()) {
        *handle = -1;
        return failed(result::InvalidPort, ENODEV);
    }
    int err = 0;
    DeviceId id;
    if (!serialDevice(it->second, id, &err)) {
        *handle = -1;
        return failed(noSuchPort(err) ? result::InvalidPort : result::NoAnswer, err);
    }
    // One line, one link: the exclusive flag does not stop root, and two
    // links on one line would take each other's answers.
    if (!LinkTable::get().claimCom(port, id))
        return result::PortOpen;
    const int32_t r = openClaimed(port, it->second, id, bps, comAdr, handle);
    if (r != result::Ok)
        LinkTable::get().releaseCom(port);
    return r;
}

} // namespace

extern "C" {

int32_t GetPortDevice(int32_t port, char *device, int32_t size)
{
    if (!device || size < 1)
        return status::ParameterError;
    device[0] = '\0';
    const auto map = currentPortMap();
    const auto it = map.find(port);
    if (it == map.end())
        return result::InvalidPort;
    if (it->second.size() >= size_t(size))
        return status::ParameterError;
    std::memcpy(device, it->second.c_str(), it->second.size() + 1);
    return result::Ok;
}

int32_t GetOpenError(int32_t *sysError)
{
    if (!sysError)
        return status::ParameterError;
    *sysError = lastOpenError;
    return result::Ok;
}

int32_t OpenComPort(int32_t port, uint8_t *comAdr, uint8_t baud, int32_t *frmHandle)
{
    lastOpenError = 0;
    if (!comAdr || !frmHandle)
        return failed(status::ParameterError, EINVAL);
    return openCom(port, comAdr, baud, frmHandle);
}

int32_t AutoOpenComPort(int32_t *port, uint8_t *comAdr, uint8_t baud, int32_t *frmHandle)
{
    lastOpenError = 0;
    if (!port || !comAdr || !frmHandle)
        return failed(status::ParameterError, EINVAL);
    // A line that could not be opened tells more than the silence of the
    // others, and a missing device is no line: the search keeps the last
    // system error of a line it tried.
    int32_t lineError = 0;
    // 0x35 only when the lines of the map were all open already: a line tried
    // in vain makes it 0x30, whatever else is open (a missing device is no
    // line at all).
    bool sawOpen = false, tried = false;
    for (const auto &e : currentPortMap()) {
        if (LinkTable::get().comOpen(e.first)) {
            sawOpen = true;
            continue;
        }
        int32_t h = -1;
        const int32_t r = openCom(e.first, comAdr, baud, &h);
        if (r == result::Ok) {
            *port = e.first;
            *frmHandle = h;
            return result::Ok;
        }
        if (r == result::PortOpen) {
            sawOpen = true; // another name of an open line
        } else if (r != result::InvalidPort) {
            tried = true;
            if (lastOpenError)
                lineError = lastOpenError;
        }
    }
    *frmHandle = -1;
    return failed(sawOpen && !tried ? result::PortOpen : result::NoAnswer, lineError);
}

int32_t CloseSpecComPort(int32_t port)
{
    if (port < kFirstCom || port > kLastCom)
        return result::InvalidPort;
    return LinkTable::get().takeCom(port) ? result::Ok : result::PortClosed;
}

int32_t OpenNetPort(int32_t port, const char *ipAddr, uint8_t *comAdr, int32_t *frmHandle)
{
    lastOpenError = 0;
    if (!ipAddr || !comAdr || !frmHandle)
        return failed(status::ParameterError, EINVAL);
    *frmHandle = -1;
    if (port < 1 || port > 65535)
        return failed(result::InvalidPort, EINVAL);
    int err = 0;
    auto link = std::make_shared<Link>();
    link->tr = openTcp(ipAddr, port, baseDeadlineMs() * 3, &err);
    if (!link->tr)
        return failed(err == EINVAL ? result::InvalidPort : result::NoAnswer, err);
    link->tcpPort = port;
    trace(link->tr->name(), '!', nullptr, 0, "connected");
    *frmHandle = LinkTable::get().putTcp(std::move(link));
    return result::Ok;
}

int32_t CloseNetPort(int32_t frmHandle)
{
    if (LinkTable::get().takeTcp(frmHandle) > 0)
        return result::Ok;
    // A TCP port number with no link is closed; anything else names nothing.
    return frmHandle > 0 && frmHandle <= 65535 ? result::PortClosed : result::InvalidHandle;
}

} // extern "C"
