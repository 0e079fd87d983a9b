#include "link.h"

#include "../proto/protocol.h"
#include "trace.h"

#include <algorithm>
#include <cstdlib>

namespace norvex {

LinkTable &LinkTable::get()
{
    static LinkTable t;
    return t;
}

int32_t LinkTable::find(int32_t handle, std::shared_ptr<Link> &out)
{
    std::lock_guard<std::mutex> lock(m_);
    if (handle >= 1 && handle <= 12) {
        out = com_[handle];
        return out ? result::Ok : result::PortClosed;
    }
    for (auto &e : tcp_)
        if (e.first == handle) {
            out = e.second;
            return result::Ok;
        }
    return result::InvalidHandle;
}

bool LinkTable::comOpen(int port)
{
    std::lock_guard<std::mutex> lock(m_);
    return port >= 1 && port <= 12 && com_[port] != nullptr;
}

void LinkTable::putCom(int port, std::shared_ptr<Link> link)
{
    std::lock_guard<std::mutex> lock(m_);
    com_[port] = std::move(link);
}

int32_t LinkTable::putTcp(std::shared_ptr<Link> link)
{
    std::lock_guard<std::mutex> lock(m_);
    const int32_t h = nextTcp_++;
    tcp_.emplace_back(h, std::move(link));
    return h;
}

std::shared_ptr<Link> LinkTable::takeCom(int port)
{
    std::lock_guard<std::mutex> lock(m_);
    std::shared_ptr<Link> l;
    if (port >= 1 && port <= 12)
        l.swap(com_[port]);
    return l;
}

int LinkTable::takeTcp(int32_t handleOrPort)
{
    std::lock_guard<std::mutex> lock(m_);
    const auto before = tcp_.size();
    tcp_.erase(std::remove_if(tcp_.begin(), tcp_.end(),
                              [&](const auto &e) {
                                  return e.first == handleOrPort ||
                                         (handleOrPort < kTcpHandleBase && e.second->tcpPort == handleOrPort);
                              }),
               tcp_.end());
    return static_cast<int>(before - tcp_.size());
}

int baseDeadlineMs()
{
    if (const char *v = std::getenv("NORVEX_TIMEOUT_MS")) {
        const int ms = std::atoi(v);
        if (ms > 0)
            return ms;
    }
    return 1000;
}

int deadlineMs(const Link &link, Kind kind)
{
    const int base = baseDeadlineMs();
    switch (kind) {
    case Kind::Param: return base;
    case Kind::Tag: return base + base / 2;
    case Kind::Inventory: return link.scanTime * 100 + base;
    }
    return base;
}

namespace {

int msUntil(Clock::time_point t)
{
    const auto d = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return d < 0 ? 0 : static_cast<int>(d);
}

// Reads whatever is already waiting; false when the peer has gone.
bool pump(Link &link, int waitMs)
{
    uint8_t buf[4096];
    for (;;) {
        const long n = link.tr->readSome(buf, sizeof buf, waitMs);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        link.rx.feed(buf, static_cast<size_t>(n));
        waitMs = 0;
    }
}

// Frames not asked for: unsolicited reports are kept, anything else dropped.
void keepUnsolicited(Link &link, const Frame &f, const Bytes &raw)
{
    if (f.cmd == cmd::ActiveReport) {
        link.unsolicited.push_back(raw);
        if (link.unsolicited.size() > 4096)  // nobody is reading them
            link.unsolicited.pop_front();
    } else {
        trace(link.tr->name(), '<', raw.data(), raw.size(), "(dropped: not the answer awaited)");
    }
}

}  // namespace

void collectUnsolicited(Link &link, int waitMs)
{
    Frame f;
    Bytes raw;
    const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const bool alive = pump(link, 0);
        while (link.rx.next(f, &raw)) {
            trace(link.tr->name(), '<', raw.data(), raw.size());
            if (f.cmd == cmd::ActiveReport)
                keepUnsolicited(link, f, raw);
        }
        if (!alive)
            return;
        const bool mid = link.rx.midFrame();
        const int wait = mid ? link.tr->interByteMs() : (link.unsolicited.empty() ? msUntil(until) : 0);
        if (wait == 0)
            break;
        uint8_t buf[4096];
        const long n = link.tr->readSome(buf, sizeof buf, wait);
        if (n <= 0) {
            if (mid)
                link.rx.clear();  // a report cut short: nothing to keep
            if (n < 0 || mid)
                return;
            continue;
        }
        link.rx.feed(buf, static_cast<size_t>(n));
    }
}

