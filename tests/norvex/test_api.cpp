// The 42 functions through the real library against the simulator, over TCP
// and over a pseudo-terminal. Each group is a table of steps run in order
// against one simulated field: the call, the code it must return, and what
// its outputs must hold.
#include "frame.h"
#include "linked.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Turns each pair of hex digits into one byte, e.g. "E2" into 0xE2. A lone trailing digit is
// dropped, and a non-hex pair makes stoul throw.
Bytes hex(const std::string &s)
{
    Bytes b;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        b.push_back(static_cast<uint8_t>(std::stoul(s.substr(i, 2), nullptr, 16)));
    return b;
}

// Uppercase hex, two characters per byte, e.g. {0xE2, 0x00} gives "E200", the form the tables
// compare against.
std::string hexOf(const uint8_t *p, size_t n)
{
    static const char *d = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

// what is shown through SCOPED_TRACE, call runs against the open link, and want is the return code
// it must give.
struct Step {
    const char *what;
    std::function<int32_t(Linked &)> call;
    int32_t want;
};

// Each test gets a fresh simulator and an open link for the transport it is instantiated with. The
// ASSERT in SetUp ends the test when the open fails.
class Api : public testing::TestWithParam<Via> {
protected:
    void SetUp() override
    {
        link.start(GetParam());
        ASSERT_EQ(link.open(), 0);
    }
    void TearDown() override { link.close(); }

    // Steps run in order on one link, so a step can rely on state that earlier steps left in the
    // reader or in captured variables. EXPECT lets the rest of the table run after a failure.
    void run(const std::vector<Step> &steps)
    {
        for (const auto &s : steps) {
            SCOPED_TRACE(s.what);
            EXPECT_EQ(s.call(link), s.want);
        }
    }
    Linked link;
};

// Gen-2 selector arguments for one EPC, no mask.
struct Tag {
    Bytes epc;
    // The cast keeps the low 8 bits; all tags here have 12 or 6 bytes.
    uint8_t len() const { return static_cast<uint8_t>(epc.size()); }
};
// T3 has a 6-byte EPC; the others have 12 bytes and differ only in the last byte.
const Tag T1{hex("E20000000000000000000001")}, T2{hex("E20000000000000000000002")}, T3{hex("3000AABBCCDD")},
    T4{hex("E20000000000000000000004")};
// Reading T2's reserved bank with kPwd2 returns kKill2 followed by kPwd2, and kKill2 is the
// password the kill step succeeds with.
const Bytes kZero = hex("00000000"), kPwd2 = hex("12345678"), kKill2 = hex("87654321"), kPwd4 = hex("CAFEF00D");

int32_t info(Linked &l, uint8_t *out /* 9 bytes: ver[2] type proto max min power scan */)
{
    // The indexes the tests read back are 4 for the range top, 6 for power and 7 for scan time.
    return GetReaderInformation(&l.adr, out, out + 2, out + 3, out + 4, out + 5, out + 6, out + 7, l.h);
}

// Fills the 12-byte work-mode report.
int32_t report(Linked &l, uint8_t *wm) { return GetWorkModeParameter(&l.adr, wm, l.h); }

// mem is the bank, ptr the first word and n the word count. On success got holds 2n bytes as hex.
// On 0xFC it holds "err" plus the first byte of err's storage, which is its low byte on
// little-endian hosts. Otherwise it is empty.
int32_t read(Linked &l, const Tag &t, uint8_t mem, uint8_t ptr, uint8_t n, std::string *got, const Bytes &pwd = kZero)
{
    uint8_t data[NORVEX_DATA_BUF];
    int32_t err = -1;
    // The three zeros leave the selection unmasked; the masked read step passes 10, 2, 1 in these
    // places.
    const int32_t r = ReadCard_G2(&l.adr, t.epc.data(), mem, ptr, n, pwd.data(), 0, 0, 0, data, t.len(), &err, l.h);
    if (got)
        *got = r == 0 ? hexOf(data, 2u * n) : r == 0xFC ? "err" + hexOf(reinterpret_cast<uint8_t *>(&err), 1) : "";
    return r;
}

// Write-like call returning the result, with the tag error code folded in as
// 0xFC00 | code so a table row can name both.
using WriteFn = decltype(&WriteCard_G2);
// Returns the call's result, with a tag error folded in as 0xFC00 | code, e.g. code 4 gives
// 0xFC04, so one table number names both.
int32_t write(Linked &l, WriteFn fn, const Tag &t, uint8_t mem, uint8_t ptr, const Bytes &d, const Bytes &pwd = kZero)
{
    int32_t err = -1;
    const int32_t r = fn(&l.adr, t.epc.data(), mem, ptr, static_cast<uint8_t>(d.size()), d.data(), pwd.data(), 0, 0, 0,
                         0, t.len(), &err, l.h);
    // err is folded in only when the result is 0xFC; any other result passes through unchanged.
    return r == 0xFC ? (0xFC00 | err) : r;
}

// The same folding for any call that reports the tag error through a pointer.
template <class F> int32_t withErr(F f)
{
    int32_t err = -1;
    const int32_t r = f(&err);
    return r == 0xFC ? (0xFC00 | err) : r;
}

// count receives the tag count. first receives the first EPC, taken from the buffer's leading
// length byte and the bytes after it. tid and tidLen are passed straight through, and the TID step
// sets them to 1 and 6.
int32_t inventoryCount(Linked &l, int32_t *count, std::string *first = nullptr, uint8_t tid = 0, uint8_t tidLen = 0)
{
    uint8_t buf[NORVEX_INVENTORY_BUF];
    // total stays -1 unless the call writes it, so first is filled only when the buffer holds at
    // least one entry.
    int32_t total = -1;
    *count = -1;
    const int32_t r = Inventory_G2(&l.adr, 0, tidLen, tid, buf, &total, count, l.h);
    if (first && total > 0)
        *first = hexOf(buf + 1, buf[0]);
    return r;
}

// Sets each reader parameter with an accepted and a refused value, reads accepted ones back
// through info or the report, and expects 0xFF for every refused one.
TEST_P(Api, ReaderParameters)
{
    uint8_t i[9] = {};
    uint8_t wm[12] = {};
    uint8_t t = 0;
    int32_t mode = -1;
    // Builds a step that re-reads the information and checks one byte, returning 0 or -1 so the
    // table can want 0.
    auto infoIs = [&](int idx, uint8_t v) {
        // idx and v are copied because the step runs after infoIs returns; i is shared by
        // reference.
        return [=, &i](Linked &l) { return info(l, i) == 0 && i[idx] == v ? 0 : -1; };
    };
    // The information step must come first, because the step after it only compares the bytes
    // already in i.
    run({
        {"information", [&](Linked &l) { return info(l, i); }, 0},
        {"version, type, protocols, range, power, scan",
         [&](Linked &) {
             // No new call here; it compares bytes 0 to 7 filled by the step before.
             return hexOf(i, 8)
                     == "031E0903"
                        "3E001E03"
                 ? 0
                 : -1;
         },
         0},
        {"power 20", [](Linked &l) { return SetPowerDbm(&l.adr, 20, l.h); }, 0},
        {"power read back", infoIs(6, 20), 0},
        {"power 31", [](Linked &l) { return SetPowerDbm(&l.adr, 31, l.h); }, 0xFF},
        {"EU band 0..14",
         [](Linked &l) {
             // 0x4E is accepted and read back at index 4, while 0x4F in the next step is refused.
             uint8_t mx = 0x4E, mn = 0x00;
             return Writedfre(&l.adr, &mx, &mn, l.h);
         },
         0},
        {"range read back", infoIs(4, 0x4E), 0},
        {"EU channel 15",
         [](Linked &l) {
             uint8_t mx = 0x4F, mn = 0x00;
             return Writedfre(&l.adr, &mx, &mn, l.h);
         },
         0xFF},
        {"lowest above highest",
         [](Linked &l) {
             // The lowest value above the highest is refused.
             uint8_t mx = 0x02, mn = 0x05;
             return Writedfre(&l.adr, &mx, &mn, l.h);
         },
         0xFF},
        {"scan time 5",
         [](Linked &l) {
             uint8_t s = 5;
             return WriteScanTime(&l.adr, &s, l.h);
         },
         0},
        {"scan read back", infoIs(7, 5), 0},
        {"scan time 2",
         [](Linked &l) {
             uint8_t s = 2;
             return WriteScanTime(&l.adr, &s, l.h);
         },
         0xFF},
        {"address 05",
         [](Linked &l) {
             // WriteComAdr must also update l.adr, so every later step in this table addresses the
             // reader as 0x05.
             uint8_t a = 0x05;
             return WriteComAdr(&l.adr, &a, l.h) == 0 && l.adr == 0x05 ? 0 : -1;
         },
         0},
        {"another address gets no answer",
         [&](Linked &l) {
             uint8_t other = 0x07;
             // A command to address 7 must return 0x30. The 300 ms deadline set in start keeps
             // this wait short.
             return GetReaderInformation(&other, i, i + 2, i + 3, i + 4, i + 5, i + 6, i + 7, l.h);
         },
         0x30},
        {"address FF is refused",
         [](Linked &l) {
             // 0xFF is refused as a new address.
             uint8_t a = 0xFF;
             return WriteComAdr(&l.adr, &a, l.h);
         },
         0xFF},
        {"rate code 3 is refused",
         [](Linked &l) {
             // Rate code 3 is refused, while open uses 5.
             uint8_t b = 3;
             return Writebaud(&l.adr, &b, l.h);
         },
         0xFF},
        {"Wiegand 34 LSB", [](Linked &l) { return SetWGParameter(&l.adr, 3, 40, 12, 20, l.h); }, 0},
        {"Wiegand format 4", [](Linked &l) { return SetWGParameter(&l.adr, 4, 40, 12, 20, l.h); }, 0xFF},
        {"work-mode block",
         [](Linked &l) {
             // These six bytes come back at bytes 4 to 9 of the report checked below.
             const uint8_t b[6] = {0x00, 0x0F, 0x03, 0x1A, 0x04, 0x03};
             return SetWorkMode(&l.adr, b, l.h);
         },
         0},
        {"work mode 5",
         [](Linked &l) {
             // A first byte of 5 is refused.
             const uint8_t b[6] = {0x05, 0x00, 0x01, 0x02, 0x01, 0x00};
             return SetWorkMode(&l.adr, b, l.h);
         },
         0xFF},
        {"accuracy 4", [](Linked &l) { return SetAccuracy(&l.adr, 4, l.h); }, 0},
        {"accuracy 9", [](Linked &l) { return SetAccuracy(&l.adr, 9, l.h); }, 0xFF},
        {"offset 50", [](Linked &l) { return SetOffsetTime(&l.adr, 50, l.h); }, 0},
        {"offset 101", [](Linked &l) { return SetOffsetTime(&l.adr, 101, l.h); }, 0xFF},
        {"report", [&](Linked &l) { return report(l, wm); }, 0},
        {"report holds what was set",
         [&](Linked &) {
             // Traced from the table: 03 28 0C 14 are the Wiegand values 3, 40, 12, 20, then come
             // the six work-mode bytes, then 04 and 32 are accuracy 4 and offset 50. The refused
             // settings left no trace.
             return hexOf(wm, 12)
                     == "03280C14"
                        "000F031A0403"
                        "0432"
                 ? 0
                 : -1;
         },
         0},
        {"trigger time 10",
         [&](Linked &l) {
             t = 10;
             return SetTriggerTime(&l.adr, &t, l.h);
         },
         0},
        {"trigger time read",
         [&](Linked &l) {
             // 255 asks for the stored time; the step passes only if t comes back as the 10 set
             // before.
             t = 255;
             return SetTriggerTime(&l.adr, &t, l.h) == 0 && t == 10 ? 0 : -1;
         },
         0},
        {"relays both", [](Linked &l) { return SetRelay(&l.adr, 3, l.h); }, 0},
        {"relay bit 2", [](Linked &l) { return SetRelay(&l.adr, 4, l.h); }, 0xFF},
        {"relays in the reader",
         [](Linked &l) { return l.sim->command("state").find("relay=3") != std::string::npos ? 0 : -1; }, 0},
        {"hopping adaptive", [](Linked &l) { return SetFhssMode(&l.adr, 1, l.h); }, 0},
        {"hopping read", [&](Linked &l) { return GetFhssMode(&l.adr, &mode, l.h) == 0 && mode == 1 ? 0 : -1; }, 0},
        {"hopping 2", [](Linked &l) { return SetFhssMode(&l.adr, 2, l.h); }, 0xFF},
    });
}

// Runs against the field's four tags. Writes, locks, a kill, read protection and a new EPC change
// the field, so each step relies on those before it. For example, "erased" expects words 2 and 3
// from the block write.
TEST_P(Api, Gen2)
{
    // n and got carry results from one step to the next, which checks them.
    int32_t n = 0;
    std::string got;
    // An oversized read is refused with 0xFF. A read past user memory returns 0xFC with tag code
    // 03.
    run({
        {"inventory", [&](Linked &l) { return inventoryCount(l, &n, &got); }, 0x01},
        {"four tags, first EPC", [&](Linked &) { return n == 4 && got == "E20000000000000000000001" ? 0 : -1; }, 0},
        {"TID inventory", [&](Linked &l) { return inventoryCount(l, &n, &got, 1, 6); }, 0x01},
        {"TID of the first tag", [&](Linked &) { return got == "E28011052000740100000001" ? 0 : -1; }, 0},
        {"read EPC words", [&](Linked &l) { return read(l, T1, 1, 2, 6, &got); }, 0},
        {"EPC read back", [&](Linked &) { return got == "E20000000000000000000001" ? 0 : -1; }, 0},
        {"read 161 words", [&](Linked &l) { return read(l, T1, 3, 0, 161, &got); }, 0xFF},
        {"read past user memory", [&](Linked &l) { return read(l, T1, 3, 30, 4, &got); }, 0xFC},
        {"... overrun code", [&](Linked &) { return got == "err03" ? 0 : -1; }, 0},
        {"read unknown tag", [&](Linked &l) { return read(l, Tag{hex("0102")}, 1, 2, 1, &got); }, 0xFB},
        {"write user", [](Linked &l) { return write(l, WriteCard_G2, T1, 3, 0, hex("1234ABCD")); }, 0},
        {"user read back", [&](Linked &l) { return read(l, T1, 3, 0, 2, &got) == 0 && got == "1234ABCD" ? 0 : -1; }, 0},
        {"write locked TID", [](Linked &l) { return write(l, WriteCard_G2, T1, 2, 0, hex("0000")); }, 0xFC04},
        {"write odd length", [](Linked &l) { return write(l, WriteCard_G2, T1, 3, 0, hex("12")); }, 0xFF},
        {"write stored CRC", [](Linked &l) { return write(l, WriteCard_G2, T1, 1, 0, hex("0000")); }, 0xFC00},
        {"block write", [](Linked &l) { return write(l, WriteBlock_G2, T1, 3, 2, hex("55667788")); }, 0},
        {"block write unsupported", [](Linked &l) { return write(l, WriteBlock_G2, T3, 3, 0, hex("0000")); }, 0xFC0F},
        {"erase",
         [](Linked &l) {
             // Erases user words 0 and 1. They held 1234ABCD after the first write, and words 2
             // and 3 hold 55667788 from the block write, hence "0000000055667788".
             return withErr([&](int32_t *e) {
                 return EraseCard_G2(&l.adr, T1.epc.data(), 3, 0, 2, kZero.data(), 0, 0, 0, T1.len(), e, l.h);
             });
         },
         0},
        {"erased", [&](Linked &l) { return read(l, T1, 3, 0, 4, &got) == 0 && got == "0000000055667788" ? 0 : -1; }, 0},
        {"masked read (bytes 10-11 of the EPC)",
         [&](Linked &l) {
             uint8_t data[NORVEX_DATA_BUF];
             int32_t e = -1;
             // Only EPC bytes 10 and 11 (00 04) are compared, so T4 is selected although the other
             // selector bytes do not match its EPC.
             const Bytes sel = hex("FFFFFFFFFFFFFFFFFFFF0004");
             const int32_t r = ReadCard_G2(&l.adr, sel.data(), 1, 2, 6, kZero.data(), 10, 2, 1, data, 12, &e, l.h);
             // Six words read from bank 1 at word 2 are the 12 EPC bytes of T4.
             return r == 0 && hexOf(data, 12) == "E20000000000000000000004" ? 0 : -1;
         },
         0},
        {"power 10", [](Linked &l) { return SetPowerDbm(&l.adr, 10, l.h); }, 0},
        {"write without power", [](Linked &l) { return write(l, WriteCard_G2, T3, 3, 0, hex("0000")); }, 0xFC0B},
        {"power 30", [](Linked &l) { return SetPowerDbm(&l.adr, 30, l.h); }, 0},
        {"reserved bank needs the password", [&](Linked &l) { return read(l, T2, 0, 0, 4, &got); }, 0xFC},
        {"reserved bank with it",
         [&](Linked &l) { return read(l, T2, 0, 0, 4, &got, kPwd2) == 0 && got == "8765432112345678" ? 0 : -1; }, 0},
        {"lock with the wrong password",
         [](Linked &l) {
             // The zero password gives a plain 0x05, not a folded tag error.
             return withErr([&](int32_t *e) {
                 return SetCardProtect_G2(&l.adr, T2.epc.data(), 4, 3, kZero.data(), 0, 0, 0, T2.len(), e, l.h);
             });
         },
         0x05},
        {"lock user never writable",
         [](Linked &l) {
             // Per the step names, target 4 with value 3 makes user memory never writable. A later
             // value 0 then fails with tag code 04.
             return withErr([&](int32_t *e) {
                 return SetCardProtect_G2(&l.adr, T2.epc.data(), 4, 3, kPwd2.data(), 0, 0, 0, T2.len(), e, l.h);
             });
         },
         0},
        {"write locked user", [](Linked &l) { return write(l, WriteCard_G2, T2, 3, 0, hex("0000"), kPwd2); }, 0xFC04},
        {"unlock a permanent lock",
         [](Linked &l) {
             return withErr([&](int32_t *e) {
                 return SetCardProtect_G2(&l.adr, T2.epc.data(), 4, 0, kPwd2.data(), 0, 0, 0, T2.len(), e, l.h);
             });
         },
         0xFC04},
        {"lock target 5",
         [](Linked &l) {
             return withErr([&](int32_t *e) {
                 // Target 5 is refused.
                 return SetCardProtect_G2(&l.adr, T2.epc.data(), 5, 0, kPwd2.data(), 0, 0, 0, T2.len(), e, l.h);
             });
         },
         0xFF},
        {"kill with zero password",
         [](Linked &l) {
             // T2 is killed with kKill2 after the zero and wrong passwords give 0x0A and 0x09. The
             // next inventory then returns 1 and finds 3 tags.
             return withErr([&](int32_t *e) {
                 return DestroyCard_G2(&l.adr, T2.epc.data(), kZero.data(), 0, 0, 0, T2.len(), e, l.h);
             });
         },
         0x0A},
        {"kill with the wrong password",
         [](Linked &l) {
             return withErr([&](int32_t *e) {
                 return DestroyCard_G2(&l.adr, T2.epc.data(), kPwd2.data(), 0, 0, 0, T2.len(), e, l.h);
             });
         },
         0x09},
        {"kill",
         [](Linked &l) {
             return withErr([&](int32_t *e) {
                 return DestroyCard_G2(&l.adr, T2.epc.data(), kKill2.data(), 0, 0, 0, T2.len(), e, l.h);
             });
         },
         0},
        {"killed tag is gone", [&](Linked &l) { return inventoryCount(l, &n) == 1 && n == 3 ? 0 : -1; }, 0},
        {"read protect, zero password",
         [](Linked &l) {
             // The zero password gives 0x0C, and T3 without this feature gives 0x0B; only kPwd4 on
             // T4 succeeds.
             return withErr([&](int32_t *e) {
                 return SetReadProtect_G2(&l.adr, T4.epc.data(), kZero.data(), 0, 0, 0, T4.len(), e, l.h);
             });
         },
         0x0C},
        {"read protect, tag without it",
         [](Linked &l) {
             return withErr([&](int32_t *e) {
                 return SetReadProtect_G2(&l.adr, T3.epc.data(), kPwd4.data(), 0, 0, 0, T3.len(), e, l.h);
             });
         },
         0x0B},
        {"read protect",
         [](Linked &l) {
             return withErr([&](int32_t *e) {
                 // Once protected, T4 answers a read like an unknown tag, with 0xFB.
                 return SetReadProtect_G2(&l.adr, T4.epc.data(), kPwd4.data(), 0, 0, 0, T4.len(), e, l.h);
             });
         },
         0},
        {"protected tag is hidden", [&](Linked &l) { return read(l, T4, 1, 2, 6, &got); }, 0xFB},
        {"detect protection",
         [](Linked &l) {
             // p starts at 9, so a 1 afterwards must have been written by the call.
             uint8_t p = 9;
             return withErr([&](int32_t *e) { return CheckReadProtected_G2(&l.adr, &p, e, l.h); }) == 0 && p == 1 ? 0
                                                                                                                  : -1;
         },
         0},
        {"remove protection",
         [](Linked &l) {
             return withErr([&](int32_t *e) { return RemoveReadProtect_G2(&l.adr, kPwd4.data(), e, l.h); });
         },
         0},
        {"remove when none is protected",
         [](Linked &l) {
             // Removal succeeded just before, so nothing is protected and the call returns 0x0E.
             return withErr([&](int32_t *e) { return RemoveReadProtect_G2(&l.adr, kPwd4.data(), e, l.h); });
         },
         0x0E},
        {"protect without EPC, wrong password",
         [](Linked &l) {
             return withErr([&](int32_t *e) { return SetMultiReadProtect_G2(&l.adr, kPwd4.data(), e, l.h); });
         },
         0x05},
        {"protect without EPC, zero password",
         [](Linked &l) {
             // Without an EPC the password still decides: kPwd4 gives 0x05 and zero gives 0x0C.
             return withErr([&](int32_t *e) { return SetMultiReadProtect_G2(&l.adr, kZero.data(), e, l.h); });
         },
         0x0C},
        {"no alarm", [](Linked &l) { return withErr([&](int32_t *e) { return CheckEASAlarm_G2(&l.adr, e, l.h); }); },
         0xFB},
        {"set alarm",
         [](Linked &l) {
             // Value 1 sets the alarm, after which CheckEASAlarm_G2 returns 0 instead of 0xFB.
             return withErr([&](int32_t *e) {
                 return SetEASAlarm_G2(&l.adr, T4.epc.data(), kPwd4.data(), 0, 0, 0, 1, T4.len(), e, l.h);
             });
         },
         0},
        {"alarm", [](Linked &l) { return withErr([&](int32_t *e) { return CheckEASAlarm_G2(&l.adr, e, l.h); }); }, 0},
        {"alarm with zero password",
         [](Linked &l) {
             return withErr([&](int32_t *e) {
                 return SetEASAlarm_G2(&l.adr, T4.epc.data(), kZero.data(), 0, 0, 0, 0, T4.len(), e, l.h);
             });
         },
         0x19},
        {"lock user block 2-3",
         [](Linked &l) {
             // Locking at word 2 blocks writes to word 3 but not word 4. An odd word such as 3 is
             // refused with tag code 03.
             return withErr([&](int32_t *e) {
                 return LockUserBlock_G2(&l.adr, T4.epc.data(), kPwd4.data(), 0, 0, 0, 2, T4.len(), e, l.h);
             });
         },
         0},
        {"write the locked block", [](Linked &l) { return write(l, WriteCard_G2, T4, 3, 3, hex("0000"), kPwd4); },
         0xFC04},
        {"write beside it", [](Linked &l) { return write(l, WriteCard_G2, T4, 3, 4, hex("0000"), kPwd4); }, 0},
        {"lock an odd word",
         [](Linked &l) {
             return withErr([&](int32_t *e) {
                 return LockUserBlock_G2(&l.adr, T4.epc.data(), kPwd4.data(), 0, 0, 0, 3, T4.len(), e, l.h);
             });
         },
         0xFC03},
        {"write EPC",
         [](Linked &l) {
             // No tag is selected. The new 4-byte EPC is then the first one the inventory reports,
             // and a 3-byte EPC is refused.
             const Bytes e = hex("11223344");
             return withErr([&](int32_t *err) { return WriteEPC_G2(&l.adr, kZero.data(), e.data(), 4, err, l.h); });
         },
         0},
        {"new EPC is seen", [&](Linked &l) { return inventoryCount(l, &n, &got) == 1 && got == "11223344" ? 0 : -1; },
         0},
        {"write EPC of odd length",
         [](Linked &l) {
             const Bytes e = hex("112233");
             return withErr([&](int32_t *err) { return WriteEPC_G2(&l.adr, kZero.data(), e.data(), 3, err, l.h); });
         },
         0xFF},
    });
}

// Inventories ISO 18000-6B tags and checks each compare condition, then reads, writes and locks
// bytes of id1.
TEST_P(Api, Iso6B)
{
    const Bytes id1 = hex("E004010000000001"), id2 = hex("E004010000000002"), none = hex("0102030405060708");
    uint8_t buf[NORVEX_INVENTORY_BUF];
    int32_t n = -1;
    // [=] copies d, so each step keeps its own bytes after cond returns; buf and n are shared with
    // the checking steps.
    auto cond = [&](uint8_t c, uint8_t mask, const Bytes &d) {
        return [=, &buf, &n](Linked &l) { return inventory2_6B(&l.adr, c, 0, mask, d.data(), buf, &n, l.h); };
    };
    // Folds a 0xFC tag error like withErr and leaves got empty on failure.
    auto read6 = [](const Bytes &id, uint8_t at, uint8_t len, std::string *got) {
        return [=](Linked &l) {
            uint8_t d[NORVEX_DATA_BUF];
            int32_t e = -1;
            const int32_t r = ReadCard_6B(&l.adr, id.data(), at, len, d, &e, l.h);
            *got = r == 0 ? hexOf(d, len) : "";
            return r == 0xFC ? (0xFC00 | e) : r;
        };
    };
    // A success that wrote a different number of bytes than asked becomes -1.
    auto write6 = [](const Bytes &id, uint8_t at, const Bytes &d) {
        return [=](Linked &l) {
            int32_t written = -1;
            const int32_t r = withErr([&](int32_t *e) {
                return WriteCard_6B(&l.adr, id.data(), at, d.data(), static_cast<uint8_t>(d.size()), &written, e, l.h);
            });
            return r == 0 && written != static_cast<int32_t>(d.size()) ? -1 : r;
        };
    };
    auto lock6 = [](const Bytes &id, uint8_t at) {
        return
            [=](Linked &l) { return withErr([&](int32_t *e) { return LockByte_6B(&l.adr, id.data(), at, e, l.h); }); };
    };
    // s starts at 9 so the compared status must come from the call.
    auto locked6 = [](const Bytes &id, uint8_t at, uint8_t want) {
        return [=](Linked &l) {
            uint8_t s = 9;
            const int32_t r = withErr([&](int32_t *e) { return CheckLock_6B(&l.adr, id.data(), at, &s, e, l.h); });
            return r == 0 && s != want ? -1 : r;
        };
    };
    std::string got;
    // A found tag gives 0x15 and none gives 0xFB. Writing 2 bytes at 19 covers byte 20, which is
    // locked in the field, so it returns 0x10. Locking byte 30 twice gives 0x12.
    run({
        {"inventory one",
         [&](Linked &l) { return Inventory_6B(&l.adr, buf, l.h) == 0 && hexOf(buf, 8) == "E004010000000001" ? 0 : -1; },
         0},
        {"equal to id2", cond(0, 0xFF, id2), 0x15},
        {"... finds id2", [&](Linked &) { return n == 1 && hexOf(buf, 8) == "E004010000000002" ? 0 : -1; }, 0},
        {"unequal to id2", cond(1, 0xFF, id2), 0x15},
        {"... finds id1", [&](Linked &) { return n == 1 && hexOf(buf, 8) == "E004010000000001" ? 0 : -1; }, 0},
        {"greater than id1", cond(2, 0xFF, id1), 0x15},
        {"less than id2, first 7 bytes only", cond(3, 0xFE, id2), 0xFB},
        {"... none", [&](Linked &) { return n == 0 ? 0 : -1; }, 0},
        {"condition 4", cond(4, 0xFF, id1), 0xFF},
        {"read", read6(id1, 8, 4, &got), 0},
        {"... pattern memory", [&](Linked &) { return got == "08090A0B" ? 0 : -1; }, 0},
        {"read past memory", read6(id1, 220, 8, &got), 0xFC03},
        {"read unknown tag", read6(none, 8, 4, &got), 0xFB},
        {"write", write6(id1, 10, hex("AABB")), 0},
        {"... read back", [&](Linked &l) { return read6(id1, 10, 2, &got)(l) == 0 && got == "AABB" ? 0 : -1; }, 0},
        {"write over locked byte 20", write6(id1, 19, hex("0000")), 0x10},
        {"write the ID", write6(id1, 0, hex("0000")), 0x10},
        {"lock byte 30", lock6(id1, 30), 0},
        {"lock it again", lock6(id1, 30), 0x12},
        {"lock past memory", lock6(id1, 224), 0x11},
        {"byte 30 locked", locked6(id1, 30, 1), 0},
        {"byte 31 unlocked", locked6(id1, 31, 0), 0},
        {"check past memory", locked6(id1, 240, 0), 0xFF},
    });
}

// Damages two E0 reports, switches the reader to reading by itself, then polls for at least six
// reports. Every chunk must parse as whole E0 frames only, so the damaged reports must not reach
// the caller.
TEST_P(Api, ActiveModeReportsArriveUnaskedAndDamagedOnesAreDropped)
{
    // rfind("ok", 0) == 0 checks that the simulator's reply starts with "ok".
    ASSERT_EQ(link.sim->command("fault badcrc cmd=E0 count=2").rfind("ok", 0), 0u);
    const uint8_t active[6] = {0x01, 0x02, 0x01, 0x02, 0x06, 0x00}; // active, serial out, EPC bank from word 2
    ASSERT_EQ(SetWorkMode(&link.adr, active, link.h), 0);
    int32_t n = 0;
    EXPECT_EQ(inventoryCount(link, &n), 0xEE) << "tag commands wait while the reader reads by itself";
    std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF);
    int frames = 0;
    // The 500-poll limit ends the loop if reports stop arriving.
    for (int i = 0; i < 500 && frames < 6; ++i) {
        int32_t len = -1;
        ASSERT_EQ(ReadActiveModeData(buf.data(), &len, link.h), 0);
        // Whatever comes back is whole, good reports and nothing else.
        size_t at = 0;
        while (at < static_cast<size_t>(len)) {
            norvex::Frame f;
            // Any result other than a whole frame, such as a partial or damaged one, fails at the
            // byte offset shown; r.used moves to the next frame.
            const auto r = norvex::parse(buf.data() + at, static_cast<size_t>(len) - at, &f);
            ASSERT_EQ(r.kind, norvex::Parse::Frame) << "at byte " << at;
            EXPECT_EQ(f.cmd, 0xE0);
            // at throws if the payload is shorter than three bytes.
            EXPECT_EQ(f.payload.at(2), 12) << "12 bytes of EPC per report";
            at += r.used;
            ++frames;
        }
    }
    EXPECT_GE(frames, 6);
    // Mode byte 0 switches the reader back from the active mode set above.
    const uint8_t answer[6] = {0x00, 0x02, 0x01, 0x02, 0x01, 0x00};
    EXPECT_EQ(SetWorkMode(&link.adr, answer, link.h), 0) << "commands still work amid reports";
}

// Runs every Api test twice, over TCP and over the pseudo-terminal.
INSTANTIATE_TEST_SUITE_P(Both, Api, testing::Values(Via::Tcp, Via::Pty), viaName);

} // namespace
