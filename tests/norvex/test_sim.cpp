// The simulator's reader model, driven in-process.
#include "protocol.h"
#include "reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace readersim;
using norvex::Bytes;
using norvex::Frame;

namespace {

Frame req(uint8_t cmd, Bytes args = {})
{
    Frame f;
    f.adr = 0xFF;
    f.cmd = cmd;
    f.payload = std::move(args);
    return f;
}

uint8_t status(const std::optional<Frame> &f) { return f ? f->payload.at(0) : 0xAA; }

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
    EXPECT_NEAR(peak, 31, 3);
    EXPECT_GE(counts[31], 27);
    EXPECT_LE(counts[0], 2);
    EXPECT_LE(counts[62], 2);
    EXPECT_GT(counts[28], counts[20]) << "rises towards the centre";
    EXPECT_GT(counts[34], counts[42]) << "and falls after it";
}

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

TEST(SimReader, FilteringTimeHoldsBackRepeatsOfATag)
{
    Reader r(parseScenario("gen2 epc=E20000000000000000000001 width=1000 peak=1\n"), 1);
    ASSERT_EQ(status(r.handle(req(norvex::cmd::SetWorkMode, {1, 0x02, 1, 2, 6, 2}))), 0);  // filter 2 s
    EXPECT_EQ(r.activeRound(0).size(), 1u);
    EXPECT_EQ(r.activeRound(1500).size(), 0u);
    EXPECT_EQ(r.activeRound(2100).size(), 1u);
    ASSERT_EQ(status(r.handle(req(norvex::cmd::SetWorkMode, {2, 0x02, 1, 2, 6, 0}))), 0);  // trigger (low)
    EXPECT_EQ(r.activeRound(3000).size(), 0u) << "waits for its trigger";
    r.trigger(3000);
    EXPECT_EQ(r.activeRound(3200).size(), 1u);
}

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
    const Scenario s = parseScenario(
        "reader adr=0A version=03.21 band=4 minch=2 maxch=9 baud=6 savefail=1\n"
        "gen2 epc=E2000001 access=01020304 locks=00230 killed=1 # a comment\n"
        "iso6b id=E004010000000009 mem=CAFE locked=0-7,12\n");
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

    for (const char *bad : {"gen2 tid=00", "gen2 epc=E2000", "gen2 epc=E200 colour=red", "iso6b id=E004",
                            "reader power", "tag epc=00", "gen2 epc=E200 access=0102"})
        EXPECT_THROW(parseScenario(bad), std::runtime_error) << bad;
    EXPECT_NO_THROW(loadScenario(EXAMPLE_SCENARIO));
}

}  // namespace
