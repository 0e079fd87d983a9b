// The input rules of the 18000-6B operations, without widgets: the page reads
// its controls into these, and the command line fills them from its options.
//
// A check that fails throws ops::Refusal (an information message, nothing
// sent) or EConvertError (the platform's conversion-error message).
#pragma once
#include "TagCore.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace iso6b {

using tagcore::Bytes;
using Id = std::array<uint8_t, 8>;

// Texts of the checks: "...is empty!" only for an empty field; a field that
// holds something else says what is wrong with it.
extern const QString kConditionEmpty; // "Start address or condition is empty!Please input!"
extern const QString kBytesMessage;   // "Please input in bytes in hexadecimal form!" + example
extern const QString kQueryAddressNotDecimal;
extern const QString kQueryAddressOutOfRange;
extern const QString kConditionNotHex;
extern const QString kConditionTooLong;
extern const QString kStartAddressNotHex;
extern const QString kLengthNotDecimal;
extern const QString kReadLengthOutOfRange;
extern const QString kWriteDataTooLong;
extern const QString kByteAddressOutOfRange;
extern const QString kBeyondLastByte;
extern const QString kNoTagChosen;
extern const QString kConditionMaskOutOfRange;

// A tag's memory: bytes 0..223 (00..DF), the first 8 its ID. The condition
// query's label says so; the start and protect addresses, lengths and
// writes keep within it too.
constexpr int kTagBytes = 224;
constexpr int kMaxQueryAddress = kTagBytes - 1;
constexpr int kMaxByteAddress = kTagBytes - 1;
// The condition query's ID buffer, and the IDs of 8 bytes it holds whole.
constexpr int kIdListBytes = 5001;
constexpr int kMaxQueryIds = 625;
// Read and write buffers.
constexpr int kDataBufferBytes = 321;
// A read or write moves 1 to 32 bytes, as the page's labels say.
constexpr int kMaxReadBytes = 32;
constexpr int kMaxWriteBytes = 32;

enum Condition : uint8_t { Equal = 0, Unequal = 1, Greater = 2, Less = 3 };

// What inventory2_6B is asked.
struct ConditionQuery {
    Condition condition = Unequal;
    uint8_t startAddress = 0;
    uint8_t mask = 0;              // bit 7 selects data[0], ... bit 0 data[7]
    std::array<uint8_t, 8> data{}; // the text's digits, padded with "0"
};

// The condition text: up to 16 hexadecimal digits. One mask bit per whole
// byte typed ("ABC" compares AB only: data AB C0 00.., mask 0x80).
// Refusal: kConditionEmpty when empty, kConditionNotHex when not hexadecimal,
// kConditionTooLong above 16 digits.
void conditionPattern(const QString &text, ConditionQuery &query);
// The start address in decimal, 0..kMaxQueryAddress, never wrapped.
// Refusal: kConditionEmpty when empty, kQueryAddressNotDecimal when not
// decimal digits only (the field's key filter lets A-F through, a paste
// blanks), kQueryAddressOutOfRange above it.
uint8_t queryStartAddress(const QString &text);
ConditionQuery conditionQuery(Condition condition, const QString &startText, const QString &conditionText);
// A mask given on its own instead of the one the bytes typed imply:
// hexadecimal 00..FF (EConvertError when not; Refusal above FF).
uint8_t conditionMask(const QString &text);

// The results after which inventory2_6B's ID list and count hold.
bool conditionListValid(int32_t result);
// The IDs of a condition answer as text; the count is taken as 0..625, so
// the walk never leaves the buffer whatever the library says.
std::vector<QString> conditionIds(const uint8_t *idList, int32_t count);
// An ID as the list shows it: 16 upper-case hexadecimal digits.
QString idText(const uint8_t *id);

// The tag of a read, write or lock: the choice list's 16 digits.
// Refusal(kNoTagChosen) for anything else (no inventory found a tag yet).
Id tagId(const QString &choiceText);

// Start address of a read or write: hexadecimal, 00..DF. Refusal:
// kAddressOrLengthEmpty when empty, kStartAddressNotHex when not
// hexadecimal, kByteAddressOutOfRange above DF.
uint8_t dataAddress(const QString &text);
// The byte of a lock or lock check: hexadecimal; EConvertError when it is
// not (an empty field too), Refusal(kByteAddressOutOfRange) above DF.
uint8_t byteAddress(const QString &text);
// Bytes to read, in decimal, 1..kMaxReadBytes. Refusal:
// kAddressOrLengthEmpty when empty, kLengthNotDecimal when not decimal
// digits only, kReadLengthOutOfRange outside.
uint8_t readLength(const QString &text);
// Bytes to write: an even number of hexadecimal digits (else
// Refusal(kBytesMessage)), at most kMaxWriteBytes bytes (else
// Refusal(kWriteDataTooLong)).
Bytes writeData(const QString &text);
// `count` bytes from `start` must end at the tag's last byte or before:
// Refusal(kBeyondLastByte).
void requireWithinTag(uint8_t start, int count);

// The command-log text (after the time) of a write the library took but
// that reached fewer bytes than were sent.
QString partialWriteText(int32_t written, int sent);

} // namespace iso6b
