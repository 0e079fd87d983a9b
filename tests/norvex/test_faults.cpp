// Fault matrix: every fault of the simulator against every kind of call, over
// TCP and a pty. Each must end with its documented code, leave the caller's
// buffers alone past their size, and leave the link usable.
#include "linked.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr size_t kGuard = 64;

// A caller's buffer with guard bytes behind it.
struct Buffer {
    explicit Buffer(size_t n) : size(n), bytes(n + kGuard, 0xCD) {}
    uint8_t *data() { return bytes.data(); }
    bool guardIntact() const
    {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != 0xCD)
                return false;
        return true;
    }
    size_t size;
    std::vector<uint8_t> bytes;
};

const uint8_t kEpc[12] = {0xE2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
const uint8_t kId[8] = {0xE0, 0x04, 0x01, 0, 0, 0, 0, 0x01};
const uint8_t kZero[8] = {};

struct CallKind {
    const char *name;
    uint8_t cmd;    // the command the fault is aimed at
    int32_t good;   // the code when the answer comes through
    size_t bufSize; // the caller's buffer
    std::function<int32_t(Linked &, Buffer &)> call;
};

const std::vector<CallKind> &kinds()
{
    static const std::vector<CallKind> k = {
        {"GetReaderInformation", 0x21, 0, 2,
         [](Linked &l, Buffer &b) {
             uint8_t x[6];
             return GetReaderInformation(&l.adr, b.data(), x, x + 1, x + 2, x + 3, x + 4, x + 5, l.h);
         }},
        {"SetPowerDbm", 0x2F, 0, 0, [](Linked &l, Buffer &) { return SetPowerDbm(&l.adr, 30, l.h); }},
        {"GetWorkModeParameter", 0x36, 0, 12,
         [](Linked &l, Buffer &b) { return GetWorkModeParameter(&l.adr, b.data(), l.h); }},
        {"SetTriggerTime", 0x3C, 0, 1,
         [](Linked &l, Buffer &b) {
             b.data()[0] = 255;
             return SetTriggerTime(&l.adr, b.data(), l.h);
         }},
        {"Inventory_G2", 0x01, 0x01, NORVEX_INVENTORY_BUF,
         [](Linked &l, Buffer &b) {
             int32_t total, count;
             return Inventory_G2(&l.adr, 0, 0, 0, b.data(), &total, &count, l.h);
         }},
        {"ReadCard_G2", 0x02, 0, NORVEX_DATA_BUF,
         [](Linked &l, Buffer &b) {
             int32_t e = -1;
             return ReadCard_G2(&l.adr, kEpc, 3, 0, 32, kZero, 0, 0, 0, b.data(), 12, &e, l.h);
         }},
        {"WriteCard_G2", 0x03, 0, 0,
         [](Linked &l, Buffer &) {
             int32_t e = -1;
             return WriteCard_G2(&l.adr, kEpc, 3, 0, 2, kZero, kZero, 0, 0, 0, 0, 12, &e, l.h);
         }},
        {"inventory2_6B", 0x51, 0x15, NORVEX_INVENTORY_BUF,
         [](Linked &l, Buffer &b) {
             int32_t n;
             return inventory2_6B(&l.adr, 1, 0, 0xFF, kZero, b.data(), &n, l.h);
         }},
        {"ReadCard_6B", 0x52, 0, NORVEX_DATA_BUF,
         [](Linked &l, Buffer &b) {
             int32_t e = -1;
             return ReadCard_6B(&l.adr, kId, 8, 200, b.data(), &e, l.h);
         }},
        {"OpenComPort", 0x21, 0, 0,
         [](Linked &l, Buffer &) {
             l.close();
             return l.open();
         }},
    };
    return k;
}

struct FaultKind {
    const char *arm;
    int32_t want; // -1: the call's own good code
};
const FaultKind kFaults[] = {
    {"silent", 0x30},       {"badcrc", 0x31},   {"truncate", 0x32}, {"badlen", 0x32},
    {"delay ms=900", 0x30}, {"split ms=3", -1}, {"garbage", -1},    {"disconnect", 0x32},
};

using Param = std::tuple<Via, size_t, size_t>;

class FaultMatrix : public testing::TestWithParam<Param> {};

TEST_P(FaultMatrix, EndsWithItsCodeAndTheLinkRecovers)
{
    const auto [via, fi, ki] = GetParam();
    const CallKind &kind = kinds()[ki];
    const FaultKind &fault = kFaults[fi];
    Linked l;
    l.start(via);
    ASSERT_EQ(l.open(), 0);
    uint8_t info[8];
    // As the tool does after opening; the link learns the scan time from it.
    ASSERT_EQ(GetReaderInformation(&l.adr, info, info + 2, info + 3, info + 4, info + 5, info + 6, info + 7, l.h), 0);
    char cmd[16];
    std::snprintf(cmd, sizeof cmd, "%02X", kind.cmd);
    ASSERT_EQ(l.sim->command(std::string("fault ") + fault.arm + " cmd=" + cmd).rfind("ok", 0), 0u);

    Buffer buf(kind.bufSize);
    const auto t0 = std::chrono::steady_clock::now();
    const int32_t got = kind.call(l, buf);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    RecordProperty("elapsed_ms", static_cast<int>(ms));
    EXPECT_EQ(got, fault.want < 0 ? kind.good : fault.want);
    EXPECT_TRUE(buf.guardIntact()) << "wrote past the caller's " << kind.bufSize << " bytes";

    // The link works at once: a closed TCP connection or a failed open is
    // opened again, a late answer is waited out and dropped.
    if (via == Via::Tcp && std::string(fault.arm) == "disconnect")
        l.close();
    if (l.h < 0)
        ASSERT_EQ(l.open(), 0);
    int32_t mode = -1;
    EXPECT_EQ(GetFhssMode(&l.adr, &mode, l.h), 0);
    l.close();
}

std::string name(const testing::TestParamInfo<Param> &i)
{
    std::string f = kFaults[std::get<1>(i.param)].arm;
    f = f.substr(0, f.find(' '));
    return std::string(std::get<0>(i.param) == Via::Tcp ? "Tcp_" : "Pty_") + f + "_"
        + kinds()[std::get<2>(i.param)].name;
}

// A TCP open sends nothing, so OpenComPort (the last kind) is serial only.
INSTANTIATE_TEST_SUITE_P(Tcp, FaultMatrix,
                         testing::Combine(testing::Values(Via::Tcp), testing::Range<size_t>(0, std::size(kFaults)),
                                          testing::Range<size_t>(0, kinds().size() - 1)),
                         name);
INSTANTIATE_TEST_SUITE_P(Pty, FaultMatrix,
                         testing::Combine(testing::Values(Via::Pty), testing::Range<size_t>(0, std::size(kFaults)),
                                          testing::Range<size_t>(0, kinds().size())),
                         name);

// A late answer is never taken for the next request's answer, even when both
// requests have the same command and answers of the same length.
struct LateCase {
    const char *name;
    uint8_t cmd;
    std::function<int32_t(Linked &, uint8_t from, uint8_t *out)> read; // 4 bytes
    uint8_t a, b;                                                      // two addresses whose contents differ
};

class LateAnswer : public testing::TestWithParam<std::tuple<Via, size_t>> {};

const LateCase kLate[] = {
    {"ReadCard_G2", 0x02,
     [](Linked &l, uint8_t word, uint8_t *out) {
         int32_t e = -1;
         return ReadCard_G2(&l.adr, kEpc, 1, word, 2, kZero, 0, 0, 0, out, 12, &e, l.h);
     },
     0, 2},
    {"ReadCard_6B", 0x52,
     [](Linked &l, uint8_t at, uint8_t *out) {
         int32_t e = -1;
         return ReadCard_6B(&l.adr, kId, at, 4, out, &e, l.h);
     },
     0, 8},
};

TEST_P(LateAnswer, IsNotTakenForTheNextRequestsAnswer)
{
    const auto [via, ci] = GetParam();
    const LateCase &c = kLate[ci];
    Linked l;
    l.start(via);
    ASSERT_EQ(l.open(), 0);
    uint8_t atA[4], atB[4], got[4] = {};
    ASSERT_EQ(c.read(l, c.a, atA), 0);
    ASSERT_EQ(c.read(l, c.b, atB), 0);
    ASSERT_NE(std::vector<uint8_t>(atA, atA + 4), std::vector<uint8_t>(atB, atB + 4));
    char arm[40];
    // Past the deadline of a tag command (450 ms here), well within the time
    // its answer is still expected.
    std::snprintf(arm, sizeof arm, "fault delay ms=700 cmd=%02X", c.cmd);
    ASSERT_EQ(l.sim->command(arm).rfind("ok", 0), 0u);
    EXPECT_EQ(c.read(l, c.a, got), 0x30);
    EXPECT_EQ(c.read(l, c.b, got), 0);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(atB, atB + 4));
    l.close();
}

