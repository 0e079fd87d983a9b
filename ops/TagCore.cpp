/*
 * Checks the typed texts of the tag pages and turns them into the bytes and values the operations
 * send, throwing ops::Refusal before anything goes out. Most rules funnel through hexData and
 * hexByte, each caller passing its own limit and message; the rest derive values such as PC words,
 * user-block words and query intervals. walkInventory walks the length-prefixed records of an
 * inventory reply, and inventoryRecords copies out what it visits.
 */
#include "TagCore.h"

#include "HexText.h"
#include "Zerbolt_DLL_Head.h"

namespace tagcore {

const QString kAccessPasswordShort = QStringLiteral("Access Password Less Than 8 digit!Please input again!");
const QString kKillPasswordShort = QStringLiteral("Kill Password Less Than 8 digit!Please input again!");
const QString kWordsMessage =
    QStringLiteral("Please input Data in words in hexadecimal form!\r\nFor example: 1234\u300112345678");
const QString kAddressOrLengthEmpty = QStringLiteral("Start address or length is empty!Please input!");
const QString kMaskOutOfRange = QStringLiteral("Mask address or length out of range(00-FF)!Please input again!");
const QString kMaskMatchesAny =
    QStringLiteral("Mask length 00 matches any tag in the field!Please input the mask length!");
const QString kWordCountOutOfRange = QStringLiteral("Length of Data out of range(0-120 Word)!Please input again!");
const QString kWordPointerOutOfRange = QStringLiteral("Start address out of range(00-FF)!Please input again!");
const QString kEraseFromWordZero =
    QStringLiteral("the length of start Address of erasing EPC area is equal or greater than 0x01!");
const QString kTidParameterError = QStringLiteral("TID Parameter Error");
const QString kBlockNotListed = QStringLiteral("Address of Tag Data is not one of the list!Please select again!");

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

bool allHex(const QString &text)
{
    for (QChar c : text)
        if (!isHexDigit(c))
            return false;
    return true;
}

Bytes convert(const QString &text)
{
    Bytes out(size_t(text.size() / 2), 0); // zeroed: nothing stale can be sent
    if (!out.empty())
        hextext::getCharStr(text, out.data());
    return out;
}

} // namespace

std::optional<Mask> maskPart(const QString &adrText, const QString &lenText, bool enabled)
{
    // Both fields must be filled before either is parsed, so an empty one never reaches HexToInt.
    if (adrText.isEmpty() || lenText.isEmpty())
        return std::nullopt;
    Mask m;
    m.flag = enabled ? 1 : 0;
    m.adr = hexByte(adrText, kMaskOutOfRange);
    m.len = hexByte(lenText, kMaskOutOfRange);
    requireSpecificMask(m);
    return m;
}

void requireSpecificMask(const Mask &mask)
{
    if (mask.flag && mask.len == 0)
        throw ops::Refusal(kMaskMatchesAny);
}

std::optional<Bytes> epcOfChoice(const QString &choiceText)
{
    if (choiceText.isEmpty())
        return std::nullopt;
    // Cut to 511 digits, one past the limit, so an overlong choice is refused instead of silently
    // shortened: 600 digits become 511 and fail.
    return hexData(choiceText.left(2 * kMaxEpcBytes + 1), 2, 2 * kMaxEpcBytes, kWordsMessage);
}

std::array<uint8_t, 4> password(const QString &text, const QString &shortMessage)
{
    // Exactly 8: a longer text is not cut to its first digits, which could be
    // another tag's password (or kill the tag).
    if (text.size() != 8 || !allHex(text))
        throw ops::Refusal(shortMessage);
    std::array<uint8_t, 4> p{};
    hextext::getCharStr(text, p.data());
    return p;
}

Bytes hexData(const QString &text, int digitsPerUnit, int maxDigits, const QString &message, bool allowEmpty)
{
    // "12345" with 4 digits a unit fails on the remainder, "12G4" on the G.
    if ((text.isEmpty() && !allowEmpty) || text.size() % digitsPerUnit != 0 || text.size() > maxDigits || !allHex(text))
        throw ops::Refusal(message);
    return convert(text);
}

