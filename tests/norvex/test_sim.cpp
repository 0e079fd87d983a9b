// The simulator's reader model, driven in-process.
#include "linked.h"
#include "protocol.h"
#include "reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

using namespace readersim;
using norvex::Bytes;
using norvex::Frame;
namespace cmd = norvex::cmd;

namespace {

// Builds a request to address 0xFF with the given arguments as payload.
Frame req(uint8_t cmd, Bytes args = {})
{
    Frame f;
    f.adr = 0xFF;
    f.cmd = cmd;
    f.payload = std::move(args);
    return f;
}

// Returns the answer's first payload byte, its status. Returns 0xAA when the reader gave no
// answer.
uint8_t status(const std::optional<Frame> &f) { return f ? f->payload.at(0) : 0xAA; }

// For each of 63 channels, the lowest and highest channel are set to the same value and 30
// inventories are run. Each run counts the rounds that return InventoryDone. With the tag centred
// at 915 MHz and width 5, counts should peak near channel 31 and fall to almost none at channels 0
// and 62.
TEST(SimReader, FrequencyAnalysisShowsTheAntennaCurve)
{
    Scenario s = parseScenario("gen2 epc=E20000000000000000000001 center=915 width=5 peak=1\n");
    Reader r(s, 3);
    std::vector<int> counts;
    for (uint8_t ch = 0; ch < 63; ++ch) {
        ASSERT_EQ(status(r.handle(req(norvex::cmd::WriteFreq, {ch, ch}))), 0);
        int k = 0;
        for (int i = 0; i < 30; ++i)
            k += status(r.handle(req(norvex::cmd::InventoryG2, {0, 0, 0}))) == norvex::status::InventoryDone;
        counts.push_back(k);
    }
    // Channel 31 is 915.0 MHz in the user band.
    const auto peak = std::max_element(counts.begin(), counts.end()) - counts.begin();
    // A tolerance of 3 channels allows for random answers near the peak.
    EXPECT_NEAR(peak, 31, 3);
    EXPECT_GE(counts[31], 27);
    EXPECT_LE(counts[0], 2);
    EXPECT_LE(counts[62], 2);
    EXPECT_GT(counts[28], counts[20]) << "rises towards the centre";
    EXPECT_GT(counts[34], counts[42]) << "and falls after it";
}

// Two readers with the same seed must give identical payloads over 50 inventories. The -> assumes
// every inventory is answered.
TEST(SimReader, SameSeedSameAnswers)
{
    auto run = [](uint32_t seed) {
        Reader r(defaultScenario(), seed);
        std::vector<Bytes> out;
        for (int i = 0; i < 50; ++i)
            out.push_back(r.handle(req(norvex::cmd::InventoryG2, {0, 0, 0}))->payload);
        return out;
    };
    EXPECT_EQ(run(11), run(11));
}

// With a 2 s filter, the tag is reported at 0 ms, held back at 1500 ms and reported again at 2100
// ms. In trigger mode no round runs until trigger(3000). At 3200 ms the tag is reported again.
TEST(SimReader, FilteringTimeHoldsBackRepeatsOfATag)
{
    Reader r(parseScenario("gen2 epc=E20000000000000000000001 width=1000 peak=1\n"), 1);
    ASSERT_EQ(status(r.handle(req(norvex::cmd::SetWorkMode, {1, 0x02, 1, 2, 6, 2}))), 0); // filter 2 s
    EXPECT_EQ(r.activeRound(0).size(), 1u);
    EXPECT_EQ(r.activeRound(1500).size(), 0u);
    EXPECT_EQ(r.activeRound(2100).size(), 1u);
    ASSERT_EQ(status(r.handle(req(norvex::cmd::SetWorkMode, {2, 0x02, 1, 2, 6, 0}))), 0); // trigger (low)
    EXPECT_EQ(r.activeRound(3000).size(), 0u) << "waits for its trigger";
    r.trigger(3000);
    EXPECT_EQ(r.activeRound(3200).size(), 1u);
}

// The reader ignores address 0x42 (empty optional) and answers 0x00. Requests to 0xFF get status
// answers: an unknown command gets IllegalCommand, and SetPower with the wrong number of argument
// bytes gets BadCommandLength.
TEST(SimReader, AnswersOnlyItsAddress)
{
    Reader r(defaultScenario(), 1);
    Frame f = req(norvex::cmd::GetInfo);
    f.adr = 0x42;
    EXPECT_FALSE(r.handle(f));
    f.adr = 0x00;
    EXPECT_TRUE(r.handle(f));
    EXPECT_EQ(status(r.handle(req(0x99))), norvex::status::IllegalCommand);
    EXPECT_EQ(status(r.handle(req(norvex::cmd::SetPower, {1, 2}))), norvex::status::BadCommandLength);
}

TEST(Scenario, ReadsItsKeysAndRefusesMistakes)
{
    const Scenario s = parseScenario("reader adr=0A version=03.21 band=4 minch=2 maxch=9 baud=6 savefail=1\n"
                                     "gen2 epc=E2000001 access=01020304 locks=00230 killed=1 # a comment\n"
                                     "iso6b id=E004010000000009 mem=CAFE locked=0-7,12\n");
    // "03.21" gives version[1] == 21, read as decimal. bandOf recovers band 4 from the stored
    // frequency limits. mem=CAFE lands at byte 8. "0-7,12" locks byte 12 but not byte 11.
    EXPECT_EQ(s.reader.adr, 0x0A);
    EXPECT_EQ(s.reader.version[1], 21);
    EXPECT_EQ(norvex::bandOf(s.reader.maxfre, s.reader.minfre), 4);
    EXPECT_EQ(s.reader.baud, 6);
    ASSERT_EQ(s.gen2.size(), 1u);
    EXPECT_EQ(s.gen2[0].accessPassword(), 0x01020304u);
    EXPECT_EQ(s.gen2[0].epc(), (Bytes{0xE2, 0x00, 0x00, 0x01}));
    EXPECT_EQ(s.gen2[0].lock[2], 2);
    EXPECT_TRUE(s.gen2[0].killed);
    ASSERT_EQ(s.iso6b.size(), 1u);
    EXPECT_EQ(s.iso6b[0].mem[8], 0xCA);
    EXPECT_TRUE(s.iso6b[0].locked[12]);
    EXPECT_FALSE(s.iso6b[0].locked[11]);

    // Each line must throw runtime_error: a Gen-2 tag without epc, an odd number of hex digits, an
    // unknown key, a short 6B id, a key without a value, an unknown line kind, and an access
    // password of two bytes.
    for (const char *bad : {"gen2 tid=00", "gen2 epc=E2000", "gen2 epc=E200 colour=red", "iso6b id=E004",
                            "reader power", "tag epc=00", "gen2 epc=E200 access=0102"})
        EXPECT_THROW(parseScenario(bad), std::runtime_error) << bad;
    EXPECT_NO_THROW(loadScenario(EXAMPLE_SCENARIO));
}

// Takes a by value, appends b and returns the joined copy.
Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads pairs of hex digits, so "E200" gives {0xE2, 0x00}. A trailing odd digit is dropped by the
// i + 1 < size bound.
Bytes unhex(const std::string &s)
{
    Bytes b;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        b.push_back(static_cast<uint8_t>(std::stoul(s.substr(i, 2), nullptr, 16)));
    return b;
}

// Tag selector by EPC, no mask.
Bytes sel(const Bytes &epc) { return Bytes{static_cast<uint8_t>(epc.size())} + epc + Bytes{0, 0, 0}; }

// Renders every tag of both kinds, one per line, so a whole scenario can be compared before and
// after a command.
std::string everyTag(const Scenario &s)
{
    std::string all;
    for (size_t i = 0; i < s.gen2.size(); ++i)
        all += describe(s.gen2[i], i) + "\n";
    for (size_t i = 0; i < s.iso6b.size(); ++i)
        all += describe(s.iso6b[i], i) + "\n";
    return all;
}

// Every operation that needs a tag, against one Gen-2 and one 6B tag that are
// in the field, out of it, or in it but too far off the reader's channels.
TEST(SimReader, TagOperationsReachOnlyTagsInTheField)
{
    const Bytes epc = unhex("E20000000000000000000001"), id = unhex("E004010000000001");
    const Bytes pwd = unhex("12345678"), kill = unhex("11223344"), zero(4, 0);
    struct Case {
        const char *what;
        const char *keys; // more keys for the Gen-2 tag
        uint8_t cmd;
        Bytes args;
        uint8_t in, far;
    };
    const Case cases[] = {
        {"read", "", cmd::ReadG2, sel(epc) + Bytes{1, 2, 6} + zero, 0x00, 0xFA},
        {"write", "", cmd::WriteG2, sel(epc) + Bytes{3, 0, 2, 0xAB, 0xCD} + zero, 0x00, 0xFA},
        {"block write", "", cmd::WriteBlockG2, sel(epc) + Bytes{3, 0, 2, 0xAB, 0xCD} + zero, 0x00, 0xFA},
        {"erase", "", cmd::EraseG2, sel(epc) + Bytes{3, 0, 1} + zero, 0x00, 0xFA},
        {"lock", "", cmd::LockG2, sel(epc) + Bytes{4, 2} + pwd, 0x00, 0xFA},
        {"kill", "", cmd::KillG2, sel(epc) + kill, 0x00, 0xFA},
        {"write EPC", "", cmd::WriteEpcG2, pwd + Bytes{2, 0x11, 0x22}, 0x00, 0xFB},
        {"read protect", "", cmd::SetReadProtectG2, sel(epc) + pwd, 0x00, 0xFA},
        {"read protect without EPC", "", cmd::SetMultiReadProtectG2, pwd, 0x00, 0xFB},
        {"... every tag protected already", "protected=1", cmd::SetMultiReadProtectG2, pwd, 0x0D, 0xFB},
        {"remove protection", "protected=1", cmd::RemoveReadProtectG2, pwd, 0x00, 0xFB},
        {"... none protected", "", cmd::RemoveReadProtectG2, pwd, 0x0E, 0xFB},
        {"check protection", "", cmd::CheckReadProtectedG2, {}, 0x00, 0xFB},
        {"set EAS", "", cmd::SetEasG2, sel(epc) + pwd + Bytes{1}, 0x00, 0xFA},
        {"EAS alarm", "eas=1", cmd::CheckEasG2, {}, 0x00, 0xFB},
        {"... from a read-protected tag", "eas=1 protected=1", cmd::CheckEasG2, {}, 0x00, 0xFB},
        {"... none armed", "", cmd::CheckEasG2, {}, 0xFB, 0xFB},
        {"lock user block", "", cmd::LockUserBlockG2, sel(epc) + pwd + Bytes{2}, 0x00, 0xFA},
        {"6B inventory", "", cmd::Inventory6B, {}, 0x00, 0xFB},
        {"6B inventory by condition", "", cmd::InventoryCond6B, Bytes{0, 0, 0} + Bytes(8, 0), 0x15, 0xFB},
        {"6B read", "", cmd::Read6B, id + Bytes{8, 4}, 0x00, 0xFA},
        {"6B write", "", cmd::Write6B, id + Bytes{10, 2, 0xAA, 0xBB}, 0x00, 0xFA},
        {"6B lock", "", cmd::Lock6B, id + Bytes{30}, 0x00, 0xFA},
        {"6B check lock", "", cmd::CheckLock6B, id + Bytes{30}, 0x00, 0xFA},
    };
    auto field = [](const std::string &keys, const char *place) {
        return parseScenario("gen2 epc=E20000000000000000000001 access=12345678 kill=11223344 width=1000 peak=1 " + keys
                             + " " + place + "\niso6b id=E004010000000001 width=1000 peak=1 " + place + "\n");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Reader in(field(c.keys, ""), 1), out(field(c.keys, "infield=0"), 1),
            far(field(c.keys, "center=100 width=1"), 1);
        EXPECT_EQ(status(in.handle(req(c.cmd, c.args))), c.in);
        EXPECT_EQ(status(far.handle(req(c.cmd, c.args))), c.far);
        // The out-of-field state is captured first, so any change the command makes to a tag
        // outside the field fails the check.
        const std::string before = everyTag(out.scenario());
        EXPECT_EQ(status(out.handle(req(c.cmd, c.args))), norvex::status::NoTag);
        EXPECT_EQ(everyTag(out.scenario()), before) << "a tag out of the field is left as it was";
    }
}

// Formats i in uppercase hex, zero-padded to digits, after the prefix. numbered("E200", 20, 10)
// gives "E200" followed by 19 zeros and "A": 24 hex digits, a 12-byte EPC.
std::string numbered(const char *prefix, size_t digits, size_t i)
{
    char n[32];
    std::snprintf(n, sizeof n, "%0*zX", static_cast<int>(digits), i);
    return prefix + std::string(n);
}

// n Gen-2 and n 6B tags that always answer.
Scenario crowd(const std::string &readerKeys, const std::string &tagKeys, size_t n)
{
    // width=1000 peak=1 puts every tag on every channel, so each answers every round.
    std::string text = "reader " + readerKeys + "\n";
    for (size_t i = 0; i < n; ++i)
        text += "gen2 epc=" + numbered("E200", 20, i) + " width=1000 peak=1 " + tagKeys + "\n"
            + "iso6b id=" + numbered("E004", 12, i) + " width=1000 peak=1 " + tagKeys + "\n";
    return parseScenario(text);
}

// Status and records of one inventory of each kind: the count, and the
// EPCs/IDs in the order given.
struct Inventory {
    uint8_t st;
    std::vector<Bytes> tags;
};

// The payload is parsed as a status byte, then a little-endian 16-bit count, then records of one
// length byte followed by that many EPC bytes. For example {01, 02 00, 02 AA BB, 01 CC} holds two
// tags. The at == size check shows the count matches the records exactly.
Inventory gen2Inventory(Reader &r)
{
    const Bytes p = r.handle(req(cmd::InventoryG2, {0, 0, 0}))->payload;
    Inventory inv{p.at(0), {}};
    const size_t count = p.at(1) | (p.at(2) << 8);
    size_t at = 3;
    for (size_t i = 0; i < count; ++i, at += 1 + p.at(at))
        inv.tags.emplace_back(p.begin() + static_cast<long>(at) + 1, p.begin() + static_cast<long>(at) + 1 + p.at(at));
    EXPECT_EQ(at, p.size()) << "the count says how many records follow";
    EXPECT_LE(at - 3, size_t(NORVEX_INVENTORY_BUF));
    return inv;
}

// Conditional 6B answers carry fixed 8-byte IDs with no length bytes. The loop bound keeps a wrong
// count from reading past the payload, and the EXPECT above reports the mismatch.
Inventory condInventory(Reader &r)
{
    const Bytes p = r.handle(req(cmd::InventoryCond6B, Bytes{0, 0, 0} + Bytes(8, 0)))->payload;
    Inventory inv{p.at(0), {}};
    const size_t count = p.at(1) | (p.at(2) << 8);
    EXPECT_EQ(p.size(), 3 + 8 * count);
    for (size_t i = 0; i < count && 3 + 8 * i + 8 <= p.size(); ++i)
        inv.tags.emplace_back(p.begin() + static_cast<long>(3 + 8 * i), p.begin() + static_cast<long>(3 + 8 * i + 8));
    return inv;
}

TEST(SimReader, InventoryStatusesFollowTheReadersLimits)
{
    struct Case {
        const char *readerKeys, *tagKeys;
        size_t tags;
        uint8_t gen2;
        size_t gen2Count;
        uint8_t cond;
        size_t condCount;
    };
    // Each 6B status is its Gen-2 status plus 0x14 (0x01 and 0x15, 0x03 and 0x17). When both
    // limits apply, buffer wins. With 700 tags one answer holds 384 Gen-2 records of 13 bytes
    // (4992) or 625 IDs of 8 bytes (5000).
    const Case cases[] = {
        {"", "", 4, 0x01, 4, 0x15, 4},
        {"peranswer=3", "", 4, 0x03, 3, 0x17, 3},
        {"buffer=2", "", 4, 0x04, 2, 0x18, 2},
        {"buffer=4", "", 4, 0x01, 4, 0x15, 4},
        {"readrate=1 scan=3", "", 4, 0x02, 3, 0x16, 3},
        {"readrate=1 scan=3 buffer=2", "", 4, 0x04, 2, 0x18, 2},
        {"buffer=2 peranswer=1", "", 4, 0x03, 1, 0x17, 1},
        {"", "infield=0", 4, 0xFB, 0, 0xFB, 0},
        // One answer's room: 384 records of 13 bytes, 625 IDs.
        {"", "", 700, 0x03, 384, 0x17, 625},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.readerKeys) + " / " + c.tagKeys + " / " + std::to_string(c.tags));
        Reader r(crowd(c.readerKeys, c.tagKeys, c.tags), 1);
        const Inventory g = gen2Inventory(r), b = condInventory(r);
        EXPECT_EQ(g.st, c.gen2);
        EXPECT_EQ(g.tags.size(), c.gen2Count);
        EXPECT_EQ(b.st, c.cond);
        EXPECT_EQ(b.tags.size(), c.condCount);
    }
}

