// Readers that misbehave on purpose: well-formed frames whose contents do not
// fit the caller's buffers (refused with 0x32, nothing written past a buffer),
// answers that leave outputs unsaid, and lines that never let a call end.
#include "Zerbolt_DLL_Head.h"
#include "frame.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

using norvex::Bytes;

namespace {

// Answers every request on one loopback connection with the pieces from
// `reply`, each `gapMs` after the one before (a network module forwards an
// answer in packets). After the first request, `stream` (optional) is asked
// for more bytes to send whenever the line can take them; it may return none
// for now.
class FakeReader {
public:
    using Reply = std::function<std::vector<Bytes>(const norvex::Frame &)>;
    explicit FakeReader(Reply reply, std::function<Bytes()> stream = {}, int gapMs = 0)
        : reply_(std::move(reply)), stream_(std::move(stream)), gap_(gapMs)
    {
        lfd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(lfd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(lfd_, 1);
        socklen_t len = sizeof a;
        getsockname(lfd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeReader()
    {
        stop_ = true;
        thread_.join();
        close(lfd_);
    }
    int port() const { return port_; }

private:
    void serve()
    {
        using Clock = std::chrono::steady_clock;
        int fd = -1;
        norvex::FrameReader rx;
        Bytes out; // due now
        size_t sent = 0;
        std::deque<std::pair<Clock::time_point, Bytes>> later;
        bool asked = false;
        while (!stop_) {
            while (!later.empty() && later.front().first <= Clock::now()) {
                out.insert(out.end(), later.front().second.begin(), later.front().second.end());
                later.pop_front();
            }
            if (asked && stream_ && out.size() - sent < 65536) {
                const Bytes more = stream_();
                out.insert(out.end(), more.begin(), more.end());
            }
            const bool pending = fd >= 0 && sent < out.size();
            pollfd p{fd < 0 ? lfd_ : fd, static_cast<short>(POLLIN | (pending ? POLLOUT : 0)), 0};
            if (poll(&p, 1, later.empty() ? 5 : 1) <= 0)
                continue;
            if (fd < 0) {
                fd = accept(lfd_, nullptr, nullptr);
                continue;
            }
            if (p.revents & POLLOUT) {
                const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                sent += n > 0 ? static_cast<size_t>(n) : 0;
                if (sent == out.size()) {
                    out.clear();
                    sent = 0;
                }
            }
            if (!(p.revents & POLLIN))
                continue;
            uint8_t buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            rx.feed(buf, static_cast<size_t>(n));
            norvex::Frame f;
            while (rx.next(f)) {
                asked = true;
                auto due = std::max(Clock::now(), later.empty() ? Clock::now() : later.back().first);
                for (const Bytes &b : reply_(f)) {
                    later.emplace_back(due, b);
                    due += std::chrono::milliseconds(gap_);
                }
            }
        }
        if (fd >= 0)
            close(fd);
    }
    Reply reply_;
    std::function<Bytes()> stream_;
    int gap_ = 0;
    int lfd_ = -1, port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

Bytes answer(const norvex::Frame &req, uint8_t status, const Bytes &data)
{
    Bytes p{status};
    p.insert(p.end(), data.begin(), data.end());
    return norvex::encode(req.adr, req.cmd, p.data(), p.size());
}

Bytes counted(size_t count, size_t bytes)
{
    Bytes d{static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    d.resize(2 + bytes, 0x11);
    return d;
}

struct Oversize {
    const char *name;
    uint8_t status;
    Bytes data;
    size_t buf;
    std::function<int32_t(uint8_t *adr, uint8_t *buf, int32_t h)> call;
};

TEST(HostileReader, OversizedAnswersAreRefusedAndNothingIsWrittenPastTheBuffer)
{
    const uint8_t z[12] = {};
    // 2501 records of 2 bytes: count and layout agree, 5002 bytes of records.
    Bytes records{static_cast<uint8_t>(2501 & 0xFF), static_cast<uint8_t>(2501 >> 8)};
    for (int i = 0; i < 2501; ++i) {
        records.push_back(1);
        records.push_back(0xEE);
    }
    const std::vector<Oversize> cases = {
        {"inventory past 5001 bytes", 0x01, records, NORVEX_INVENTORY_BUF,
         [](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t t = -1, c = -1;
             return Inventory_G2(a, 0, 0, 0, b, &t, &c, h);
         }},
        {"inventory records past their count", 0x01, counted(1, 40), NORVEX_INVENTORY_BUF,
         [](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t t = -1, c = -1;
             return Inventory_G2(a, 0, 0, 0, b, &t, &c, h);
         }},
        {"700 6B IDs", 0x15, counted(700, 5600), NORVEX_INVENTORY_BUF,
         [](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t c = -1;
             const uint8_t cond[8] = {};
             return inventory2_6B(a, 0, 0, 0, cond, b, &c, h);
         }},
        {"read of 2 words answered with 400 bytes", 0x00, Bytes(400, 0x22), NORVEX_DATA_BUF,
         [&z](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t e = -1;
             return ReadCard_G2(a, z, 3, 0, 2, z, 0, 0, 0, b, 12, &e, h);
         }},
        {"6B read answered with 330 bytes", 0x00, Bytes(330, 0x22), NORVEX_DATA_BUF,
         [&z](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t e = -1;
             return ReadCard_6B(a, z, 0, 255, b, &e, h);
         }},
        {"work-mode report of 13 bytes", 0x00, Bytes(13, 0x33), 12,
         [](uint8_t *a, uint8_t *b, int32_t h) { return GetWorkModeParameter(a, b, h); }},
        {"tag error without its code", 0xFC, Bytes{}, NORVEX_DATA_BUF,
         [&z](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t e = -1;
             return ReadCard_G2(a, z, 3, 0, 1, z, 0, 0, 0, b, 12, &e, h);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader fake([&](const norvex::Frame &req) { return std::vector<Bytes>{answer(req, c.status, c.data)}; });
        uint8_t adr = 0xFF;
        int32_t h = -1;
        ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
        std::vector<uint8_t> buf(c.buf + 64, 0xCD);
        EXPECT_EQ(c.call(&adr, buf.data(), h), 0x32);
        for (size_t i = c.buf; i < buf.size(); ++i)
            ASSERT_EQ(buf[i], 0xCD) << "byte " << i << " of a " << c.buf << "-byte buffer";
        CloseNetPort(h);
    }
}

TEST(HostileReader, AFloodOfReportsComesOneWholeFrameACall)
{
    // 60 reports of 1000 bytes: more than one 40961-byte buffer holds.
    FakeReader fake([](const norvex::Frame &req) {
        std::vector<Bytes> out{answer(req, 0x00, {0x00})};
        const Bytes data(995, 0x44);
        for (int i = 0; i < 60; ++i)
            out.push_back(norvex::encode(0x00, 0xE0, data.data(), data.size()));
        return out;
    });
    uint8_t adr = 0xFF;
    int32_t h = -1, mode = -1;
    ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
    ASSERT_EQ(GetFhssMode(&adr, &mode, h), 0);
    std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF + 64, 0xCD);
    int32_t total = 0, len = 0, calls = 0;
    // A caller back after pauses: when the library had read ahead into the
    // middle of a report whose rest waited unread, that was no quiet line.
    while (total < 60 * 1002 && calls < 1000) {
        if (calls < 30)
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ASSERT_EQ(ReadActiveModeData(buf.data(), &len, h), 0);
        ASSERT_TRUE(len == 0 || len == 1002) << "one whole report a call, not " << len << " bytes";
        total += len;
        ++calls;
    }
    EXPECT_EQ(total, 60 * 1002);
    for (size_t i = NORVEX_ACTIVE_BUF; i < buf.size(); ++i)
        ASSERT_EQ(buf[i], 0xCD);
    CloseNetPort(h);
}

TEST(HostileReader, InventoryStatusWithoutDataWritesEveryOutput)
{
    const struct {
        const char *name;
        uint8_t cmd, status;
    } cases[] = {
        {"Inventory_G2, status 0", 0x01, 0x00},
        {"Inventory_G2, no tag", 0x01, 0xFB},
        {"inventory2_6B, status 0", 0x51, 0x00},
        {"inventory2_6B, no tag", 0x51, 0xFB},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader fake([&](const norvex::Frame &req) { return std::vector<Bytes>{answer(req, c.status, {})}; });
        uint8_t adr = 0xFF, list[NORVEX_INVENTORY_BUF];
        int32_t h = -1, total = -7, count = -7;
        ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
        const uint8_t cond[8] = {};
        const int32_t r = c.cmd == 0x01 ? Inventory_G2(&adr, 0, 0, 0, list, &total, &count, h)
                                        : inventory2_6B(&adr, 0, 0, 0, cond, list, &count, h);
        EXPECT_EQ(r, c.status);
        EXPECT_EQ(count, 0);
        if (c.cmd == 0x01)
            EXPECT_EQ(total, 0);
        CloseNetPort(h);
    }
}

Bytes report(uint8_t fill)
{
    Bytes p{0x00, 0x00, 12};
    p.resize(p.size() + 12, fill);
    return norvex::encode(0x00, 0xE0, p.data(), p.size());
}

// A frame head that claims 8192 bytes, then one byte every `everyMs`: never
// quiet, never done.
std::function<Bytes()> drip(int everyMs)
{
    using Clock = std::chrono::steady_clock;
    return [everyMs, last = Clock::time_point{}]() mutable {
        if (last == Clock::time_point{}) {
            last = Clock::now();
            return Bytes{0xA5, 0x00, 0x20};
        }
        if (Clock::now() - last < std::chrono::milliseconds(everyMs))
            return Bytes{};
        last = Clock::now();
        return Bytes{0x00};
    };
}

// Reports, 64 at a time, whenever the line can take them.
std::function<Bytes()> flood(const Bytes &rep)
{
    return [rep] {
        Bytes b;
        for (int i = 0; i < 64; ++i)
            b.insert(b.end(), rep.begin(), rep.end());
        return b;
    };
}

// After a first request, the peer keeps the line busy in a hostile way; every
// call still ends within its bound from its start, and with its answer where
// one came.
TEST(HostileReader, EveryCallEndsWithinItsBound)
{
    using Clock = std::chrono::steady_clock;
    setenv("NORVEX_TIMEOUT_MS", "300", 1);
    const int T = 300;
    const int request = 2 * T + T + std::max(2000, T); // settling, first byte, trickle
    const int active = 100;
    const Bytes rep = report(0x44);
    Bytes noise;
    while (noise.size() < (1u << 20))
        noise.insert(noise.end(), {0xA5, 0x00, 0x20}); // each claims 8192 bytes
    std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF);
    auto readActive = [&](int32_t h) {
        int32_t len = -1;
        const int32_t r = ReadActiveModeData(buf.data(), &len, h);
        EXPECT_EQ(len % static_cast<int32_t>(rep.size()), 0) << "whole reports only";
        return r;
    };
    auto fhss = [](int32_t h) {
        uint8_t adr = 0xFF;
        int32_t mode = -1;
        return GetFhssMode(&adr, &mode, h);
    };
    auto info = [](int32_t h) {
        uint8_t adr = 0xFF, x[8];
        return GetReaderInformation(&adr, x, x + 2, x + 3, x + 4, x + 5, x + 6, x + 7, h);
    };
    const struct {
        const char *name;
        std::function<Bytes()> stream; // sent after the first answer
        const Bytes *backlog;          // sent with the first answer
        std::function<int32_t(int32_t)> call;
        int boundMs, times;
    } cases[] = {
        {"ReadActiveModeData in a drip", drip(30), nullptr, readActive, active, 5},
        {"a request in a drip", drip(30), nullptr, fhss, request, 1},
        {"ReadActiveModeData in a flood of reports", flood(rep), nullptr, readActive, active, 5},
        {"a request in a flood of reports", flood(rep), nullptr, fhss, request, 2},
        {"ReadActiveModeData behind 1 MB of false heads", {}, &noise, readActive, active, 5},
        {"a request behind 1 MB of false heads", {}, &noise, info, request, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader fake(
            [&](const norvex::Frame &req) {
                const Bytes data = req.cmd == 0x21 ? Bytes(8, 0x0A) : req.cmd == 0x42 ? Bytes{0x01} : Bytes{};
                std::vector<Bytes> out{answer(req, 0x00, data)};
                if (req.cmd == 0x3D && c.backlog)
                    out.push_back(*c.backlog);
                return out;
            },
            c.stream);
        uint8_t adr = 0xFF;
        int32_t h = -1;
        ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
        ASSERT_EQ(SetRelay(&adr, 0, h), 0);
        for (int i = 0; i < c.times; ++i) {
            const auto t0 = Clock::now();
            EXPECT_EQ(c.call(h), 0);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
            // Slack for a loaded machine; the faults this catches took minutes.
            EXPECT_LE(ms, c.boundMs + 500) << "call " << i;
        }
        CloseNetPort(h);
    }
}

} // namespace

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

Bytes fhssFrom(uint8_t adr, uint8_t mode)
{
    return norvex::encode(adr, 0x42, std::vector<uint8_t>{0x00, mode}.data(), 2);
}

// Several readers on one line, or one that answers from an address it was
// not asked at: only the address asked counts (any for FF; the old or the
// new one for WriteComAdr), other answers are dropped like noise, and the
// caller learns the address that answered.
TEST(HostileReader, OnlyTheReaderAskedMayAnswer)
{
    setenv("NORVEX_TIMEOUT_MS", "300", 1);
    const struct {
        const char *name;
        uint8_t asked;
        std::vector<Bytes> answers; // to each request, in this order
        int gapMs;
        int32_t want;
        uint8_t adrAfter;
        uint8_t mode; // GetFhssMode's answer; 0xFF: WriteComAdr 00 -> 42
    } cases[] = {
        {"reader 42 answers a request to 00", 0x00, {fhssFrom(0x42, 1)}, 0, 0x30, 0x00, 0},
        {"reader 42 answers a request to any reader", 0xFF, {fhssFrom(0x42, 1)}, 0, 0, 0x42, 1},
        {"42 first, then 00, both to 00", 0x00, {fhssFrom(0x42, 1), fhssFrom(0x00, 0)}, 0, 0, 0x00, 0},
        {"WriteComAdr answered from the new address",
         0x00,
         {norvex::encode(0x42, 0x24, Bytes{0}.data(), 1)},
         0,
         0,
         0x42,
         0xFF},
        {"WriteComAdr answered from the old address",
         0x00,
         {norvex::encode(0x00, 0x24, Bytes{0x13}.data(), 1)},
         0,
         0x13,
         0x00,
         0xFF},
        {"WriteComAdr answered from a third address",
         0x00,
         {norvex::encode(0x07, 0x24, Bytes{0}.data(), 1)},
         0,
         0x30,
         0x00,
         0xFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader fake([&](const norvex::Frame &) { return c.answers; }, {}, c.gapMs);
        uint8_t adr = 0xFF;
        int32_t h = -1, mode = -1;
        ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
        adr = c.asked;
        if (c.mode == 0xFF) {
            uint8_t to = 0x42;
            EXPECT_EQ(WriteComAdr(&adr, &to, h), c.want);
        } else {
            EXPECT_EQ(GetFhssMode(&adr, &mode, h), c.want);
            if (c.want == 0)
                EXPECT_EQ(mode, c.mode) << "the answer of the reader asked";
        }
        EXPECT_EQ(adr, c.adrAfter);
        CloseNetPort(h);
    }
}

TEST(HostileReader, ASecondReadersLateAnswerIsNotTakenForTheNextRequest)
{
    setenv("NORVEX_TIMEOUT_MS", "300", 1);
    // Both readers of the line answer a request to any reader; the second
    // one 100 ms after the first, so its answer comes after the next request
    // (to the first reader) went out and before that one's answer.
    FakeReader fake(
        [](const norvex::Frame &req) {
            return req.adr == 0xFF ? std::vector<Bytes>{fhssFrom(0x00, 0), fhssFrom(0x42, 1)}
                                   : std::vector<Bytes>{fhssFrom(0x00, 0)};
        },
        {}, 100);
    uint8_t adr = 0xFF;
    int32_t h = -1, mode = -1;
    ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
    ASSERT_EQ(GetFhssMode(&adr, &mode, h), 0);
    ASSERT_EQ(adr, 0x00);
    EXPECT_EQ(GetFhssMode(&adr, &mode, h), 0);
    EXPECT_EQ(adr, 0x00) << "the address is still the first reader's";
    EXPECT_EQ(mode, 0) << "the first reader's own answer";
    CloseNetPort(h);
}

// A serial-to-Ethernet module forwards an answer in packets with gaps of a
// few hundred milliseconds; garbage with a false start before an answer still
// costs no more than on a fast link.
TEST(HostileReader, AModuleForwardsAnswersInPackets)
{
    setenv("NORVEX_TIMEOUT_MS", "300", 1);
    auto info = [](const norvex::Frame &req) {
        return norvex::encode(0x00, req.cmd, Bytes{0x00, 3, 30, 9, 3, 0x3E, 0, 30, 10}.data(), 9);
    };
    auto packets = [](const Bytes &f, size_t size) {
        std::vector<Bytes> out;
        for (size_t at = 0; at < f.size(); at += size)
            out.emplace_back(f.begin() + long(at), f.begin() + long(std::min(f.size(), at + size)));
        return out;
    };
    const struct {
        const char *name;
        const char *gapSetting; // NORVEX_TCP_GAP_MS, nullptr: unset
        int gapMs;
        bool garbage; // a false start claiming 8192 bytes before the answer
        int32_t want;
        long long withinMs; // 0: not timed
    } cases[] = {
        {"packets 80 ms apart", nullptr, 80, false, 0, 0},
        {"packets 250 ms apart", nullptr, 250, false, 0, 0},
        {"packets 400 ms apart", nullptr, 400, false, 0x32, 0},
        {"packets 400 ms apart, gap set to 600", " 600 ", 400, false, 0, 0},
        {"garbage, then the answer at once", nullptr, 0, true, 0, 250},
        {"garbage, then the answer at once, gap set to 5000", "5000", 0, true, 0, 250},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.gapSetting)
            setenv("NORVEX_TCP_GAP_MS", c.gapSetting, 1);
        else
            unsetenv("NORVEX_TCP_GAP_MS");
        FakeReader fake(
            [&](const norvex::Frame &req) {
                if (c.garbage) {
                    Bytes g{0xA5, 0x00, 0x20, 0x11, 0x22, 0x33};
                    const Bytes a = info(req);
                    g.insert(g.end(), a.begin(), a.end());
                    return std::vector<Bytes>{g};
                }
                return packets(info(req), 4);
            },
            {}, c.gapMs);
        uint8_t adr = 0xFF, x[8];
        int32_t h = -1;
        ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
        const auto t0 = Clock::now();
        EXPECT_EQ(GetReaderInformation(&adr, x, x + 2, x + 3, x + 4, x + 5, x + 6, x + 7, h), c.want);
        if (c.withinMs)
            EXPECT_LT(msSince(t0), c.withinMs) << "resynchronised after the short gap";
        if (c.want == 0)
            EXPECT_EQ(x[7], 10) << "the whole answer";
        CloseNetPort(h);
    }
    unsetenv("NORVEX_TCP_GAP_MS");

    // A report in two packets 150 ms apart is handed out whole, once.
    const Bytes rep = report(0x55);
    FakeReader fake(
        [&](const norvex::Frame &req) {
            return std::vector<Bytes>{answer(req, 0x00, {}), Bytes(rep.begin(), rep.begin() + 9),
                                      Bytes(rep.begin() + 9, rep.end())};
        },
        {}, 150);
    uint8_t adr = 0xFF;
    int32_t h = -1, len = 0, whole = 0;
    ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
    ASSERT_EQ(SetRelay(&adr, 0, h), 0);
    std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF);
    for (const auto until = Clock::now() + std::chrono::milliseconds(800); Clock::now() < until;) {
        ASSERT_EQ(ReadActiveModeData(buf.data(), &len, h), 0);
        if (len) {
            EXPECT_EQ(Bytes(buf.begin(), buf.begin() + len), rep);
            ++whole;
        }
    }
    EXPECT_EQ(whole, 1);
    CloseNetPort(h);
}

// ReadActiveModeData at the edge of its bound: a report that keeps arriving
// but never ends, and a flood. Each call must end within 100 ms of its start;
// a loaded machine may delay a few of them.
TEST(HostileReader, ReadActiveModeDataEndsWithinItsBoundAtItsEdge)
{
    const struct {
        const char *name;
        std::function<Bytes()> stream;
    } cases[] = {{"a report that never ends", drip(5)}, {"a flood of reports", flood(report(0x66))}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader fake([](const norvex::Frame &req) { return std::vector<Bytes>{answer(req, 0x00, {})}; }, c.stream);
        uint8_t adr = 0xFF;
        int32_t h = -1, len = 0;
        ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
        ASSERT_EQ(SetRelay(&adr, 0, h), 0);
        std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF);
        int over = 0;
        long long worst = 0;
        for (int i = 0; i < 20; ++i) {
            const auto t0 = Clock::now();
            ASSERT_EQ(ReadActiveModeData(buf.data(), &len, h), 0);
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
            worst = std::max<long long>(worst, us);
            over += us > 100000;
        }
        EXPECT_LE(over, 2) << "calls past 100 ms; the longest took " << worst << " us";
        CloseNetPort(h);
    }
}

// A peer that sends every answer twice, the copy 50 ms later. A copy that has
// come by the time the next call begins is dropped, so calls 100 ms apart
// (the tool's timers) each get their own answer.
TEST(HostileReader, ACopyThatCameBeforeTheNextCallIsDropped)
{
    setenv("NORVEX_TIMEOUT_MS", "300", 1);
    uint8_t n = 0;
    FakeReader fake(
        [&n](const norvex::Frame &) {
            const Bytes a = fhssFrom(0x00, ++n);
            return std::vector<Bytes>{a, a};
        },
        {}, 50);
    uint8_t adr = 0xFF;
    int32_t h = -1;
    ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
    for (int32_t want = 1; want <= 5; ++want) {
        int32_t mode = -1;
        ASSERT_EQ(GetFhssMode(&adr, &mode, h), 0);
        EXPECT_EQ(mode, want) << "each call its own answer";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    CloseNetPort(h);
}

} // namespace
