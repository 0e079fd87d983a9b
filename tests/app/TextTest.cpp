// Result texts, the command-log line and the hexadecimal conversions.
#include "ops/CmdLog.h"
#include "ops/HexText.h"
#include "ops/Convert.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: result code, tag error code (-1 for none), the expected line, and whether
// a box is expected.
struct LineCase {
    int32_t result;
    int32_t tagError;
    const char16_t *line;
    bool box;
};

class LogLine : public ::testing::TestWithParam<LineCase> {};

// Every case logs the same command name, so only the two codes change the text.
TEST_P(LogLine, TextAndBox)
{
    const LineCase &c = GetParam();
    EXPECT_EQ(cmdlog::lineText(QStringLiteral("Query Tag"), c.result, c.tagError), QString::fromUtf16(c.line));
    // In the table below, needsBox is true for every 0xFC row and false for every other row.
    EXPECT_EQ(cmdlog::needsBox(c.result, c.tagError), c.box);
}

// A tag error only appears with 0xFC; with result 0 it is ignored. An unknown result such as 0x42
// gives empty parentheses. The tag error is printed in full but its text comes from the low byte:
// 0x10B prints as 0x10B with the 0x0B text, and -2 prints as its 32-bit pattern 0xFFFFFFFE with no
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLine,
    ::testing::Values(LineCase{0, -1, u" \u201CQuery Tag\u201D : successfully", false},
                      LineCase{0, 4, u" \u201CQuery Tag\u201D : successfully", false},
                      LineCase{0xFB, -1, u" \u201CQuery Tag\u201D Command Response=0xFB(No Tag Operable)", false},
                      LineCase{0xFC, 4,
                               u" \u201CQuery Tag\u201D Command Response=0xFC(Tag Return ErrorCode)\r\n"
                               u"ErrorCode=0x04(Memory Locked and unwritable)",
                               true},
                      LineCase{0x42, -1, u" \u201CQuery Tag\u201D Command Response=0x42()", false},
                      // Only the low byte of a result counts.
                      LineCase{0x1FB, -1, u" \u201CQuery Tag\u201D Command Response=0xFB(No Tag Operable)", false},
                      LineCase{0x100, -1, u" \u201CQuery Tag\u201D : successfully", false},
                      LineCase{0xFC, 0x10B,
                               u" \u201CQuery Tag\u201D Command Response=0xFC(Tag Return ErrorCode)\r\n"
                               u"ErrorCode=0x10B(No Power,memory write operation cannot be executed)",
                               true},
                      LineCase{0xFC, -2,
                               u" \u201CQuery Tag\u201D Command Response=0xFC(Tag Return ErrorCode)\r\n"
                               u"ErrorCode=0xFFFFFFFE()",
                               true}));