TEST(SimReader, ACutShortInventoryGoesOnWhereItStopped)
{
    // With peranswer=3 and four tags, each answer holds three. The second must start with the tag
    // the first left out, and the two together cover all four.
    Reader r(crowd("peranswer=3", "", 4), 1);
    for (auto inventory : {gen2Inventory, condInventory}) {
        const Inventory first = inventory(r), second = inventory(r);
        ASSERT_EQ(first.tags.size(), 3u);
        ASSERT_EQ(second.tags.size(), 3u);
        EXPECT_NE(second.tags[0], first.tags[0]) << "the tag left out comes first";
        std::set<Bytes> seen(first.tags.begin(), first.tags.end());
        seen.insert(second.tags.begin(), second.tags.end());
        EXPECT_EQ(seen.size(), 4u);
    }
}

// writestop=2 stops the 4-byte write at address 10 after two bytes. The reply {0x00, 2} is the
// status and the count written. Bytes 12 and 13 keep their earlier values, which here equal their
// addresses. Setting the stop to 0 lets all four through.
TEST(SimReader, AWeakTagStopsAWritePartWay)
{
    Scenario s = parseScenario("iso6b id=E004010000000001 width=1000 peak=1 writestop=2\n");
    Reader r(s, 1);
    const Bytes id = unhex("E004010000000001");
    const Bytes write = id + Bytes{10, 4, 0xA1, 0xA2, 0xA3, 0xA4};
    EXPECT_EQ(r.handle(req(cmd::Write6B, write))->payload, (Bytes{0x00, 2})) << "done, 2 bytes written";
    const auto &mem = r.scenario().iso6b[0].mem;
    EXPECT_EQ(Bytes(mem.begin() + 10, mem.begin() + 14), (Bytes{0xA1, 0xA2, 12, 13})) << "the rest as it was";
    fieldCommand(r.scenario(), "writestop 6b #0 0");
    EXPECT_EQ(r.handle(req(cmd::Write6B, write))->payload, (Bytes{0x00, 4}));
}

