// The frame's own pieces: the confirmation of permanent changes, CSV fields,
// the aligned table, and the walk over the reports of one active-mode poll.
#include "Cli.h"
#include "Output.h"
#include "ops/ReaderCore.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Confirmation, YesOrATerminalAnswerGoesOn)
{
    struct Case {
        bool yes, interactive;
        const char *typed;
        bool goesOn, asks;
    };
    const Case cases[] = {
        {true, false, "", true, false},     // --yes: no question
        {true, true, "n\n", true, false},   // --yes wins at a terminal too
        {false, false, "y\n", false, false}, // no terminal: refused, input not read
        {false, true, "y\n", true, true},   {false, true, "YES\n", true, true},
        {false, true, "n\n", false, true},  {false, true, "\n", false, true},
        {false, true, "", false, true}, // end of input
    };
    for (const Case &c : cases) {
        std::istringstream in(c.typed);
        std::ostringstream err;
        EXPECT_EQ(cli::confirmed("Killing the tag", c.yes, c.interactive, in, err), c.goesOn) << c.typed;
        EXPECT_EQ(err.str(), c.asks ? "Killing the tag cannot be undone. Go ahead? [y/N] " : "");
        if (!c.interactive)
            EXPECT_EQ(in.tellg(), 0) << "read input it must not";
    }
}

TEST(Output, CsvFieldsAreQuotedOnlyWhenTheyMustBe)
{
    const std::pair<const char *, const char *> cases[] = {
        {"User band", "User band"}, {"", ""}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}};
    for (const auto &[text, field] : cases)
        EXPECT_EQ(cli::csvField(text), field);
}

TEST(Output, TableColumnsLineUpAndTheLastIsNotPadded)
{
    std::ostringstream out;
    cli::printRecords(out, cli::Format::Table,
                      {cli::Json{{"item", "Power"}, {"value", 20}, {"text", ""}},
                       cli::Json{{"item", "InventoryScanTime"}, {"value", nullptr}, {"text", "Cannot adjust"}}},
                      {"item", "value", "text"});
    EXPECT_EQ(out.str(), "item               value  text\n"
                         "Power              20\n"
                         "InventoryScanTime         Cannot adjust\n");
}

TEST(ActiveReports, TheWalkStaysInsideThePoll)
{
    // A5, LEN (ADR + CMD + payload, little-endian), ADR, E0, status, protocol,
    // data length, data, CRC (not checked here: the library drops bad ones).
    const std::vector<uint8_t> gen2 = {0xA5, 0x07, 0x00, 0x00, 0xE0, 0x00, 0x00, 0x02, 0xE2, 0x00, 0x12, 0x34};
    const std::vector<uint8_t> iso6b = {0xA5, 0x05, 0x00, 0x03, 0xE0, 0x00, 0x01, 0x00, 0x56, 0x78};
    const auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<uint8_t> longer = gen2;
    longer[7] = 0x03; // more data than its frame holds
    struct Case {
        std::vector<uint8_t> bytes;
        size_t reports;
        int rest;
    };
    const Case cases[] = {
        {join(gen2, iso6b), 2, 0},
        {join(gen2, {iso6b.begin(), iso6b.end() - 1}), 1, 9}, // the second is cut short
        {join({0x00}, gen2), 0, 13},                          // not a report's first byte
        {longer, 0, 12},
        {{}, 0, 0},
    };
    for (const Case &c : cases) {
        int rest = -1;
        const auto reports = readercore::activeReports(c.bytes.data(), int(c.bytes.size()), &rest);
        EXPECT_EQ(reports.size(), c.reports);
        EXPECT_EQ(rest, c.rest);
    }
    const auto two = readercore::activeReports(join(gen2, iso6b).data(), int(gen2.size() + iso6b.size()));
    EXPECT_EQ(two[0].data, (std::vector<uint8_t>{0xE2, 0x00}));
    EXPECT_EQ(two[0].protocol, 0);
    EXPECT_EQ(two[1].address, 0x03);
    EXPECT_EQ(two[1].protocol, 1);
    EXPECT_TRUE(two[1].data.empty());
}

} // namespace