// Every byte value 0 to 255 is checked: listed codes must give their text exactly and all others
// the empty string.
TEST(ResultTexts, WholeTables)
{
    // Every code of the two tables, and the codes around them that have no text.
    const std::pair<int, const char *> results[] = {{0x01, "Return before Inventory finished"},
                                                    {0x02, "the Inventory-scan-time overflow"},
                                                    {0x03, "More Data"},
                                                    {0x04, "Reader module MCU is Full"},
                                                    {0x05, "Access Password Error"},
                                                    {0x09, "Destroy Password Error"},
                                                    {0x0A, "Destroy Password Error Cannot be Zero"},
                                                    {0x0B, "Tag Not Support the command"},
                                                    {0x0C, "Use the commmand,Access Password Cannot be Zero"},
                                                    {0x0D, "Tag is protected,cannot set it again"},
                                                    {0x0E, "Tag is unprotected,no need to reset it"},
                                                    {0x10, "There is some locked bytes,write fail"},
                                                    {0x11, "can not lock it"},
                                                    {0x12, "is locked,cannot lock it again"},
                                                    {0x13, "Parameter Save Fail,Can Use Before Power"},
                                                    {0x14, "Cannot adjust"},
                                                    {0x15, "Return before Inventory finished"},
                                                    {0x16, "Inventory-Scan-Time overflow"},
                                                    {0x17, "More Data"},
                                                    {0x18, "Reader module MCU is full"},
                                                    {0x19, "Not Support Command Or AccessPassword Cannot be Zero"},
                                                    {0x30, "Communication error"},
                                                    {0x31, "CRC checksummat error"},
                                                    {0x32, "Return data length error"},
                                                    {0x33, "Communication busy"},
                                                    {0x34, "Busy,command is being executed"},
                                                    {0x35, "ComPort Opened"},
                                                    {0x36, "ComPort Closed"},
                                                    {0x37, "Invalid Handle"},
                                                    {0x38, "Invalid Port"},
                                                    {0xEE, "Return command error"},
                                                    {0xFA, "Get Tag,Poor Communication,Inoperable"},
                                                    {0xFB, "No Tag Operable"},
                                                    {0xFC, "Tag Return ErrorCode"},
                                                    {0xFD, "Command length wrong"},
                                                    {0xFE, "Illegal command"},
                                                    {0xFF, "Parameter Error"}};
    // 37 is the number of entries in results, so the count agrees with the table.
    int withText = 0;
    for (int code = 0; code <= 0xFF; ++code) {
        const QString text = cmdlog::FormatResultText(uint8_t(code));
        const char *expected = "";
        for (const auto &r : results)
            if (r.first == code)
                expected = r.second;
        EXPECT_EQ(text, QString::fromLatin1(expected)) << "code " << code;
        withText += !text.isEmpty();
    }
    EXPECT_EQ(withText, 37);

    // Five tag error codes have a text; every other byte value must give the empty string.
    const std::pair<int, const char *> tags[] = {{0x00, "Other error"},
                                                 {0x03, "Memory out or pc not support"},
                                                 {0x04, "Memory Locked and unwritable"},
                                                 {0x0B, "No Power,memory write operation cannot be executed"},
                                                 {0x0F, "Not Special Error,tag not support special errorcode"}};
    for (int code = 0; code <= 0xFF; ++code) {
        const char *expected = "";
        for (const auto &t : tags)
            if (t.first == code)
                expected = t.second;
        EXPECT_EQ(cmdlog::FormatTagErrorText(uint8_t(code)), QString::fromLatin1(expected)) << code;
    }
}

TEST(HexText, BytesToText)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0x10, 0xFF};
    // getStr makes one character per byte and getHexStr turns each into two upper-case digits: 00
    // AB 10 gives "00AB10".
    EXPECT_EQ(hextext::getHexStr(hextext::getStr(bytes, 3)), QStringLiteral("00AB10"));
    EXPECT_EQ(hextext::getHexStr(hextext::getStr(bytes, 4)), QStringLiteral("00AB10FF"));
    EXPECT_EQ(hextext::getStr(bytes, 0), QString());
    // A zero or negative count gives an empty string.
    EXPECT_EQ(hextext::getStr(bytes, -5), QString());
    EXPECT_EQ(hextext::getStr(bytes, 2).size(), 2);

    // The text made at once is the same for every byte value.
    uint8_t all[256];
    for (int i = 0; i < 256; ++i)
        all[i] = uint8_t(i);
    // hexText does in one step what getHexStr(getStr(...)) does; 256 byte values give a 512-digit
    // string.
    EXPECT_EQ(hextext::hexText(all, 256), hextext::getHexStr(hextext::getStr(all, 256)));
    EXPECT_EQ(hextext::hexText(all, 0), QString());
}

