// The widget-free input rules the Gen-2 operations rely on, as tables of
// text in -> bytes out, or the refusal or conversion error they end with.
#include "ops/TagCore.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace {

using namespace tagcore;

// Each byte becomes two upper-case digits; the three-char buffer holds both digits and snprintf's
// terminator.
std::string hex(const uint8_t *p, size_t n)
{
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02X", p[i]);
        s += b;
    }
    return s;
}
// Works for any container with data() and size(), such as std::vector or std::array.
template <class C> std::string hex(const C &c) { return hex(c.data(), c.size()); }

// Pairs of digits are read as hex; an odd last digit is dropped, and a non-hex pair makes
// std::stoi throw.
std::vector<uint8_t> bytes(const std::string &h)
{
    std::vector<uint8_t> b;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        b.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
    return b;
}

// What a rule gives: its value, "none", or how it refused.
std::string outcome(const std::function<std::string()> &rule)
{
    // Only refusals and conversion errors become text, so any other exception escapes and fails
    // the test.
    try {
        return rule();
    } catch (const ops::Refusal &r) {
        return "refused: " + r.message().toStdString();
    } catch (const EConvertError &e) {
        return "conversion: " + e.message().toStdString();
    }
}

// The texts live in another unit: read them when a test runs.
std::string refused(const QString &message) { return "refused: " + message.toStdString(); }

QString q(const std::string &s) { return QString::fromStdString(s); }

TEST(TagCore, InventoryRecordWalk)
{
    // Each record is its length byte plus that many bytes: a and b are 13 bytes each and c is 9,
    // so 35 covers all three. With a total of 34, c would end at byte 35 and is dropped.
    const std::string a = "0C" + std::string(24, 'A'), b = "0C" + std::string(24, 'B'), c = "08" + std::string(16, 'C');
    struct Case {
        std::string buffer; // exactly the buffer the walk is given
        int32_t total, count;
        std::vector<std::string> records;
    } cases[] = {
        {a + b + c, 35, 3, {a, b, c}},
        {a + b + c, 34, 3, {a, b}}, // the last record runs past the total
        {a + b + c, 35, 2, {a, b}},
        {a + b + c, 35, 9, {a, b, c}}, // a count beyond the records
        {a + b + c, 35, -1, {}},
        {a + b + c, -5, 3, {}},
        {a + b + c, 1 << 30, 3, {a, b, c}},                 // a total beyond the buffer
        {a + "0C" + std::string(22, 'B'), 1 << 30, 2, {a}}, // the second ends past the buffer
        {"00" + std::string("01AB"), 3, 2, {"00", "01AB"}},
    };
    // The walk stops at whichever comes first: the count, the total or the end of the buffer. A
    // negative count or total gives no records.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.buffer + " total " + std::to_string(k.total) + " count " + std::to_string(k.count));
        const std::vector<uint8_t> buffer = bytes(k.buffer); // exact size, so a sanitizer sees any overrun
        std::vector<std::string> got;
        // Each record comes back with its length byte, which is why it matches a, b and c as
        // written. In the last case a zero-length record still takes one byte.
        for (const Bytes &r : inventoryRecords(buffer.data(), int(buffer.size()), k.total, k.count))
            got.push_back(hex(r));
        EXPECT_EQ(got, k.records);
    }
}

// An enabled mask reads as flag 01, a disabled one as 00. An empty field gives no mask, and a
// value past one byte is refused rather than cut.
TEST(TagCore, MaskAndChosenEpc)
{
    const std::string range = refused(kMaskOutOfRange);
    struct MaskCase {
        const char *adr, *len;
        bool enabled;
        std::string result; // "adr len flag"
    } masks[] = {
        {"00", "00", false, "00 00 00"},
        {"20", "60", true, "20 60 01"},
        {"ff", "FF", true, "FF FF 01"},
        {"", "00", true, "none"},
        {"00", "", true, "none"},
        {"100", "08", true, range},
        {"08", "1FF", true, range},
        {"0G", "08", true, "conversion: '0G' is not a valid integer value"},
        {" 8", "08", true, "conversion: ' 8' is not a valid integer value"}, // mask texts are not trimmed
    };
    for (const MaskCase &k : masks) {
        SCOPED_TRACE(std::string(k.adr) + "/" + k.len);
        EXPECT_EQ(outcome([&] {
                      // The three bytes are printed in the order "adr len flag" that the table's
                      // results use.
                      const auto m = maskPart(QString::fromLatin1(k.adr), QString::fromLatin1(k.len), k.enabled);
                      return m ? hex(&m->adr, 1) + " " + hex(&m->len, 1) + " " + hex(&m->flag, 1) : "none";
                  }),
                  k.result);
    }

    // The longest accepted EPC is exactly 2 * kMaxEpcBytes digits; two more digits make it too
    // long and it is refused.
    const std::string longest(2 * kMaxEpcBytes, 'E');
    struct EpcCase {
        std::string text, result;
    } epcs[] = {
        {"", "none"},
        {"E2003412", "E2003412"},
        {"e2ab", "E2AB"},
        {longest, longest},
        {longest + "EE", refused(kWordsMessage)},
    };
    // An empty EPC means no EPC was chosen, and lower-case digits come back upper case.
    for (const EpcCase &k : epcs) {
        SCOPED_TRACE(k.text.substr(0, 16));
        EXPECT_EQ(outcome([&] {
                      const auto e = epcOfChoice(q(k.text));
                      return e ? hex(*e) : "none";
                  }),
                  k.result);
    }
}