// Two tags of a roll share an EPC; the first one's Write EPC stops after the
// PC word and two EPC words, until the stop is taken away.
TEST(SimReader, AGen2WriteStopsPartWay)
{
    Scenario s = parseScenario("gen2 epc=111111111111111111111111 tid=E2801100000000000000AAAA\n"
                               "gen2 epc=111111111111111111111111 tid=E2801100000000000000BBBB infield=0\n");
    Reader r(s, 1);
    // A stop of 3 words covers the PC word and two EPC words, so only "3074257B", the first four
    // EPC bytes, is replaced. The stop persists, so the second try fails too.
    EXPECT_EQ(fieldCommand(r.scenario(), "writestop gen2 #0 3")[0], "ok writestop gen2 0 3");
    const Bytes epc = unhex("3074257BF7194E4000001A85");
    const Bytes write = Bytes{0, 0, 0, 0, 12} + epc;
    EXPECT_NE(status(r.handle(req(cmd::WriteEpcG2, write))), norvex::status::Ok);
    EXPECT_EQ(r.scenario().gen2[0].epc(), unhex("3074257B1111111111111111")) << "new head, old tail";
    EXPECT_NE(status(r.handle(req(cmd::WriteEpcG2, write))), norvex::status::Ok) << "and again";
    fieldCommand(r.scenario(), "writestop gen2 #0 0");
    EXPECT_EQ(status(r.handle(req(cmd::WriteEpcG2, write))), norvex::status::Ok);
    EXPECT_EQ(r.scenario().gen2[0].epc(), epc);
    // The second tag shares the EPC but is out of the field, so no write reaches it.
    EXPECT_EQ(r.scenario().gen2[1].epc(), unhex("111111111111111111111111"));
    EXPECT_TRUE(r.scenario().gen2[0].inField) << "no conveyor: it stays";
}