TEST(HexText, TextToBytes)
{
    struct Case {
        const char *text;
        std::vector<uint8_t> after; // buffer starts as 11 22 33 44
    } const cases[] = {
        {"0A1", {0x0A, 0x22, 0x33, 0x44}},    // trailing odd digit ignored
        {"0AZZ11", {0x0A, 0x22, 0x33, 0x44}}, // stops at the bad pair
        {"ab", {0xAB, 0x22, 0x33, 0x44}},       {"", {0x11, 0x22, 0x33, 0x44}},
        {"00FFee01", {0x00, 0xFF, 0xEE, 0x01}}, {" 1", {0x11, 0x22, 0x33, 0x44}},
    };
    // getCharStr writes bytes into the buffer in place, pair by pair, and bytes it does not reach
    // keep their value: "0A1" writes only 0x0A, "0AZZ11" stops at ZZ so 11 is never written, and a
    // leading blank stops it at once.
    for (const Case &c : cases) {
        std::vector<uint8_t> buf = {0x11, 0x22, 0x33, 0x44};
        // No size is passed, so the buffer holds at least as many bytes as the text has digit
        // pairs; each case has four or fewer.
        hextext::getCharStr(QString::fromLatin1(c.text), buf.data());
        EXPECT_EQ(buf, c.after) << c.text;
    }
}

TEST(HexText, ZeroPad)
{
    // ZeroPad pads to at least the given width and never cuts: 123 at width 2 stays "123".
    EXPECT_EQ(hextext::ZeroPad(3, 2), QStringLiteral("03"));
    EXPECT_EQ(hextext::ZeroPad(123, 2), QStringLiteral("123"));
    EXPECT_EQ(hextext::ZeroPad(0, 3), QStringLiteral("000"));
}

TEST(HexText, KeyFilters)
{
    struct Case {
        char16_t typed;
        char16_t hex;     // 0: discarded
        char16_t decimal; // 0: discarded
    } const cases[] = {
        {u'g', 0, 0},    {u' ', 0, 0},       {u'-', 0, 0},      {u'e', u'E', 0}, {u'a', u'A', 0},
        {u'F', u'F', 0}, {u'7', u'7', u'7'}, {8, 8, 8},         {3, 0, 0},       {22, 0, 0},
        {13, 0, 0},      {u'0', u'0', u'0'}, {u'\u00e9', 0, 0},
    };
    // Each filter changes the character in place: the hex one upper-cases a to f and keeps digits
    // and A to F, the decimal one keeps only digits; code 8 passes both, while codes 3, 22 and 13
    // become 0 in both.
    for (const Case &c : cases) {
        QChar h(c.typed), d(c.typed);
        hextext::hexKeyFilter(h);
        hextext::decimalKeyFilter(d);
        EXPECT_EQ(h.unicode(), c.hex ? c.hex : 0) << int(c.typed);
        EXPECT_EQ(d.unicode(), c.decimal ? c.decimal : 0) << int(c.typed);
    }
}

TEST(Convert, IntegersAndTheirErrors)
{
    // StrToInt accepts a leading blank, a minus sign and a $ prefix for hex ("$1F" is 31).
    EXPECT_EQ(StrToInt(QStringLiteral("6000")), 6000);
    EXPECT_EQ(StrToInt(QStringLiteral(" -12")), -12);
    EXPECT_EQ(StrToInt(QStringLiteral("$1F")), 31);
    EXPECT_EQ(HexToInt(QStringLiteral("fF")), 255);
    // HexToInt reads up to 32 bits into a signed int, so "FFFFFFFF" gives -1.
    EXPECT_EQ(HexToInt(QStringLiteral("FFFFFFFF")), -1);
    for (const char *bad : {"", "abc", "12 ", "1.5", "99999999999", "+", "$"}) {
        // Each bad text (empty, letters, a trailing blank, a decimal point, a value beyond 32
        // bits, a sign or $ alone) must throw EConvertError whose message quotes the text as
        // given.
        try {
            StrToInt(QString::fromLatin1(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(bad)));
        }
    }
    EXPECT_THROW(HexToInt(QStringLiteral("")), EConvertError);
    EXPECT_THROW(HexToInt(QStringLiteral("G1")), EConvertError);
    // Unlike StrToInt, HexToInt rejects a leading blank.
    EXPECT_THROW(HexToInt(QStringLiteral(" 1")), EConvertError);
}

} // namespace