// A password must be exactly eight hex digits, with nothing trimmed or cut. The optional second
// argument picks which refusal message is used.
TEST(TagCore, PasswordsWordsAndCounts)
{
    struct Case {
        std::function<std::string()> rule;
        std::string result;
        const char *what;
    } cases[] = {
        {[] { return hex(password(QStringLiteral("00000000"))); }, "00000000", "all-zero password"},
        {[] { return hex(password(QStringLiteral("1234abcd"))); }, "1234ABCD", "lower case"},
        {[] { return hex(password(QStringLiteral("1234567"))); }, refused(kAccessPasswordShort), "seven digits"},
        {[] { return hex(password(QStringLiteral("1234 678"))); }, refused(kAccessPasswordShort), "pasted blank"},
        {[] { return hex(password(QStringLiteral("112233445566"), kKillPasswordShort)); }, refused(kKillPasswordShort),
         "twelve digits, never cut to eight"},
        {[] { return hex(password(QStringLiteral("1234567Z"))); }, refused(kAccessPasswordShort), "not hexadecimal"},
        {[] { return hex(password(QString(), kKillPasswordShort)); }, refused(kKillPasswordShort), "kill password"},

        {[] { return hex(words(QStringLiteral("1234"))); }, "1234", "one word"},
        {[] { return hex(words(QStringLiteral("12345"))); }, refused(kWordsMessage), "five digits"},
        {[] { return hex(words(QString())); }, refused(kWordsMessage), "empty"},
        {[] { return hex(words(QStringLiteral("12G4"))); }, refused(kWordsMessage), "not hexadecimal"},
        {[] { return hex(words(q(std::string(508, 'A')))).substr(0, 4); }, "AAAA", "254 bytes"},
        {[] { return hex(words(q(std::string(512, 'A')))); }, refused(kWordsMessage), "256 bytes"},
        {[] { return hex(words(q(std::string(124, '1')), kMaxPcDigits)).substr(0, 2); }, "11", "31 words, PC"},
        {[] { return hex(words(q(std::string(128, '1')), kMaxPcDigits)); }, refused(kWordsMessage), "32 words, PC"},

        {[] { return std::to_string(wordCount(QStringLiteral("0"))); }, "0", "no words"},
        {[] { return std::to_string(wordCount(QStringLiteral("120"))); }, "120", "largest count"},
        {[] { return std::to_string(wordCount(QStringLiteral("121"))); }, refused(kWordCountOutOfRange), "never wraps"},
        {[] { return std::to_string(wordCount(QStringLiteral("-1"))); }, refused(kWordCountOutOfRange), "negative"},
        {[] { return std::to_string(wordCount(QStringLiteral("4x"))); },
         "conversion: '4x' is not a valid integer value", "pasted letter"},
    };
    // Word data must be whole 4-digit words. 508 digits (254 bytes) pass and 512 digits fail.
    // Under kMaxPcDigits, 124 digits (31 words) pass and 128 fail.
    for (const Case &k : cases)
        EXPECT_EQ(outcome(k.rule), k.result) << k.what;
}