// On a conveyor the written tag moves on at the next inventory, and the next comes in.
TEST(SimReader, AConveyorBringsTheNextTagAfterAWrite)
{
    Reader r(parseScenario("reader conveyor=1\n"
                           "gen2 epc=1111 tid=E280AAAA width=1000 peak=1\n"
                           "gen2 epc=1111 tid=E280BBBB width=1000 peak=1 infield=0\n"),
             1);
    // Inventory with these arguments returns TIDs. An answer is status 0x01, count 1, then length
    // 4 and the TID bytes. The first tag stays until a Write EPC succeeds; the conveyor then moves
    // it out and brings the second tag in.
    const auto tids = [&] { return r.handle(req(cmd::InventoryG2, {0, 2, 1}))->payload; };
    EXPECT_EQ(tids(), (Bytes{0x01, 1, 0, 4, 0xE2, 0x80, 0xAA, 0xAA}));
    EXPECT_EQ(tids(), (Bytes{0x01, 1, 0, 4, 0xE2, 0x80, 0xAA, 0xAA})) << "not written: it stays";
    EXPECT_EQ(status(r.handle(req(cmd::WriteEpcG2, Bytes{0, 0, 0, 0, 2, 0x22, 0x22}))), norvex::status::Ok);
    EXPECT_EQ(tids(), (Bytes{0x01, 1, 0, 4, 0xE2, 0x80, 0xBB, 0xBB}));
    EXPECT_FALSE(r.scenario().gen2[0].inField);
}

