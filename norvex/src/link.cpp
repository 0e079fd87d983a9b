#include "link.h"

#include "../proto/protocol.h"
#include "../proto/timeout.h"
#include "trace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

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

bool LinkTable::claimCom(int port, const DeviceId &id)
{
    std::lock_guard<std::mutex> lock(m_);
    if (port < 1 || port > 12 || claimed_[port])
        return false;
    for (int p = 1; p <= 12; ++p)
        if (claimed_[p] && device_[p].same(id))
            return false;
    claimed_[port] = true;
    device_[port] = id;
    return true;
}

void LinkTable::releaseCom(int port)
{
    std::lock_guard<std::mutex> lock(m_);
    if (port >= 1 && port <= 12 && !com_[port])
        claimed_[port] = false;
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
    if (port >= 1 && port <= 12) {
        l.swap(com_[port]);
        if (l)
            claimed_[port] = false;
    }
    return l;
}

int LinkTable::takeTcp(int32_t handleOrPort)
{
    std::lock_guard<std::mutex> lock(m_);
    const auto before = tcp_.size();
    tcp_.erase(std::remove_if(tcp_.begin(), tcp_.end(),
                              [&](const auto &e) {
                                  return e.first == handleOrPort
                                      || (handleOrPort < kTcpHandleBase && e.second->tcpPort == handleOrPort);
                              }),
               tcp_.end());
    return static_cast<int>(before - tcp_.size());
}

void LinkTable::setLateOpen(int port, Clock::time_point until, int bps)
{
    std::lock_guard<std::mutex> lock(m_);
    if (port >= 1 && port <= 12) {
        lateOpen_[port] = until;
        lateOpenBps_[port] = bps;
    }
}

Clock::time_point LinkTable::lateOpen(int port, int bps)
{
    std::lock_guard<std::mutex> lock(m_);
    return port >= 1 && port <= 12 && lateOpenBps_[port] == bps ? lateOpen_[port] : Clock::time_point{};
}

int baseDeadlineMs() { return timeoutFromText(std::getenv("NORVEX_TIMEOUT_MS")); }

int deadlineMs(const Link &link, Kind kind, int base)
{
    switch (kind) {
    case Kind::Param: return base;
    case Kind::Tag: return base + base / 2;
    case Kind::Inventory: return link.scanTime * 100 + base;
    }
    return base;
}

