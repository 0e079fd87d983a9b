// The input rules of the tag operations, without widgets: the pages read
// their controls into these, and the command line fills them from its
// options, so both obey one set of checks.
//
// A check that fails throws ops::Refusal (an information message, nothing
// sent) or EConvertError (the platform's conversion-error message).
#pragma once
#include "Convert.h"
#include "Refusal.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tagcore {

using Bytes = std::vector<uint8_t>;

// Texts of the checks.
extern const QString kAccessPasswordShort;  // "Access Password Less Than 8 digit!Please input again!"
extern const QString kKillPasswordShort;    // "Kill Password Less Than 8 digit!Please input again!"
extern const QString kWordsMessage;         // "Please input Data in words in hexadecimal form!" + example
extern const QString kAddressOrLengthEmpty; // "Start address or length is empty!Please input!"
extern const QString kMaskOutOfRange;
extern const QString kMaskMatchesAny;
extern const QString kWordCountOutOfRange;
extern const QString kWordPointerOutOfRange;
extern const QString kEraseFromWordZero;
extern const QString kBlockNotListed;
extern const QString kTidParameterError; // "TID Parameter Error"

// The largest record of an inventory reply: one length byte says up to 255.
constexpr int kMaxEpcBytes = 255;
// Word counts of reads and erasures the page offers (its label says 0-120).
constexpr int kMaxWordCount = 120;
// Write data: the length travels as one byte; 254 bytes is the largest whole
// number of words.
constexpr int kMaxWriteDigits = 508;
// In PC mode the PC word's length field holds at most 31 words.
constexpr int kMaxPcDigits = 124;
// A new EPC of Write EPC: 1 to 15 words (the field's label).
constexpr int kMaxWriteEpcDigits = 60;

// Steps 1-3 of the tag selector: the mask group.
struct Mask {
    uint8_t adr = 0;
    uint8_t len = 0;
    uint8_t flag = 0;
};
// Nothing (the operation does nothing at all) when either text is empty.
// The texts are read as hexadecimal, untrimmed: EConvertError when they are
// not; Refusal(kMaskOutOfRange) above FF; an enabled mask of length 00 is
// refused as requireSpecificMask says.
std::optional<Mask> maskPart(const QString &adrText, const QString &lenText, bool enabled);
// An enabled mask of length 00 matches whichever tag answers first, not the
// one chosen: Refusal(kMaskMatchesAny), for every operation that names a tag.
void requireSpecificMask(const Mask &mask);

// The whole selector: EPC bytes (at most kMaxEpcBytes; the library refuses
// what it cannot send) and the mask.
struct TagSelector {
    Bytes epc;
    Mask mask;
    uint8_t epcLength() const { return uint8_t(epc.size()); }
};
// Step 4: the choice list's text, two digits a byte. Nothing when the text is
// empty: no tag was chosen, and the operation must not reach "any tag".
std::optional<Bytes> epcOfChoice(const QString &choiceText);

// The password rule: exactly 8 hexadecimal digits; fewer, more, or text that
// is not hexadecimal, is refused with `shortMessage`.
std::array<uint8_t, 4> password(const QString &text, const QString &shortMessage = kAccessPasswordShort);

// Hexadecimal text to bytes, whole or refused with `message`: empty (unless
// allowed), a length that is not a multiple of `digitsPerUnit`, more than
// `maxDigits` digits, or a character that is not a hexadecimal digit.
Bytes hexData(const QString &text, int digitsPerUnit, int maxDigits, const QString &message, bool allowEmpty = false);
// Data of a write or block write: whole words, at most kMaxWriteDigits.
inline Bytes words(const QString &text, int maxDigits = kMaxWriteDigits)
{
    return hexData(text, 4, maxDigits, kWordsMessage);
}

// A one-byte field: hexadecimal (EConvertError when not) up to `max`.
uint8_t hexByte(const QString &text, const QString &outOfRange, int max = 0xFF);
// The start word of a read, write or erase: hexadecimal, 00..FF;
// Refusal(kAddressOrLengthEmpty) when empty, Refusal(kWordPointerOutOfRange)
// above FF (more than the page's two digits), EConvertError when not hexadecimal.
uint8_t wordPointer(const QString &text);
// A word count typed in decimal: EConvertError when not a number,
// Refusal(kWordCountOutOfRange) outside 0..kMaxWordCount.
uint8_t wordCount(const QString &text);

// The PC word for an EPC of `words` words (1..31): the length in its top
// five bits, every other bit 0, as four hexadecimal digits ("3000").
QString pcText(int words);
// The PC text for a data text, or nothing when the data is not whole words
// (the field then keeps its text). Blanks around the data do not count.
std::optional<QString> pcTextForData(const QString &data);

// Memory bank codes.
enum Bank : uint8_t { Reserved = 0, EpcBank = 1, TidBank = 2, UserBank = 3 };
// Erasing the EPC bank must not start at word 0: Refusal(kEraseFromWordZero).
void requireErasable(uint8_t bank, uint8_t wordPtr);

// The new EPC of Write EPC: whole words, at most kMaxWriteEpcDigits, else
// Refusal(kWordsMessage). Empty is refused too: it would write an EPC of
// length 0 to whichever tag answers.
Bytes newEpc(const QString &text);

// What a lock changes, and to what (the codes of the lock command).
enum LockTarget : uint8_t { KillPassword = 0, AccessPassword = 1, EpcMemory = 2, TidMemory = 3, UserMemory = 4 };
enum LockState : uint8_t { Unlocked = 0, Permanent = 1, Secured = 2, Never = 3 };
// Permanently and never writeable cannot be undone.
inline bool isPermanent(uint8_t state) { return state == Permanent || state == Never; }

// The user-block lock's list: item k locks words 2k and 2k + 1, k = 0..6.
constexpr int kUserBlockPairs = 7;
// The first word of item `item`; Refusal(kBlockNotListed) for any other item
// (-1: a typed text that is none of the list).
uint8_t userBlockWord(int item);

// The query interval an interval list gives for item `index` (-1: a typed
// text that matches no item): 100 ms below item 6, else the value shown.
int intervalMs(int index);

// The TID part of an inventory: each text exactly two characters (else
// nothing: "TID Parameter Error"), read as hexadecimal once trimmed
// (EConvertError when not), low 8 bits.
struct Tid {
    uint8_t adr = 0;
    uint8_t len = 0;
    uint8_t flag = 0; // 1: TID mode
};
std::optional<Tid> tidParameters(const QString &adrText, const QString &lenText);

// The inventory results whose reply carries records (the count may be 0).
bool inventoryCarriesRecords(int32_t result);

// The records of an inventory reply, each as its bytes with the length byte
// first. The walk never leaves min(totalLen, bufferSize); a record that would
// end past it ends the walk; a negative count counts as 0.
std::vector<Bytes> inventoryRecords(const uint8_t *buffer, int bufferSize, int32_t totalLen, int32_t count);
// The same walk, handing each record (length byte first) to `visit` where it
// lies in the buffer, for callers that merge many records a reply.
void walkInventory(const uint8_t *buffer, int bufferSize, int32_t totalLen, int32_t count,
                   const std::function<void(const uint8_t *record, int size)> &visit);

} // namespace tagcore
