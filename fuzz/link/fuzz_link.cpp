// libFuzzer target for the link's state machine: settling, the request and
// answer exchange with its owed answers, and the queue of reports. A peer
// whose bytes, gaps and departure come from the input talks to one link on a
// simulated clock, so every wait costs no real time. The input also chooses
// the calls: requests (command, address, deadline) and ReadActiveModeData's
// collection into buffers of any size. Each call must
//  - return a documented code within its bound,
//  - write the address back only with an answer, and then one that the rules
//    allow (the address asked, any for FF, the new one for a change),
//  - hand out only answers and reports that were whole frames in what the
//    peer sent, and never write past a caller's buffer (the buffers are
//    exactly as large as the caller says, so the sanitizer sees an overrun).
#include "link.h"
#include "protocol.h"
#include "Zerbolt_DLL_Head.h" // NORVEX_ACTIVE_BUF

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace norvex;
using Ms = std::chrono::milliseconds;

namespace {

Clock::time_point simNow;
Clock::time_point fakeNow() { return simNow; }

struct Event {
    Clock::time_point due;
    Bytes bytes; // empty with gone: the peer closes the line
    bool gone = false;
};

class PeerTransport : public Transport {
public:
    PeerTransport(std::vector<Event> events, int gapMs, std::vector<bool> writes)
        : Transport(-1, "fuzz"), events_(std::move(events)), gapMs_(gapMs), writes_(std::move(writes))
    {
    }
    bool writeAll(const uint8_t *, size_t, Clock::time_point) override
    {
        const bool ok = next_ >= writes_.size() || writes_[next_];
        ++next_;
        return ok;
    }
    long readSome(uint8_t *buf, size_t cap, Clock::time_point until) override
    {
        if (++calls_ > 2000000)
            std::abort(); // a loop that waits without time passing
        if (at_ < events_.size() && events_[at_].due <= until) {
            Event &e = events_[at_];
            simNow = std::max(simNow, e.due);
            if (e.gone)
                return -1; // and so from now on
            const size_t n = std::min(cap, e.bytes.size() - off_);
            std::memcpy(buf, e.bytes.data() + off_, n);
            off_ += n;
            if (off_ == e.bytes.size()) {
                ++at_;
                off_ = 0;
            }
            return static_cast<long>(n);
        }
        simNow = std::max(simNow, until);
        return 0;
    }
    long waiting() const override
    {
        long n = 0;
        for (size_t i = at_; i < events_.size() && events_[i].due <= simNow && !events_[i].gone; ++i)
            n += static_cast<long>(events_[i].bytes.size() - (i == at_ ? off_ : 0));
        return n;
    }
    int interByteMs() const override { return gapMs_; }

private:
    std::vector<Event> events_;
    size_t at_ = 0, off_ = 0;
    int gapMs_;
    std::vector<bool> writes_;
    size_t next_ = 0;
    long calls_ = 0;
};

bool contains(const Bytes &stream, const uint8_t *p, size_t n)
{
    return std::search(stream.begin(), stream.end(), p, p + n) != stream.end();
}

const uint8_t kRequests[] = {cmd::GetInfo, cmd::GetFhss, cmd::WriteAddr, cmd::InventoryG2, cmd::ReadG2};
const uint8_t kCmds[] = {cmd::GetInfo, cmd::GetFhss, cmd::WriteAddr, cmd::InventoryG2, cmd::ReadG2, cmd::ActiveReport};
const uint8_t kAdrs[] = {0x00, 0x42, 0xFF};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setClockSource(fakeNow);
    unsetenv("NORVEX_TRACE");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    static const char *const kTimeouts[] = {"50", "300", "1000"};
    const char *timeout = in.PickValueInArray(kTimeouts);
    const int T = std::atoi(timeout);
    setenv("NORVEX_TIMEOUT_MS", timeout, 1);
    const int gap = in.PickValueInArray({30, 50, 300});
    const int scan = in.ConsumeIntegralInRange<int>(0, 30);