// The PC word puts the word count in its top five bits: one word gives 0x0800, six words (24
// digits) give 0x3000, and 31 words give 0xF800.
TEST(TagCore, PcWordAndInterval)
{
    struct PcCase {
        std::string data, pc;
    } pcs[] = {
        {"1234", "0800"},
        {std::string(24, '1'), "3000"},
        {std::string(124, '1'), "F800"},
        {" 1234 ", "0800"}, // blanks around the data do not count
        {"", "0000"},
        {"123456", "none"},
        {std::string(128, '1'), "none"}, // 32 words do not fit the length field
    };
    // Data that is not whole words, or has 32 words, gives no PC text at all.
    for (const PcCase &k : pcs) {
        const auto pc = pcTextForData(q(k.data));
        EXPECT_EQ(pc ? pc->toStdString() : "none", k.pc) << k.data.size() << " digits";
    }

    // Items up to 6, even -1, give 100 ms; from there each item adds 10 ms, so item 7 gives 110
    // and item 26 gives 100 + 20 * 10 = 300.
    const std::pair<int, int> intervals[] = {{-1, 100}, {0, 100}, {1, 100}, {5, 100}, {6, 100}, {7, 110}, {26, 300}};
    for (const auto &[index, ms] : intervals)
        EXPECT_EQ(intervalMs(index), ms) << "item " << index;
}

// Word addresses, Write EPC, the user-block list and the TID part of an
// inventory: what the page's fields cannot hold the command line can type.
TEST(TagCore, AddressesEpcBlocksAndTid)
{
    // The TID address must be exactly two characters and is trimmed only for reading, so " 2"
    // counts as two characters and reads as 02. A valid pair always gives flag 01.
    auto tid = [](const char *adr, const char *len) {
        const auto t = tidParameters(QString::fromLatin1(adr), QString::fromLatin1(len));
        return t ? hex(&t->adr, 1) + " " + hex(&t->len, 1) + " " + hex(&t->flag, 1) : "none";
    };
    struct Case {
        std::function<std::string()> rule;
        std::string result;
        const char *what;
    } cases[] = {
        {[] { return std::to_string(wordPointer(QStringLiteral("ff"))); }, "255", "largest word"},
        {[] { return std::to_string(wordPointer(QString())); }, refused(kAddressOrLengthEmpty), "empty"},
        {[] { return std::to_string(wordPointer(QStringLiteral("100"))); }, refused(kWordPointerOutOfRange),
         "never wraps"},
        {[] { return std::to_string(wordPointer(QStringLiteral("0x"))); },
         "conversion: '0x' is not a valid integer value", "not hexadecimal"},

        {[] {
             // Erasing the user bank may start at word 0, but the EPC bank must start at word 1 or
             // later.
             requireErasable(EpcBank, 1);
             requireErasable(UserBank, 0);
             return std::string("ok");
         },
         "ok", "erasable"},
        {[] {
             requireErasable(EpcBank, 0);
             return std::string("ok");
         },
         refused(kEraseFromWordZero), "EPC bank from word 0"},

        {[] { return hex(newEpc(QStringLiteral("e2001122"))); }, "E2001122", "two words"},
        {[] { return hex(newEpc(QString())); }, refused(kWordsMessage), "empty EPC"},
        {[] { return hex(newEpc(q(std::string(64, '1')))); }, refused(kWordsMessage), "16 words"},

        {[] { return std::to_string(userBlockWord(6)); }, "12", "last pair"},
        {[] { return std::to_string(userBlockWord(7)); }, refused(kBlockNotListed), "past the list"},
        {[] { return std::to_string(userBlockWord(-1)); }, refused(kBlockNotListed), "typed text"},

        {[&] { return tid("02", "06"); }, "02 06 01", "TID"},
        {[&] { return tid("2", "06"); }, "none", "one character"},
        {[&] { return tid("002", "06"); }, "none", "three characters"},
        {[&] { return tid(" 2", "06"); }, "02 06 01", "a blank is a character, trimmed to read"},
        {[&] { return tid("0G", "06"); }, "conversion: '0G' is not a valid integer value", "not hexadecimal"},
    };
    // A word pointer is hex and at most ff. "100" is refused instead of wrapping to 0.
    for (const Case &k : cases)
        EXPECT_EQ(outcome(k.rule), k.result) << k.what;

    // 0x1FB counts as well as 0xFB; the neighbours 0xFA and 0xFC do not, and neither do 0x00, 0x05
    // and 0x30.
    for (int32_t code : {0x01, 0x02, 0x03, 0x04, 0xFB, 0x1FB})
        EXPECT_TRUE(inventoryCarriesRecords(code)) << code;
    for (int32_t code : {0x00, 0x05, 0x30, 0xFA, 0xFC})
        EXPECT_FALSE(inventoryCarriesRecords(code)) << code;
}

} // namespace