int32_t transact(Link &link, uint8_t *adr, uint8_t command, const Bytes &args, int deadline, Answer &ans)
{
    const std::string &who = link.tr->name();
    Frame f;
    Bytes raw;

    // Whatever arrived since the last call is either a report or stale.
    pump(link, 0);
    while (link.rx.next(f, &raw))
        keepUnsolicited(link, f, raw);
    link.rx.clear();
    link.rx.resetErrors();

    const Bytes req = encode(*adr, command, args.data(), args.size());
    trace(who, '>', req.data(), req.size());
    const auto start = Clock::now();
    const auto firstByte = start + std::chrono::milliseconds(deadline);
    const auto hard = firstByte + std::chrono::milliseconds(std::max(2000, deadline));
    if (!link.tr->writeAll(req.data(), req.size(), firstByte)) {
        trace(who, '!', nullptr, 0, "write failed");
        return result::NoAnswer;
    }

    auto accept = [&](bool &done) {
        while (link.rx.next(f, &raw)) {
            if (f.cmd != command || f.payload.empty()) {
                keepUnsolicited(link, f, raw);
                continue;
            }
            trace(who, '<', raw.data(), raw.size());
            *adr = f.adr;
            ans.status = f.payload[0];
            ans.data.assign(f.payload.begin() + 1, f.payload.end());
            done = true;
            return;
        }
    };

    bool done = false;
    bool cut = false;
    for (;;) {
        accept(done);
        if (done)
            return result::Ok;
        const bool mid = link.rx.midFrame();
        int wait = mid ? link.tr->interByteMs() : msUntil(firstByte);
        wait = std::min(wait, msUntil(hard));
        if (wait == 0) {
            cut = mid;
            break;
        }
        uint8_t buf[4096];
        const long n = link.tr->readSome(buf, sizeof buf, wait);
        if (n < 0) {
            cut = link.rx.midFrame();
            break;
        }
        if (n == 0) {
            if (mid) {
                cut = true;
                break;
            }
            continue;
        }
        link.rx.feed(buf, static_cast<size_t>(n));
    }
    // A false start in leading garbage can hide a whole frame behind it.
    while (!link.rx.empty()) {
        link.rx.dropOne();
        accept(done);
        if (done)
            return result::Ok;
    }
    const char *why = link.rx.crcErrors() ? "bad CRC" : cut ? "frame cut short" : "no answer";
    trace(who, '!', nullptr, 0, why);
    if (link.rx.crcErrors())
        return result::BadCrc;
    return cut ? result::BadLength : result::NoAnswer;
}

int32_t call(uint8_t *adr, int32_t handle, const Request &req, Answer &ans,
             const std::function<void(Link &, const Answer &)> &after)
{
    if (!adr)
        return status::ParameterError;
    if (req.tagErr)
        *req.tagErr = -1;
    std::shared_ptr<Link> link;
    int32_t r = LinkTable::get().find(handle, link);
    if (r != result::Ok)
        return r;
    std::lock_guard<std::mutex> lock(link->io);
    r = transact(*link, adr, req.cmd, req.args, deadlineMs(*link, req.kind), ans);
    if (r != result::Ok)
        return r;
    if (ans.status == status::TagError && req.tagErr) {
        if (ans.data.size() != 1)
            return result::BadLength;
        *req.tagErr = ans.data[0];
        return status::TagError;
    }
    if (ans.status != status::Ok)
        return ans.status;
    if (req.expect >= 0 && ans.data.size() != static_cast<size_t>(req.expect))
        return result::BadLength;
    if (after)
        after(*link, ans);
    return result::Ok;
}

}  // namespace norvex