INSTANTIATE_TEST_SUITE_P(Both, LateAnswer,
                         testing::Combine(testing::Values(Via::Tcp, Via::Pty), testing::Range<size_t>(0, 2)),
                         [](const testing::TestParamInfo<std::tuple<Via, size_t>> &i) {
                             return std::string(std::get<0>(i.param) == Via::Tcp ? "Tcp_" : "Pty_")
                                 + kLate[std::get<1>(i.param)].name;
                         });

// Faults on the reports of active mode. Each tag is reported once (the
// filtering time outlasts the test), so exactly four reports are sent; every
// ReadActiveModeData call ends within its bound and only damaged reports are
// lost.
struct ActiveFault {
    const char *arm;
    int delivered; // -1: not counted (the reports wait behind the fault)
};
const ActiveFault kActive[] = {
    {"stray", 4}, {"garbage", 4}, {"split ms=3", 4}, {"badcrc", 3}, {"drip", -1},
};

class ActiveModeFault : public testing::TestWithParam<std::tuple<Via, size_t>> {};

TEST_P(ActiveModeFault, OnlyDamagedReportsAreLostAndEveryCallEndsInTime)
{
    using Clock = std::chrono::steady_clock;
    const auto [via, fi] = GetParam();
    const ActiveFault &fault = kActive[fi];
    Linked l;
    l.start(via);
    ASSERT_EQ(l.open(), 0);
    uint8_t ch = 31; // 915.0 MHz, where every tag of the field answers
    ASSERT_EQ(Writedfre(&l.adr, &ch, &ch, l.h), 0);
    ASSERT_EQ(l.sim->command(std::string("fault ") + fault.arm + " cmd=E0").rfind("ok", 0), 0u);
    const uint8_t active[6] = {1, 0, 1, 2, 6, 255}; // EPC words 2..7, filtering 255 s
    ASSERT_EQ(SetWorkMode(&l.adr, active, l.h), 0);

    std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF);
    int reports = 0;
    auto read = [&] {
        int32_t len = 0;
        const int32_t r = ReadActiveModeData(buf.data(), &len, l.h);
        if (len > 0) {
            EXPECT_EQ(len, 3 + (buf[1] | buf[2] << 8) + 2) << "one whole report a call";
            ++reports;
        }
        return r;
    };
    const auto until = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < until && (fault.delivered < 0 || reports < fault.delivered)) {
        const auto t0 = Clock::now();
        ASSERT_EQ(read(), 0);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
        EXPECT_LE(ms, 100 + 400); // the bound, with slack for a loaded machine
    }
    if (fault.delivered >= 0) {
        // Anything more would come in the next round at the latest.
        const auto more = Clock::now() + std::chrono::milliseconds(300);
        while (Clock::now() < more)
            ASSERT_EQ(read(), 0);
        EXPECT_EQ(reports, fault.delivered);
    }
    l.close();
}

