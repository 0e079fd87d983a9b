/*
 * Turns the text of the 18000-6B fields into checked addresses, lengths, patterns and IDs. As soon
 * as a rule fails it throws ops::Refusal with one of the message constants defined here. The local
 * helpers check for emptiness and for the digit set first, and only then bound the value, so an
 * empty field, wrong characters and an out-of-range value each get their own message.
 * conditionQuery combines the start address and the pattern into the request inventory2_6B takes,
 * and conditionIds and idText turn its answer back into text. requireWithinTag is the shared check
 * that a start and a count stay inside the 224-byte memory.
 */
#include "Iso6BCore.h"

#include "HexText.h"

#include <algorithm>

namespace iso6b {

const QString kConditionEmpty = QStringLiteral("Start address or condition is empty!Please input!");
const QString kBytesMessage = QStringLiteral("Please input in bytes in hexadecimal form!\r\nfor example: 12\u30011234");
const QString kQueryAddressNotDecimal =
    QStringLiteral("Address of Tag Data is not a decimal number(0-223)!Please input again!");
const QString kQueryAddressOutOfRange = QStringLiteral("Address of Tag Data out of range(0-223)!Please input again!");
const QString kConditionNotHex = QStringLiteral("Condition is not hexadecimal!Please input again!");
const QString kConditionTooLong = QStringLiteral("Condition out of range(<=8 Hex Number)!Please input again!");
const QString kStartAddressNotHex =
    QStringLiteral("Start/Protect Address is not hexadecimal(00-DF)!Please input again!");
const QString kLengthNotDecimal = QStringLiteral("Length of Data is not a decimal number(1-32)!Please input again!");
const QString kReadLengthOutOfRange = QStringLiteral("Length of Data out of range(1-32 Byte)!Please input again!");
const QString kWriteDataTooLong = QStringLiteral("Write Data out of range(1-32 Byte)!Please input again!");
const QString kByteAddressOutOfRange = QStringLiteral("Start/Protect Address out of range(00-DF)!Please input again!");
const QString kBeyondLastByte =
    QStringLiteral("Start address and length go past the tag's last byte(DF)!Please input again!");
const QString kNoTagChosen = QStringLiteral("No tag ID chosen!Please query the tags first!");
const QString kConditionMaskOutOfRange = QStringLiteral("Condition mask out of range(00-FF)!Please input again!");

namespace {

bool isDecimal(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Refusal: `empty` for no text, `notHex` unless hexadecimal digits only.
void requireHex(const QString &text, const QString &empty, const QString &notHex)
{
    if (text.isEmpty())
        throw ops::Refusal(empty);
    tagcore::hexData(text, 1, int(text.size()), notHex);
}

// Refusal: `empty` for no text, `notDecimal` unless decimal digits only.
void requireDecimal(const QString &text, const QString &empty, const QString &notDecimal)
{
    if (text.isEmpty())
        throw ops::Refusal(empty);
    if (!isDecimal(text))
        throw ops::Refusal(notDecimal);
}

// Decimal digits within 0..max; more digits than any integer holds are out
// of range too.
int boundedDecimal(const QString &digits, int max, const QString &outOfRange)
{
    // toULongLong reports failure for a digit string too large for the type, so such input ends up
    // as outOfRange rather than wrapping.
    bool ok = false;
    const qulonglong v = digits.toULongLong(&ok);
    if (!ok || v > qulonglong(max))
        throw ops::Refusal(outOfRange);
    // v is at most max here, so it fits in int.
    return int(v);
}

} // namespace

void conditionPattern(const QString &text, ConditionQuery &query)
{
    // The length is checked only after the character check, so "XYZ" over 16 characters still
    // reports not-hexadecimal first.
    requireHex(text, kConditionEmpty, kConditionNotHex);
    if (text.size() > 16)
        throw ops::Refusal(kConditionTooLong);
    const int whole = int(text.size() / 2);
    query.data.fill(0);
    // Padding to 16 digits makes getCharStr fill all 8 bytes, so a short pattern is followed by
    // zero bytes: "ABC" gives AB C0 00 00 00 00 00 00.
    hextext::getCharStr(text.leftJustified(16, QLatin1Char('0')), query.data.data());
    // The uint8_t cast keeps bits 15..8 of the shift, which gives the top `whole` bits set: whole
    // 1 gives 0x80, whole 2 gives 0xC0, whole 8 gives 0xFF. A single digit gives whole 0 and mask
    // 0x00.
    query.mask = uint8_t(0xFF00 >> whole);
}

uint8_t queryStartAddress(const QString &text)
{
    requireDecimal(text, kConditionEmpty, kQueryAddressNotDecimal);
    // The limit of 223 fits in uint8_t, so the cast cannot wrap.
    return uint8_t(boundedDecimal(text, kMaxQueryAddress, kQueryAddressOutOfRange));
}

ConditionQuery conditionQuery(Condition condition, const QString &startText, const QString &conditionText)
{
    ConditionQuery q;
    q.condition = condition;
    // The start address is checked before the pattern, so when both are wrong the address error is
    // the one reported.
    q.startAddress = queryStartAddress(startText);
    conditionPattern(conditionText, q);
    return q;
}

uint8_t conditionMask(const QString &text) { return tagcore::hexByte(text, kConditionMaskOutOfRange); }

bool conditionListValid(int32_t result)
{
    // Only the low byte of the result is compared: 0x115 counts the same as 0x15.
    const uint8_t code = uint8_t(result);
    return (code >= 0x15 && code <= 0x18) || code == 0xFB;
}

std::vector<QString> conditionIds(const uint8_t *idList, int32_t count)
{
    // 625 IDs of 8 bytes take 5000 bytes, within the 5001-byte buffer. A negative count gives no
    // IDs.
    const int n = std::clamp<int32_t>(count, 0, kMaxQueryIds);
    std::vector<QString> ids;
    ids.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        ids.push_back(idText(idList + 8 * i));
    return ids;
}

QString idText(const uint8_t *id) { return hextext::getHexStr(hextext::getStr(id, 8)); }

Id tagId(const QString &choiceText)
{
    // Only text that makes exactly 16 digits passes, and its 8 bytes are copied into the ID. An
    // empty choice list also gets kNoTagChosen.
    const Bytes bytes = tagcore::hexData(choiceText, 16, 16, kNoTagChosen);
    Id id{};
    std::copy(bytes.begin(), bytes.end(), id.begin());
    return id;
}

uint8_t dataAddress(const QString &text)
{
    requireHex(text, tagcore::kAddressOrLengthEmpty, kStartAddressNotHex);
    // The empty check and the character check come before byteAddress's range check, so each case
    // gets its own message.
    return byteAddress(text);
}

uint8_t byteAddress(const QString &text) { return tagcore::hexByte(text, kByteAddressOutOfRange, kMaxByteAddress); }

uint8_t readLength(const QString &text)
{
    requireDecimal(text, tagcore::kAddressOrLengthEmpty, kLengthNotDecimal);
    const int n = boundedDecimal(text, kMaxReadBytes, kReadLengthOutOfRange);
    // The bound only caps the value from above, so "0" is refused here.
    if (n < 1)
        throw ops::Refusal(kReadLengthOutOfRange);
    return uint8_t(n);
}

Bytes writeData(const QString &text)
{
    Bytes data = tagcore::hexData(text, 2, int(text.size()) + 1, kBytesMessage);
    // The limit is checked on the converted bytes: 64 digits pass, 66 are refused.
    if (data.size() > size_t(kMaxWriteBytes))
        throw ops::Refusal(kWriteDataTooLong);
    return data;
}

void requireWithinTag(uint8_t start, int count)
{
    // The sum is computed in int, so it cannot wrap: start 0xD0 (208) with count 16 ends at 224
    // and passes, while count 17 is refused.
    if (start + count > kTagBytes)
        throw ops::Refusal(kBeyondLastByte);
}

QString partialWriteText(int32_t written, int sent)
{
    // A negative count from the library is shown as 0.
    return QStringLiteral(" \u201CWrite\u201D : failed, only %1 of %2 bytes written")
        .arg(std::max<int32_t>(written, 0))
        .arg(sent);
}

} // namespace iso6b