    // The calls, then what the peer sends and when.
    struct Op {
        int kind; // 0 request, 1 ReadActiveModeData, 2 the caller is away
        uint8_t cmd, adr, newAdr;
        Kind deadline;
        size_t cap;
        int awayMs;
    };
    std::vector<Op> ops(in.ConsumeIntegralInRange<size_t>(1, 8));
    std::vector<bool> writes;
    for (Op &op : ops) {
        op.kind = in.ConsumeIntegralInRange<int>(0, 2);
        op.cmd = in.PickValueInArray(kRequests);
        op.adr = in.PickValueInArray(kAdrs);
        op.newAdr = in.PickValueInArray(kAdrs);
        op.deadline = static_cast<Kind>(in.ConsumeIntegralInRange<int>(0, 2));
        op.cap = in.PickValueInArray<size_t>({0, 7, 24, 1000, NORVEX_ACTIVE_BUF});
        op.awayMs = in.ConsumeIntegralInRange<int>(0, 3000);
        writes.push_back(in.ConsumeProbability<float>() > 0.05f);
    }
    const Clock::time_point t0 = Clock::time_point(Ms(1000000));
    simNow = t0;
    std::vector<Event> events;
    Bytes stream; // every byte the peer sends, in order
    Clock::time_point due = t0;
    while (in.remaining_bytes() > 0) {
        due += Ms(in.ConsumeIntegralInRange<int>(0, 700));
        Event e{due, {}, false};
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: e.gone = true; break;
        case 1:
        case 2: e.bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(1, 48)); break;
        default: { // a frame, whole or with its first or last bytes cut
            const uint8_t adr = in.PickValueInArray(kAdrs), c = in.PickValueInArray(kCmds);
            const Bytes payload = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 40));
            e.bytes = encode(adr, c, payload.data(), payload.size());
            const int cut = in.ConsumeIntegralInRange<int>(-3, 3);
            if (cut > 0 && static_cast<size_t>(cut) < e.bytes.size())
                e.bytes.resize(e.bytes.size() - static_cast<size_t>(cut));
            if (in.ConsumeBool() && !e.bytes.empty())
                e.bytes[in.ConsumeIntegralInRange<size_t>(0, e.bytes.size() - 1)] ^= in.ConsumeIntegral<uint8_t>();
        }
        }
        if (!e.gone && e.bytes.empty())
            continue;
        stream.insert(stream.end(), e.bytes.begin(), e.bytes.end());
        events.push_back(std::move(e));
    }

    Link link;
    link.tr = std::make_unique<PeerTransport>(std::move(events), gap, std::move(writes));
    link.scanTime = scan;
    for (const Op &op : ops) {
        const Clock::time_point start = simNow;
        if (op.kind == 2) {
            simNow += Ms(op.awayMs);
            continue;
        }
        if (op.kind == 1) {
            // Exactly the caller's size, and a pattern to see what was written.
            std::vector<uint8_t> out(op.cap, 0xCD);
            const size_t n = takeUnsolicited(link, out.data(), op.cap);
            if (simNow - start > Ms(kActiveBoundMs) || n > op.cap)
                std::abort();
            for (size_t i = n; i < op.cap; ++i)
                if (out[i] != 0xCD)
                    std::abort(); // written past the report
            if (n > 0) {
                Frame f;
                const ParseResult r = parse(out.data(), n, &f);
                if (r.kind != Parse::Frame || r.used != n || f.cmd != cmd::ActiveReport
                    || !contains(stream, out.data(), n))
                    std::abort(); // not one whole report the peer sent
            }
            continue;
        }
        Bytes args;
        if (op.cmd == cmd::WriteAddr)
            args.push_back(op.newAdr);
        uint8_t adr = op.adr;
        Answer ans;
        ans.status = 0x77;
        const int D = deadlineMs(link, op.deadline, T);
        const int32_t r = transact(link, &adr, op.cmd, args, D, ans);
        const auto bound = Ms(2 * T + D + std::max(2000, T));
        if (simNow - start > bound)
            std::abort();
        if (r != result::Ok) {
            if (r != result::NoAnswer && r != result::BadCrc && r != result::BadLength)
                std::abort(); // not a documented code
            if (adr != op.adr || ans.status != 0x77 || !ans.data.empty())
                std::abort(); // outputs written without an answer
            continue;
        }
        const bool allowed = op.adr == 0xFF || adr == op.adr || (op.cmd == cmd::WriteAddr && adr == op.newAdr);
        Bytes payload{ans.status};
        payload.insert(payload.end(), ans.data.begin(), ans.data.end());
        const Bytes frame = encode(adr, op.cmd, payload.data(), payload.size());
        if (!allowed || !contains(stream, frame.data(), frame.size()))
            std::abort(); // an answer from a reader not asked, or not whole on the line
    }
    return 0;
}