namespace {

using Ms = std::chrono::milliseconds;

constexpr size_t kMaxQueued = 4096; // reports kept while nobody reads them
constexpr size_t kChunk = 16384;    // one read; the clock is checked between reads

// How long an answer may keep trickling in after its first-byte deadline: a
// whole longest frame must fit on a slow serial line. T: baseDeadlineMs().
int trickleMs(const Link &link, int T) { return std::max(2000, T) + link.tr->lineMs(kHeaderLen + kMaxBody + 2); }

// How long after a request went unanswered its answer is still expected.
int lateWindowMs(int T) { return 2 * T; }

// Waits until `until` for input and takes one read of it: >0 bytes taken,
// 0 none came, -1 the peer is gone.
long take(Link &link, Clock::time_point until)
{
    uint8_t buf[kChunk];
    const long n = link.tr->readSome(buf, sizeof buf, until);
    if (n > 0) {
        link.rx.feed(buf, static_cast<size_t>(n));
        link.lastRx = Clock::now();
    } else if (n < 0 && !link.gone) {
        link.gone = true;
        trace(link.tr->name(), '!', nullptr, 0, "the peer is gone");
    }
    return n;
}

// The silence that ends the frame begun at the head of the buffer: the
// line's inter-byte timeout, but no more than the short gap once a whole
// frame lies behind the head (garbage with a false start before an answer
// costs no more over a slow network link than on a fast one).
Clock::time_point quietBy(Link &link, Clock::time_point now)
{
    const auto shortBy = link.lastRx + Ms(std::min(Transport::kShortGapMs, link.tr->interByteMs()));
    if (now < shortBy || link.rx.frameBehind())
        return shortBy;
    return link.lastRx + Ms(link.tr->interByteMs());
}

// A frame has begun but its bytes stopped coming for the inter-byte timeout.
// Bytes waiting unread are no silence: the caller was away, not the line.
bool stalled(Link &link, Clock::time_point now)
{
    return link.rx.midFrame() && now >= quietBy(link, now) && take(link, now) <= 0;
}

// A frame that is not the answer awaited: a report is kept, anything else
// (a late answer to an earlier request) is dropped.
void notTheAnswer(Link &link, const Frame &f, Bytes &raw)
{
    const std::string &who = link.tr->name();
    if (f.cmd != cmd::ActiveReport) {
        const bool late = f.cmd == link.owedCmd && (link.owedAdr == 0xFF || f.adr == link.owedAdr);
        if (late)
            link.owedCmd = -1;
        trace(who, '<', raw.data(), raw.size(),
              late ? "(dropped: a late answer)" : "(dropped: not the answer awaited)");
        return;
    }
    trace(who, '<', raw.data(), raw.size());
    link.unsolicitedBytes += raw.size();
    link.unsolicited.push_back(std::move(raw));
    if (link.unsolicited.size() > kMaxQueued) {
        trace(who, '!', nullptr, 0, "report queue full: the oldest report is dropped");
        link.unsolicitedBytes -= link.unsolicited.front().size();
        link.unsolicited.pop_front();
    }
}

// Before a request: takes in what had come when the call began (it cannot
// be this request's answer) and, while an earlier request's answer is still
// owed, waits for it so it cannot be taken for this request's answer. Ends
// by `end` whatever the peer sends.
void settle(Link &link, Clock::time_point end)
{
    long left = link.tr->waiting();
    if (left < 0)
        left = std::numeric_limits<long>::max(); // then: until nothing waits
    Frame f;
    Bytes raw;
    for (;;) {
        while (link.rx.next(f, &raw))
            notTheAnswer(link, f, raw);
        const auto now = Clock::now();
        if (stalled(link, now)) {
            link.rx.dropOne();
            continue;
        }
        const bool owed = link.owedCmd >= 0 && now < link.owedUntil;
        if (now >= end || (!owed && left <= 0))
            break;
        const long n = take(link, owed ? std::min(end, link.owedUntil) : now);
        if (n < 0 || (n == 0 && !owed))
            break;
        left -= n;
    }
    if (link.owedCmd >= 0)
        trace(link.tr->name(), '!', nullptr, 0, "the late answer did not come");
    link.owedCmd = -1;
    link.rx.resetErrors();
}

void owe(Link &link, uint8_t command, uint8_t adr, int T)
{
    link.owedCmd = command;
    link.owedAdr = adr;
    link.owedUntil = Clock::now() + Ms(lateWindowMs(T));
}

} // namespace

size_t takeUnsolicited(Link &link, uint8_t *out, size_t cap)
{
    const auto start = Clock::now();
    const auto startBy = start + Ms(kActiveStartMs), end = start + Ms(kActiveWorkMs);
    Frame f;
    Bytes raw;
    // Reads no more than the caller can take: the rest waits in the line.
    while (link.unsolicitedBytes < cap) {
        while (link.rx.next(f, &raw))
            notTheAnswer(link, f, raw);
        const auto now = Clock::now();
        const bool mid = link.rx.midFrame();
        if (mid && stalled(link, now)) {
            link.rx.dropOne(); // a false start or a cut report: search on behind it
            continue;
        }
        if (now >= end)
            break;
        const auto until = mid ? std::min(end, quietBy(link, now)) : link.unsolicited.empty() ? startBy : now;
        const long n = take(link, until);
        if (n < 0 || (n == 0 && !mid && Clock::now() >= until))
            break;
    }
    // Nothing more will come: a report may still hide behind a cut one.
    while (link.gone && link.unsolicited.empty() && !link.rx.empty()) {
        link.rx.dropOne();
        while (link.rx.next(f, &raw))
            notTheAnswer(link, f, raw);
    }
    // One report a call, so a caller can tell them apart; the rest wait.
    if (link.unsolicited.empty() || link.unsolicited.front().size() > cap)
        return 0;
    const Bytes &r = link.unsolicited.front();
    const size_t n = r.size();
    std::memcpy(out, r.data(), n);
    link.unsolicitedBytes -= n;
    link.unsolicited.pop_front();
    return n;
}

