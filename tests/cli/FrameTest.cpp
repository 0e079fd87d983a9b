// The frame's own pieces: the confirmation of permanent changes, CSV fields,
// the aligned table, and the walk over the reports of one active-mode poll.
#include "Cli.h"
#include "InputFile.h"
#include "Output.h"
#include "TagOptions.h"
#include "ops/Convert.h"
#include "ops/ReaderCore.h"
#include "ops/Refusal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

namespace {

// Whatever a command's body lets escape ends it with its status and one line
// on standard error: every refusal of input is a usage error, nothing sent.
TEST(ExitStatus, WhatACommandEndsWith)
{
    const struct {
        const char *what;
        std::function<void()> body;
        int status;
        std::string said;
    } cases[] = {
        {"done", [] {}, cli::kOk, ""},
        {"usage", [] { throw cli::UsageError("--x: no"); }, cli::kUsage, "orvane t: --x: no\n"},
        {"refusal of a rule", [] { throw ops::Refusal(QStringLiteral("Start Address can not be Null\uFF01")); },
         cli::kUsage, "orvane t: Start Address can not be Null\xEF\xBC\x81\n"},
        {"conversion", [] { StrToInt(QStringLiteral("4x")); }, cli::kUsage,
         "orvane t: '4x' is not a valid integer value\n"},
        {"reader's error", [] { throw cli::Failure("no tag"); }, cli::kFailed, "orvane t: no tag\n"},
        {"interrupted", [] { throw cli::Interrupted("interrupted"); }, cli::kInterrupted, "orvane t: interrupted\n"},
        {"anything else", [] { throw std::logic_error("oops"); }, cli::kFailed,
         "orvane t: internal error: the command stopped at a fault of orvane; please report it with the command "
         "line\n"},
        {"no memory", [] { throw std::bad_alloc(); }, cli::kFailed, "orvane t: out of memory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CLI::App app{"orvane"};
        cli::Registry registry(app);
        const auto body = c.body;
        registry.command(app, "t", "a test command", [body](cli::Run &) { body(); });
        const char *argv[] = {"orvane", "t"};
        app.parse(2, argv);
        std::ostringstream err;
        auto *old = std::cerr.rdbuf(err.rdbuf());
        const int status = registry.run();
        std::cerr.rdbuf(old);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(err.str(), c.said);
    }
}

TEST(Confirmation, YesOrATerminalAnswerGoesOn)
{
    struct Case {
        bool yes, interactive;
        const char *typed;
        bool goesOn, asks;
    };
    const Case cases[] = {
        {true, false, "", true, false},      // --yes: no question
        {true, true, "n\n", true, false},    // --yes wins at a terminal too
        {false, false, "y\n", false, false}, // no terminal: refused, input not read
        {false, true, "y\n", true, true},    {false, true, "YES\n", true, true}, {false, true, "n\n", false, true},
        {false, true, "\n", false, true},    {false, true, "", false, true}, // end of input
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
    const std::pair<const char *, const char *> cases[] = {{"User band", "User band"},
                                                           {"", ""},
                                                           {"a,b", "\"a,b\""},
                                                           {"say \"hi\"", "\"say \"\"hi\"\"\""},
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
    EXPECT_EQ(out.str(),
              "item               value  text\n"
              "Power              20\n"
              "InventoryScanTime         Cannot adjust\n");
}

// Text from a device: columns count characters, not bytes, and nothing it
// holds reaches the terminal as a control.
TEST(Output, TableCellsAreCharactersWithControlsEscaped)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Line1", "Line1"},
        {"B\xC3\xBCro", "B\xC3\xBCro"},  // ü: two bytes, one character
        {"bell\x07", "bell\\x07"},       // C0
        {"\x1B[2Jgone", "\\x1B[2Jgone"}, // an escape sequence stays text
        {"cr\rlf\ntab\t", "cr\\x0Dlf\\x0Atab\\x09"},
        {"del\x7F", "del\\x7F"},
        {"c1\xC2\x9B", "c1\\u009B"},              // C1 CSI in UTF-8
        {"cut\xC3", "cut\\xC3"},                  // a sequence cut short
        {"latin\xE9x", "latin\\xE9x"},            // a Latin-1 byte is no UTF-8
        {"\xC0\xAF", "\\xC0\\xAF"},               // overlong
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},         // the euro sign
        {"\xF0\x9F\x93\xA1", "\xF0\x9F\x93\xA1"}, // four bytes
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(cli::tableText(text), shown) << text;

    std::ostringstream out;
    cli::printRecords(out, cli::Format::Table,
                      {cli::Json{{"name", "B\xC3\xBCro"}, {"ip", "1"}}, cli::Json{{"name", "bell\x07"}, {"ip", "2"}}},
                      {"name", "ip"});
    EXPECT_EQ(out.str(),
              "name      ip\n"
              "B\xC3\xBCro      1\n"
              "bell\\x07  2\n");
    std::ostringstream one;
    cli::printRecord(one, cli::Format::Table, cli::Json{{"user_name", "\xC3\xBC\x1B"}, {"ip", "1"}});
    EXPECT_EQ(one.str(),
              "user_name  \xC3\xBC\\x1B\n"
              "ip         1\n");
    // Streamed rows pad by characters too; CSV and JSON keep the text as it is.
    std::ostringstream stream;
    cli::RecordStream s(stream, cli::Format::Table, {{"name", 6}, {"ip", 0}});
    s.add(cli::Json{{"name", "\xC3\xBC\xC3\xBC"}, {"ip", "1"}});
    EXPECT_EQ(stream.str(),
              "name    ip\n"
              "\xC3\xBC\xC3\xBC      1\n");
    std::ostringstream csv;
    cli::printRecords(csv, cli::Format::Csv, {cli::Json{{"name", "bell\x07"}}}, {"name"});
    EXPECT_EQ(csv.str(), "name\nbell\x07\n");
}

TEST(Passwords, AFileGivesItsFirstLine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"12345678", "12345678"},
        {"12345678\n", "12345678"},
        {"12345678\r\n", "12345678"},
        {"12345678\n\n", "12345678"},
        {"", ""},
        {"1234\n5678", "1234"},       // what follows the first line is not read
        {" 12345678\n", " 12345678"}, // blanks are kept, so the rule refuses them
        {std::string(64, 'A') + "\r\n", std::string(64, 'A')},
    };
    const std::string path = testing::TempDir() + "password-line.txt";
    for (const auto &[content, text] : cases) {
        std::ofstream(path, std::ios::binary) << content;
        EXPECT_EQ(cli::readFirstLine(path, cli::kPasswordLineLimit), text) << content;
    }
    std::ofstream(path, std::ios::binary) << std::string(65, 'A') << '\n';
    EXPECT_THROW(cli::readFirstLine(path, cli::kPasswordLineLimit), cli::UsageError);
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
