// The 18000-6B input rules as tables: text in, bytes out or the refusal.
#include "TestSupport.h"
#include "ops/Iso6BCore.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using namespace iso6b;

// What a rule made of a text: its value as text, or the message it refused with.
template <class F> QString outcome(F rule)
{
    try {
        return rule();
    } catch (const ops::Refusal &r) {
        return QStringLiteral("refused: ") + r.message();
    } catch (const EConvertError &e) {
        return QStringLiteral("not converted: ") + e.message();
    }
}

QString hex(const uint8_t *data, size_t n)
{
    QString s;
    for (size_t i = 0; i < n; ++i)
        s += QStringLiteral("%1").arg(data[i], 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

QString refused(const QString &message) { return QStringLiteral("refused: ") + message; }

struct Case {
    const char *text;
    QString expected;
};

TEST(Iso6BCore, ConditionDataAndMask)
{
    const Case cases[] = {
        {"ABC", "80 ABC0000000000000"},              // the third digit is sent but not compared
        {"A", "00 A000000000000000"},                // no whole byte: nothing compared
        {"0123456789abcdef", "FF 0123456789ABCDEF"}, // all eight, either case
        {"1122", "C0 1122000000000000"},
        {"112233445566778", "FE 1122334455667780"},
        {"", refused(kConditionEmpty)},
        {"12G4", refused(kConditionNotHex)}, // pasted past the key filter
        {"12 4", refused(kConditionNotHex)},
        {"0123456789ABCDEF0", refused(kConditionTooLong)}, // more than 8 bytes
    };
    for (const Case &k : cases) {
        const QString got = outcome([&] {
            ConditionQuery q;
            q.data.fill(0x5A); // nothing of an earlier pattern may stay
            conditionPattern(QString::fromLatin1(k.text), q);
            return hex(&q.mask, 1) + QLatin1Char(' ') + hex(q.data.data(), 8);
        });
        EXPECT_EQ(got, k.expected) << k.text;
    }
}

TEST(Iso6BCore, QueryStartAddressIsDecimalUpTo223)
{
    const Case cases[] = {
        {"0", "0"},
        {"223", "223"},
        {"007", "7"},
        {"224", refused(kQueryAddressOutOfRange)}, // never wrapped to its low byte
        {"256", refused(kQueryAddressOutOfRange)},
        {"99999999999999999999", refused(kQueryAddressOutOfRange)},
        {"1A", refused(kQueryAddressNotDecimal)}, // the hex key filter lets A-F in
        {"F", refused(kQueryAddressNotDecimal)},
        {"-1", refused(kQueryAddressNotDecimal)},
        {" 1", refused(kQueryAddressNotDecimal)}, // pasted with a blank
        {"", refused(kConditionEmpty)},
    };
    for (const Case &k : cases)
        EXPECT_EQ(outcome([&] { return QString::number(queryStartAddress(QString::fromLatin1(k.text))); }), k.expected)
            << k.text;
}

TEST(Iso6BCore, ReadAndWriteInputs)
{
    const QString empty = refused(tagcore::kAddressOrLengthEmpty);
    const Case lengths[] = {
        {"12", "12"},
        {"08", "8"},
        {"1", "1"},
        {"32", "32"},
        {"0", refused(kReadLengthOutOfRange)},
        {"33", refused(kReadLengthOutOfRange)},
        {"255", refused(kReadLengthOutOfRange)},
        {"256", refused(kReadLengthOutOfRange)},
        {"1A", refused(kLengthNotDecimal)},
        {"", empty},
        {"+5", refused(kLengthNotDecimal)},
        {" 5", refused(kLengthNotDecimal)},
    };
    for (const Case &k : lengths)
        EXPECT_EQ(outcome([&] { return QString::number(readLength(QString::fromLatin1(k.text))); }), k.expected)
            << "length " << k.text;

    const Case starts[] = {
        {"00", "0"},
        {"df", "223"},
        {"", empty},
        {"G1", refused(kStartAddressNotHex)},
        {" 1", refused(kStartAddressNotHex)},
        // The tag's memory ends at DF: E0 to FF name no byte of it.
        {"E0", refused(kByteAddressOutOfRange)},
        {"E9", refused(kByteAddressOutOfRange)},
        {"FF", refused(kByteAddressOutOfRange)},
        {"1FF", refused(kByteAddressOutOfRange)},
    };
    for (const Case &k : starts)
        EXPECT_EQ(outcome([&] { return QString::number(dataAddress(QString::fromLatin1(k.text))); }), k.expected)
            << "start " << k.text;

    // Lock and check have no message of their own: a bad byte address does
    // not convert.
    EXPECT_EQ(outcome([] { return QString::number(byteAddress(QStringLiteral("1f"))); }), QStringLiteral("31"));
    EXPECT_EQ(outcome([] { return QString::number(byteAddress(QStringLiteral("E0"))); }),
              refused(kByteAddressOutOfRange));
    EXPECT_EQ(outcome([] { return QString::number(byteAddress(QString())); }),
              QStringLiteral("not converted: '' is not a valid integer value"));

    const QString bytes = refused(kBytesMessage);
    const Case data[] = {
        {"0000", "0000"}, {"a1B2", "A1B2"}, {"123", bytes}, {"", bytes}, {"12G4", bytes}, {"12 4", bytes},
    };
    for (const Case &k : data)
        EXPECT_EQ(outcome([&] {
                      const Bytes b = writeData(QString::fromLatin1(k.text));
                      return hex(b.data(), b.size());
                  }),
                  k.expected)
            << "data " << k.text;
    // 32 bytes, as the field's label says; more is refused with its own words.
    EXPECT_EQ(writeData(QString(64, QLatin1Char('7'))).size(), 32u);
    EXPECT_EQ(outcome([] { return QString::number(writeData(QString(66, QLatin1Char('7'))).size()); }),
              refused(kWriteDataTooLong));
    EXPECT_EQ(outcome([] { return QString::number(writeData(QString(512, QLatin1Char('7'))).size()); }),
              refused(kWriteDataTooLong));
    EXPECT_EQ(outcome([] { return QString::number(writeData(QString(65, QLatin1Char('7'))).size()); }), bytes);

    // A read or write ends at the tag's last byte, DF, or before.
    const std::tuple<uint8_t, int, bool> spans[] = {
        {0x00, 32, true}, {0xC0, 32, true}, {0xDF, 1, true}, {0xC1, 32, false}, {0xDF, 2, false},
    };
    for (const auto &[start, count, within] : spans)
        EXPECT_EQ(outcome([&] {
                      requireWithinTag(start, count);
                      return QStringLiteral("within");
                  }),
                  within ? QStringLiteral("within") : refused(kBeyondLastByte))
            << int(start) << "+" << count;
    EXPECT_EQ(kBytesMessage, QString::fromUtf8("Please input in bytes in hexadecimal form!\r\nfor example: 12、1234"));
}

TEST(Iso6BCore, TagIdFromTheChoice)
{
    const Case cases[] = {
        {"E00401000000ABCD", "E00401000000ABCD"},
        {"e00401000000abcd", "E00401000000ABCD"},
        {"", refused(kNoTagChosen)},
        {"E00401000000ABC", refused(kNoTagChosen)},
        {"E00401000000ABCDEF", refused(kNoTagChosen)},
    };
    for (const Case &k : cases)
        EXPECT_EQ(outcome([&] {
                      const Id id = tagId(QString::fromLatin1(k.text));
                      return idText(id.data());
                  }),
                  k.expected)
            << k.text;
}

TEST(Iso6BCore, ConditionAnswerWalkStaysInTheBuffer)
{
    for (int32_t code : {0x15, 0x16, 0x17, 0x18, 0xFB})
        EXPECT_TRUE(conditionListValid(code)) << code;
    for (int32_t code : {0x00, 0x14, 0x19, 0xEE, 0x30})
        EXPECT_FALSE(conditionListValid(code)) << code;

    std::vector<uint8_t> buffer(kIdListBytes);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = uint8_t(i / 8);
    EXPECT_TRUE(conditionIds(buffer.data(), 0).empty());
    EXPECT_TRUE(conditionIds(buffer.data(), -3).empty());
    const std::vector<QString> two = conditionIds(buffer.data(), 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], QStringLiteral("0000000000000000"));
    EXPECT_EQ(two[1], QStringLiteral("0101010101010101"));
    // A count past what 5001 bytes hold is read as the 625 IDs they hold.
    const std::vector<QString> all = conditionIds(buffer.data(), 1 << 20);
    ASSERT_EQ(all.size(), 625u);
    EXPECT_EQ(all.back(), QStringLiteral("7070707070707070"));
}

} // namespace