uint8_t hexByte(const QString &text, const QString &outOfRange, int max)
{
    // Negative values are refused too, so none wraps into a byte.
    const int32_t v = HexToInt(text);
    if (v < 0 || v > max)
        throw ops::Refusal(outOfRange);
    return uint8_t(v);
}

uint8_t wordPointer(const QString &text)
{
    if (text.isEmpty())
        throw ops::Refusal(kAddressOrLengthEmpty);
    return hexByte(text, kWordPointerOutOfRange);
}

uint8_t wordCount(const QString &text)
{
    // Decimal, unlike the pointers: "120" passes, "121" is refused.
    const int32_t n = StrToInt(text);
    if (n < 0 || n > kMaxWordCount)
        throw ops::Refusal(kWordCountOutOfRange);
    return uint8_t(n);
}

QString pcText(int words)
{
    // The count times 8 is the high byte, putting the count in bits 11-15: 6 words give 0x30, so
    // "3000"; 31 words give "F800".
    return QStringLiteral("%1").arg(words * 8, 2, 16, QLatin1Char('0')).toUpper() + QStringLiteral("00");
}

std::optional<QString> pcTextForData(const QString &data)
{
    // 8 digits after trimming give pcText(2), "1000"; 126 digits fail on the remainder and 128
    // exceed 31 words. Empty data gives "0000".
    const int n = int(data.trimmed().size());
    if (n % 4 != 0 || n / 4 > 31)
        return std::nullopt;
    return pcText(n / 4);
}

void requireErasable(uint8_t bank, uint8_t wordPtr)
{
    if (bank == EpcBank && wordPtr < 1)
        throw ops::Refusal(kEraseFromWordZero);
}

Bytes newEpc(const QString &text) { return hexData(text, 4, kMaxWriteEpcDigits, kWordsMessage); }

uint8_t userBlockWord(int item)
{
    if (item < 0 || item >= kUserBlockPairs)
        throw ops::Refusal(kBlockNotListed);
    // Item 3 gives word 6, locking words 6 and 7.
    return uint8_t(2 * item);
}

std::optional<Tid> tidParameters(const QString &adrText, const QString &lenText)
{
    // Sizes are checked before trimming: " 5" passes and reads as 5.
    if (adrText.size() != 2 || lenText.size() != 2)
        return std::nullopt;
    return Tid{uint8_t(HexToInt(adrText.trimmed())), uint8_t(HexToInt(lenText.trimmed())), 1};
}

bool inventoryCarriesRecords(int32_t result)
{
    switch (result & 0xFF) {
    case NORVEX_INVENTORY_DONE:
    case NORVEX_INVENTORY_TIMEOUT:
    case NORVEX_MORE_DATA:
    case NORVEX_READER_FULL:
    case NORVEX_NO_TAG: return true;
    default: return false;
    }
}

// Items 0-5 and -1 all mean 100 ms; item 7 gives 110 ms, item 10 gives 140 ms.
int intervalMs(int index) { return index < 6 ? 100 : (index + 4) * 10; }

void walkInventory(const uint8_t *buffer, int bufferSize, int32_t totalLen, int32_t count,
                   const std::function<void(const uint8_t *record, int size)> &visit)
{
    // A negative totalLen clamps to 0, so nothing is read.
    const int end = std::max(0, std::min(totalLen, bufferSize));
    int pos = 0;
    for (int32_t i = 0; i < count && pos < end; ++i) {
        // The first byte counts the bytes after it: 03 aa bb cc 02 dd ee with totalLen 7 and count
        // 2 gives records of 4 and 3 bytes; a record running past the end stops the walk, so visit
        // sees only whole records.
        const int size = 1 + buffer[pos];
        if (pos + size > end)
            break;
        visit(buffer + pos, size);
        pos += size;
    }
}

std::vector<Bytes> inventoryRecords(const uint8_t *buffer, int bufferSize, int32_t totalLen, int32_t count)
{
    std::vector<Bytes> records;
    walkInventory(buffer, bufferSize, totalLen, count,
                  [&](const uint8_t *record, int size) { records.emplace_back(record, record + size); });
    return records;
}

} // namespace tagcore