INSTANTIATE_TEST_SUITE_P(Both, ActiveModeFault,
                         testing::Combine(testing::Values(Via::Tcp, Via::Pty),
                                          testing::Range<size_t>(0, std::size(kActive))),
                         [](const testing::TestParamInfo<std::tuple<Via, size_t>> &i) {
                             std::string f = kActive[std::get<1>(i.param)].arm;
                             return std::string(std::get<0>(i.param) == Via::Tcp ? "Tcp_" : "Pty_")
                                 + f.substr(0, f.find(' '));
                         });

// A reader that leaves: the reports it sent before are handed out, one a
// call, and then every call says the link failed, within its bound.
class ActiveModeGone : public testing::TestWithParam<Via> {};

TEST_P(ActiveModeGone, QueuedReportsFirstThenTheLinkFailure)
{
    using Clock = std::chrono::steady_clock;
    Linked l;
    l.start(GetParam());
    ASSERT_EQ(l.open(), 0);
    uint8_t ch = 31; // every tag of the field answers here
    ASSERT_EQ(Writedfre(&l.adr, &ch, &ch, l.h), 0);
    const uint8_t active[6] = {1, 0, 1, 2, 6, 255}; // each tag once
    ASSERT_EQ(SetWorkMode(&l.adr, active, l.h), 0);
    std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF);
    int32_t len = 0;
    const auto until = Clock::now() + std::chrono::milliseconds(1500);
    while (len == 0 && Clock::now() < until)
        ASSERT_EQ(ReadActiveModeData(buf.data(), &len, l.h), 0);
    ASSERT_GT(len, 0) << "the first report";
    // The other three come while nobody reads; one more call takes them in
    // (a pty's hang-up flushes what the kernel still holds), then the reader goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(ReadActiveModeData(buf.data(), &len, l.h), 0);
    ASSERT_GT(len, 0) << "the second report";
    l.sim.reset();
    int queued = 1;
    int32_t r = 0;
    for (int i = 0; i < 10 && (r = ReadActiveModeData(buf.data(), &len, l.h)) == 0; ++i) {
        ASSERT_GT(len, 0) << "no empty success from a link that is gone";
        ++queued;
    }
    EXPECT_EQ(queued, 3);
    EXPECT_EQ(r, 0x30);
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        len = -1;
        EXPECT_EQ(ReadActiveModeData(buf.data(), &len, l.h), 0x30) << "and it stays so";
        EXPECT_EQ(len, 0);
        EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count(), 100 + 400);
    }
    int32_t mode = -1;
    EXPECT_EQ(GetFhssMode(&l.adr, &mode, l.h), 0x30);
    EXPECT_EQ(l.via == Via::Tcp ? CloseNetPort(l.h) : CloseSpecComPort(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, ActiveModeGone, testing::Values(Via::Tcp, Via::Pty), viaName);

} // namespace
