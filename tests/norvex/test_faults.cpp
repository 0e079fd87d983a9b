// Fault matrix: every fault of the simulator against every kind of call, over
// TCP and a pty. Each must end with its documented code, leave the caller's
// buffers alone past their size, and leave the link usable.
#include "linked.h"

#include <chrono>
#include <functional>
#include <string>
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
    int32_t want;  // -1: the call's own good code
};
const FaultKind kFaults[] = {
    {"silent", 0x30},   {"badcrc", 0x31},      {"truncate", 0x32}, {"badlen", 0x32},
    {"delay ms=900", 0x30}, {"split ms=3", -1}, {"garbage", -1},   {"disconnect", 0x32},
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

    // The link still works: a closed TCP connection is opened again, a late
    // answer is passed over (a reader answers in order, so the next answer
    // may wait behind the late one).
    if (via == Via::Tcp && std::string(fault.arm) == "disconnect")
        l.close();
    int32_t mode = -1, r = -1;
    for (int i = 0; i < 6 && r != 0; ++i)
        r = l.h < 0 ? l.open() : GetFhssMode(&l.adr, &mode, l.h);
    EXPECT_EQ(r, 0);
    l.close();
}

std::string name(const testing::TestParamInfo<Param> &i)
{
    std::string f = kFaults[std::get<1>(i.param)].arm;
    f = f.substr(0, f.find(' '));
    return std::string(std::get<0>(i.param) == Via::Tcp ? "Tcp_" : "Pty_") + f + "_" +
           kinds()[std::get<2>(i.param)].name;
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

}  // namespace