TEST(SimControl, TagsShowsEveryTagAndMoveTakesThemInAndOut)
{
    Scenario s = parseScenario("gen2 epc=E2000001 epcwords=2 tid=E280 user=00112233 locks=00230 eas=1\n"
                               "iso6b id=E004010000000001 locked=0-7,20\n");
    // Locked user blocks are set directly, since no scenario key is used for them here.
    s.gen2[0].lockedUserBlocks = {0, 6};
    // The answer is a header with the tag count, then one line per tag, read field by field
    // through SimProcess::value.
    const auto lines = fieldCommand(s, "tags");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "tags 2");
    const std::string g = lines[1], b = lines[2];
    EXPECT_EQ(g.rfind("gen2 0 ", 0), 0u) << g;
    for (auto kv : {std::pair<const char *, const char *>{"epc", "E2000001"},
                    {"infield", "1"},
                    {"killed", "0"},
                    {"protected", "0"},
                    {"eas", "1"},
                    {"locks", "00230"},
                    {"userlocks", "0,6"},
                    {"reserved", "0000000000000000"},
                    {"tid", "E280"},
                    {"user", "00112233"}})
        EXPECT_EQ(SimProcess::value(g, kv.first), kv.second) << kv.first;
    // substr(4) skips the bank's first word, four hex digits. The rest is the PC word followed by
    // the EPC.
    EXPECT_EQ(SimProcess::value(g, "epcbank").substr(4), "1000E2000001") << "PC word, then the EPC";
    EXPECT_EQ(b.rfind("6b 0 ", 0), 0u) << b;
    EXPECT_EQ(SimProcess::value(b, "id"), "E004010000000001");
    EXPECT_EQ(SimProcess::value(b, "locked"), "0-7,20");
    // 448 hex digits are the 224 bytes of the 6B memory.
    EXPECT_EQ(SimProcess::value(b, "memory").size(), 448u);

    // The lowercase "e2000001" still finds the tag, so EPC lookup ignores case. "#0" selects by
    // index instead.
    EXPECT_EQ(fieldCommand(s, "move gen2 e2000001 out"), std::vector<std::string>{"ok move gen2 0 out"});
    EXPECT_FALSE(s.gen2[0].inField);
    EXPECT_EQ(SimProcess::value(fieldCommand(s, "tag gen2 #0")[0], "infield"), "0");
    EXPECT_EQ(fieldCommand(s, "move 6b #0 out")[0], "ok move 6b 0 out");
    EXPECT_FALSE(s.iso6b[0].inField);
    fieldCommand(s, "move 6b E004010000000001 in");
    EXPECT_TRUE(s.iso6b[0].inField);

    // Each must throw: an unknown EPC, an index past the end, an empty index, an unknown kind, an
    // unknown direction, "tag" without a selector, and a negative or non-numeric stop.
    for (const char *bad : {"move gen2 0102 out", "move gen2 #1 out", "move gen2 # out", "move tag #0 out",
                            "move gen2 #0 sideways", "tag 6b", "writestop gen2 #0 -1", "writestop 6b #0 x"})
        EXPECT_THROW(fieldCommand(s, bad), std::runtime_error) << bad;
}