int32_t transact(Link &link, uint8_t *adr, uint8_t command, const Bytes &args, int deadline, Answer &ans, int T)
{
    const std::string &who = link.tr->name();
    if (T <= 0)
        T = baseDeadlineMs();
    // An open that gave up early owes its answer longer than the late window.
    settle(link,
           std::max(Clock::now() + Ms(lateWindowMs(T)), link.owedCmd >= 0 ? link.owedUntil : Clock::time_point{}));
    // Only the reader asked may answer (any for FF; after a change of
    // address, the old or the new one): on a shared line another reader's
    // answer, late or not, is no answer to this request.
    const uint8_t asked = *adr;
    const int renamed = command == cmd::WriteAddr && !args.empty() ? args[0] : -1;
    auto fromAsked = [&](uint8_t from) { return asked == 0xFF || from == asked || from == renamed; };

    const Bytes req = encode(*adr, command, args.data(), args.size());
    trace(who, '>', req.data(), req.size());
    const auto firstByte = Clock::now() + Ms(deadline);
    const auto hard = firstByte + Ms(trickleMs(link, T));
    bool cut = false;
    bool answered = false; // a damaged answer to this request came
    if (!link.tr->writeAll(req.data(), req.size(), firstByte)) {
        trace(who, '!', nullptr, 0, "write failed");
        owe(link, command, renamed >= 0 ? 0xFF : asked, T);
        return result::NoAnswer;
    }
    Frame f;
    Bytes raw;
    auto accept = [&] {
        while (link.rx.next(f, &raw)) {
            if (f.cmd != command || f.payload.empty() || !fromAsked(f.adr)) {
                notTheAnswer(link, f, raw);
                continue;
            }
            trace(who, '<', raw.data(), raw.size());
            *adr = f.adr;
            ans.status = f.payload[0];
            ans.data.assign(f.payload.begin() + 1, f.payload.end());
            return true;
        }
        return false;
    };
    // A frame given up: a false start, or an answer cut short.
    auto giveUp = [&] {
        const int c = link.rx.pendingCmd();
        answered = answered || c == command; // cut before its command byte: maybe not ours
        cut = true;
        link.rx.dropOne();
    };
    for (;;) {
        if (accept())
            return result::Ok;
        const auto now = Clock::now();
        const bool mid = link.rx.midFrame();
        if (mid && stalled(link, now)) {
            giveUp();
            continue;
        }
        if (now >= hard || (!mid && now >= firstByte))
            break;
        const auto until = mid ? std::min(hard, quietBy(link, now)) : firstByte;
        if (take(link, until) < 0)
            break;
    }
    // Cut off or disconnected: what is left may still hide a whole frame.
    while (!link.rx.empty()) {
        if (link.rx.midFrame())
            giveUp();
        if (accept())
            return result::Ok;
    }
    answered = answered || link.rx.crcErrorOn(command);
    if (!answered)
        owe(link, command, renamed >= 0 ? 0xFF : asked, T);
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
    // The setting is read once a call: it is looked up in the environment.
    const int T = baseDeadlineMs();
    r = transact(*link, adr, req.cmd, req.args, deadlineMs(*link, req.kind, T), ans, T);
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

} // namespace norvex
