// The reader rules without widgets: rates, the information read, the basic
// parameters and their writes, the work-mode block and report, relays and
// active-mode reports. The reader pages read their controls into these
// values and put the results back; the command line fills them from its
// options, so both obey one set of rules and make the same calls.
#pragma once
#include "CommandResult.h"
#include "FreqBand.h"
#include "LinkState.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace readercore {

// --- Rates -----------------------------------------------------------------

// bit/s of a rate code; nothing for the codes no reader offers (3, 4, 7...).
std::optional<int> rateBps(uint8_t code);
std::optional<uint8_t> rateCode(int bps);
// The order a chosen port tries the rates in: code 3 is skipped, code 4 is
// tried all the same.
inline constexpr uint8_t kRateSearch[] = {6, 5, 4, 2, 1, 0};

// --- Reader information ----------------------------------------------------

struct Information {
    int32_t result = 0;
    uint8_t major = 0, minor = 0, type = 0, protocols = 0, high = 0, low = 0, power = 0, scanTime = 0;

    QString versionText() const; // "03.30"
    // The power list the page offers: 0 to 18 when the two-digit minor text is
    // below "30" in text order, else 0 to 30.
    int maxPower() const;
    // "Zerbolt" for the types 0x09 and 0x89, else empty.
    QString typeText() const;
    // Bit 1 stands for both ISO 18000-6B and EPC C1G2.
    bool bothProtocols() const { return protocols & 0x02; }
    int bandCode() const { return freqband::bandCode(high, low); }
    // The band of the two frequency bytes; null for the codes 5 to 15.
    const freqband::Band *band() const { return bandCode() <= 4 ? &freqband::kBands[bandCode()] : nullptr; }
    int minChannel() const { return freqband::channelOf(low); }
    int maxChannel() const { return freqband::channelOf(high); }
};

// GetReaderInformation; every received byte is 0 before the call, so a failed
// read reads as zeros. The command log names it kGetReaderInformation.
extern const QString kGetReaderInformation;
[[nodiscard]] Information readInformation(LinkState &l);

// --- Basic parameters --------------------------------------------------------

inline constexpr int kMaxPower = 30;
inline constexpr int kMinScanTime = 3; // in 100 ms
inline constexpr int kMaxScanTime = 255;

extern const QString kAddressMessage;      // "Address(HEX) must be a hexadecimal number from 00 to FF"
extern const QString kChannelOrderMessage; // "Min.Frequency is equal or lesser than Max.Frequency"

// An address typed as hexadecimal (blanks around it allowed), 00 to FF.
std::optional<uint8_t> hexAddress(const QString &text);

// The index a list of the page shows. A list without a selection (the reader
// reported a value outside it) has nothing to write: Refusal("Please select
// the " + item), never an invented value.
int chosenIndex(int index, const QString &item);

struct ChannelRange {
    uint8_t high = 0, low = 0; // the highest- and lowest-channel bytes
};
// Channels min..max of band `code`. Refusal(kChannelOrderMessage) when
// min > max, Refusal when a channel lies outside the band.
ChannelRange channelRange(int code, int minChannel, int maxChannel);

// One write each; an item left empty is not written.
struct Parameters {
    std::optional<uint8_t> address, power;
    std::optional<ChannelRange> channels;
    std::optional<uint8_t> baud, scanTime;
};
// "Default Parameter": address 00, power 18 or 30 by the version text's
// minor digits, the whole User band, 57600 bit/s, scan time 10.
Parameters defaultParameters(const QString &versionText);

// The outcome of the parameter writes, in the page's words.
struct WriteReport {
    struct Item {
        QString name; // Address, Power, Frequency, Baud, InventoryScanTime
        int32_t result;
        QString outcome; // its piece of the summary: " WritePower Success"
        QString error;   // its piece of the errors, without the line break
    };
    QString word; // " Write" or " Restore"
    QString summary, errors;
    std::vector<Item> items;

    void add(const QString &name, int32_t result);
    bool failed() const;
};

// Writedfre: the reader works on channels high..low of the range.
extern const QString kWritedfre;
[[nodiscard]] ops::CommandResult writeChannels(LinkState &l, ChannelRange c);

// The writes in this order: address, power, frequency, rate, scan time. Once
// the address write is taken (0, or 0x13: kept until power-off) the later
// writes go to the new address. `beforeEach` runs before each write.
[[nodiscard]] WriteReport writeParameters(LinkState &l, const Parameters &p, const QString &word,
                                          const std::function<void()> &beforeEach = {});

// --- Work mode -------------------------------------------------------------------

enum class Output : uint8_t { Wiegand, Serial, Third };

// Byte 1 of the block, byte 5 of the report.
struct ModeFlags {
    bool iso6b = false;
    Output output = Output::Wiegand;
    bool buzzerOff = false;
    bool byteAddress = false;

    uint8_t byte() const; // bits 5-7 are always 0
    static ModeFlags of(uint8_t byte);
};

// The read-number list: 1 to 4 bytes with the third output, else 1 to 32 words.
inline int maxReadNumber(Output o) { return o == Output::Third ? 4 : 32; }