// The same commands through the control pipe, with the library on the line.
TEST(SimControl, MoveAndTagsThroughThePipe)
{
    Linked l;
    l.start(Via::Tcp);
    ASSERT_EQ(l.open(), 0);
    SimProcess &sim = *l.sim;
    EXPECT_EQ(sim.tags().size(), 6u) << "four Gen-2 and two 6B tags";
    auto inventory = [&] {
        uint8_t buf[NORVEX_INVENTORY_BUF];
        int32_t total = 0, n = -1;
        Inventory_G2(&l.adr, 0, 0, 0, buf, &total, &n, l.h);
        return n;
    };
    const Bytes epc = unhex("E20000000000000000000001"), data = unhex("1234ABCD"), zero(4, 0);
    auto writeUser = [&] {
        int32_t err = -1;
        return WriteCard_G2(&l.adr, epc.data(), 3, 0, 4, data.data(), zero.data(), 0, 0, 0, 0, 12, &err, l.h);
    };

    // With tag 0 moved out, inventory sees three of the four Gen-2 tags and the write fails with
    // 0xFB. Moved back in, four are seen and the write lands at the start of user memory.
    EXPECT_EQ(sim.command("move gen2 E20000000000000000000001 out"), "ok move gen2 0 out");
    EXPECT_EQ(inventory(), 3);
    EXPECT_EQ(writeUser(), 0xFB);
    EXPECT_EQ(SimProcess::value(sim.tags()[0], "infield"), "0");
    EXPECT_EQ(sim.command("move gen2 #0 in"), "ok move gen2 0 in");
    EXPECT_EQ(inventory(), 4);
    EXPECT_EQ(writeUser(), 0);
    EXPECT_EQ(SimProcess::value(sim.command("tag gen2 #0"), "user").substr(0, 8), "1234ABCD");

    EXPECT_EQ(sim.command("writestop 6b #0 1"), "ok writestop 6b 0 1");
    const Bytes id = unhex("E004010000000001");
    int32_t written = -1, err = -1;
    // A stop of 1 lets one of the two bytes through. The memory hex from offset 20 is bytes 10 and
    // 11: "12" is new, "0B" is unchanged.
    EXPECT_EQ(WriteCard_6B(&l.adr, id.data(), 10, data.data(), 2, &written, &err, l.h), 0);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(SimProcess::value(sim.command("tag 6b #0"), "memory").substr(20, 4), "120B");

    // A failed control command answers with an error line. The next "state" reply shows the pipe
    // did not lose a line.
    EXPECT_EQ(sim.command("move gen2 #7 out").rfind("error no gen2 tag", 0), 0u);
    EXPECT_EQ(sim.command("state").rfind("state ", 0), 0u) << "the pipe is still in step";
    l.close();
}

} // namespace