inline constexpr int kWorkModes = 5; // answer, active, trigger low, trigger high, password
inline constexpr int kAreas = 7;     // Password, EPC, TID, User, Multi-Query, One-Query, EAS
inline constexpr int kMaxAccuracy = 8;
inline constexpr int kMaxOffsetTime = 100;  // ms
inline constexpr int kMaxTriggerTime = 254; // s; 255 asks for the current one
inline constexpr uint8_t kAskTriggerTime = 255;

extern const QString kStartAddressEmpty; // "Start Address can not be Null！"

// The 6-byte block SetWorkMode writes.
struct WorkModeBlock {
    uint8_t mode = 0;
    ModeFlags flags;
    uint8_t area = 1;
    uint8_t firstAddress = 0;
    uint8_t readNumber = 1;
    uint8_t filterTime = 0;

    std::array<uint8_t, 6> bytes() const;
};

// The Wiegand format byte: bit 0 for 34 bits, bit 1 for LSB first.
struct WiegandFormat {
    bool bits34 = false;
    bool lsbFirst = false;

    uint8_t byte() const { return uint8_t((bits34 ? 1 : 0) | (lsbFirst ? 2 : 0)); }
    // Nothing for the values above 3.
    static std::optional<WiegandFormat> of(uint8_t byte);
};

// The arguments of SetWGParameter, as bytes.
struct WiegandSettings {
    uint8_t format = 0;
    uint8_t interval = 30;      // data output interval, 10 ms units
    uint8_t pulseWidth = 10;    // 10 us units, 1 to 255
    uint8_t pulseInterval = 15; // 100 us units, 1 to 255
};

// The 12-byte report GetWorkModeParameter fills.
struct WorkModeReport : ops::CommandResult {
    std::array<uint8_t, 12> bytes{};

    WiegandSettings wiegand() const { return {bytes[0], bytes[1], bytes[2], bytes[3]}; }
    // Bytes 4 to 9 as the block to write back; the flag bits 5-7 are dropped.
    WorkModeBlock block() const;
    uint8_t accuracy() const { return bytes[10]; }
    uint8_t offsetTime() const { return bytes[11]; }
};

// Under the command log's names "GetWorkModeParameter", "SetWGParameter",
// "Set Parameter".
extern const QString kGetWorkModeParameter, kSetWgParameter, kSetParameter;
[[nodiscard]] WorkModeReport readWorkMode(LinkState &l);
[[nodiscard]] ops::CommandResult writeWiegand(LinkState &l, const WiegandSettings &s);
[[nodiscard]] ops::CommandResult writeWorkMode(LinkState &l, const WorkModeBlock &b);
// Writes `seconds` ("Set Trigger Time"), or asks with kAskTriggerTime ("Get
// Trigger Time"); the reader's value comes back in it.
extern const QString kSetTriggerTime, kGetTriggerTime;
[[nodiscard]] ops::CommandResult triggerTime(LinkState &l, uint8_t &seconds);

inline uint8_t relayByte(bool relay1Active, bool relay2Active)
{
    return uint8_t((relay1Active ? 0x01 : 0) | (relay2Active ? 0x02 : 0));
}

// The settings of one byte each, under the command log's names.
extern const QString kSetAccuracy, kSetOffsetTime; // "SetAccuracy", "SetOffsetTime"
inline const QString &kSetRelay = ops::kSet;
[[nodiscard]] ops::CommandResult writeAccuracy(LinkState &l, uint8_t accuracy); // 0 to kMaxAccuracy
[[nodiscard]] ops::CommandResult writeOffsetTime(LinkState &l, uint8_t ms);     // 0 to kMaxOffsetTime
[[nodiscard]] ops::CommandResult writeRelays(LinkState &l, uint8_t relays);     // relayByte

// --- Frequency hopping -------------------------------------------------------------

inline constexpr int kHoppingModes = 2; // 0 random, 1 adaptive
inline const QString &kSetHopping = ops::kSet;
inline const QString &kGetHopping = ops::kGet;
[[nodiscard]] ops::CommandResult writeHopping(LinkState &l, uint8_t mode);
struct Hopping : ops::CommandResult {
    uint8_t mode = 0; // the low byte the reader gave; a value past the modes names none
};
[[nodiscard]] Hopping readHopping(LinkState &l);

// --- Active mode --------------------------------------------------------------

// One poll into `buffer`: one report's bytes, never more than the buffer
// holds, 0 when none came or the poll failed.
extern const QString kReadActiveModeData;
struct ActivePoll : ops::CommandResult {
    int count = 0;
};
[[nodiscard]] ActivePoll pollActive(LinkState &l, std::vector<uint8_t> &buffer);
// A poll result after which nothing will ever come on this link: the peer is
// gone (0x30), or the handle names no open link (0x36, 0x37).
bool activeLinkGone(int32_t result);

// A report a reader sends by itself: A5, LEN (2 bytes), ADR, E0, status,
// protocol, data length, data, CRC.
struct ActiveReport {
    uint8_t address = 0;
    uint8_t protocol = 0; // 0 Gen-2, 1 ISO 18000-6B
    std::vector<uint8_t> data;
};
// The reports in the bytes of one poll. Bytes that do not form a report end
// the walk; `rest` then receives the count of them.
std::vector<ActiveReport> activeReports(const uint8_t *data, int count, int *rest = nullptr);

} // namespace readercore
