/*
 * Reader operations over the library's calls, each passing the address in ReaderAddress and the
 * handle in PortHandle, with the result handed to ops::record or ops::resultOf together with the
 * link state. It holds the table of rate codes, parsing and checks for the forms' input (address,
 * list choice, channel range), and writing several parameters with a per-item report. It packs and
 * unpacks the work-mode flag byte and block, makes the trigger, accuracy, relay and hopping calls,
 * and polls active-mode data, splitting the buffer into frames.
 */
#include "ReaderCore.h"

#include "Zerbolt_DLL_Head.h"
#include "CmdLog.h"
#include "HexText.h"
#include "Convert.h"
#include "Refusal.h"
#include "TagCall.h"

#include <algorithm>

namespace readercore {

namespace {
// Codes 3 and 4 have no rate, which matches baudIndexToCode skipping them.
constexpr std::pair<uint8_t, int> kRates[] = {{0, 9600}, {1, 19200}, {2, 38400}, {5, 57600}, {6, 115200}};
} // namespace

// An unknown code such as 3 gives nothing.
std::optional<int> rateBps(uint8_t code)
{
    for (const auto &[c, bps] : kRates)
        if (c == code)
            return bps;
    return std::nullopt;
}

std::optional<uint8_t> rateCode(int bps)
{
    for (const auto &[c, b] : kRates)
        if (b == bps)
            return c;
    return std::nullopt;
}

QString Information::versionText() const
{
    // Each version byte goes through ZeroPad to width 2, and the two are joined with a dot.
    return hextext::ZeroPad(major, 2) + QLatin1Char('.') + hextext::ZeroPad(minor, 2);
}

// The padded minor text is compared with "30" as a string: below it, 18; otherwise 30.
int Information::maxPower() const { return hextext::ZeroPad(minor, 2) < QLatin1String("30") ? 18 : 30; }

// Only type 0x09 or 0x89 has a name; any other gives an empty text.
QString Information::typeText() const { return type == 0x09 || type == 0x89 ? QStringLiteral("Zerbolt") : QString(); }

Information readInformation(LinkState &l)
{
    Information i;
    // The library fills the two version bytes, major then minor.
    uint8_t version[2] = {0, 0};
    i.result = ops::record(l,
                           GetReaderInformation(&l.ReaderAddress, version, &i.type, &i.protocols, &i.high, &i.low,
                                                &i.power, &i.scanTime, l.PortHandle));
    i.major = version[0];
    i.minor = version[1];
    return i;
}

const QString kGetReaderInformation = QStringLiteral("GetReaderInformation");
const QString kWritedfre = QStringLiteral("Writedfre");
const QString kGetWorkModeParameter = QStringLiteral("GetWorkModeParameter");
const QString kSetWgParameter = QStringLiteral("SetWGParameter");
const QString kSetParameter = QStringLiteral("Set Parameter");
const QString kSetTriggerTime = QStringLiteral("Set Trigger Time");
const QString kGetTriggerTime = QStringLiteral("Get Trigger Time");
const QString kReadActiveModeData = QStringLiteral("ReadActiveModeData");

using ops::resultOf;

const QString kAddressMessage = QStringLiteral("Address(HEX) must be a hexadecimal number from 00 to FF");
const QString kChannelOrderMessage = QStringLiteral("Min.Frequency is equal or lesser than Max.Frequency");

// Surrounding blanks are ignored: " 1a " gives 0x1A, and "100" gives nothing because it is above
// 0xFF.
std::optional<uint8_t> hexAddress(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFF)
        return std::nullopt;
    return uint8_t(value);
}

// A negative index means nothing is selected, and refuses with the item's name.
int chosenIndex(int index, const QString &item)
{
    if (index < 0)
        throw ops::Refusal(QStringLiteral("Please select the ") + item);
    return index;
}

ChannelRange channelRange(int code, int minChannel, int maxChannel)
{
    // The code indexes freqband::kBands, so it must be 0 to 4.
    if (code < 0 || code > 4)
        throw ops::Refusal(QStringLiteral("The band code must be 0 to 4"));
    const freqband::Band &b = freqband::kBands[code];
    // Both channels are checked against the band's count before their order; the high byte comes
    // from the maximum channel and the low byte from the minimum.
    for (int n : {minChannel, maxChannel})
        if (n < 0 || n >= b.channels)
            throw ops::Refusal(
                QStringLiteral("The %1 has the channels 0 to %2").arg(QLatin1String(b.caption)).arg(b.channels - 1));
    if (minChannel > maxChannel)
        throw ops::Refusal(kChannelOrderMessage);
    return {freqband::highByte(code, maxChannel), freqband::lowByte(code, minChannel)};
}

Parameters defaultParameters(const QString &versionText)
{
    Parameters p;
    p.address = 0x00;
    // Characters 3 and 4 of "MM.mm" are the minor version, judged by the same threshold as
    // maxPower.
    p.power = versionText.mid(3, 2) < QLatin1String("30") ? 18 : 30;
    p.channels = ChannelRange{0x3E, 0x00}; // User band, channels 0 to 62
    // Rate code 5, 57600 bit/s in kRates.
    p.baud = 5;
    p.scanTime = 10;
    return p;
}

void WriteReport::add(const QString &name, int32_t result)
{
    Item item{name, result, {}, {}};
    // Only the low byte of the result is examined.
    const uint8_t code = uint8_t(result);
    if (code == 0) {
        item.outcome = word + name
            + (name == QLatin1String("Address") ? QStringLiteral(" Successfully") : QStringLiteral(" Success"));
    } else if (code == NORVEX_COMMAND_REFUSED) {
        // A refused command is reported in the summary but adds nothing to `errors`.
        item.outcome = word + name + QStringLiteral(" Response Command Error");
    } else {
        item.outcome = word + name + QStringLiteral(" Fail");
        item.error = word + name + QStringLiteral(" Fail Command Response=0x") + IntToHex(code, 2) + QLatin1Char('(')
            + cmdlog::FormatResultText(code) + QLatin1Char(')');
        // The address piece comes first and without a line break.
        if (name != QLatin1String("Address"))
            errors += QStringLiteral("\r\n");
        errors += item.error;
    }
    summary += item.outcome;
    items.push_back(item);
}

bool WriteReport::failed() const
{
    // Any item with a non-zero low byte counts as a failure, NOT_SAVED and refusals included.
    return std::any_of(items.begin(), items.end(), [](const Item &i) { return uint8_t(i.result) != 0; });
}

ops::CommandResult writeChannels(LinkState &l, ChannelRange c)
{
    return ops::resultOf(l, kWritedfre, Writedfre(&l.ReaderAddress, &c.high, &c.low, l.PortHandle));
}

WriteReport writeParameters(LinkState &l, const Parameters &p, const QString &word,
                            const std::function<void()> &beforeEach)
{
    WriteReport report;
    report.word = word;
    // beforeEach runs once right before each library call, and only for the fields that are set.
    const auto step = [&] {
        if (beforeEach)
            beforeEach();
    };
    // Each set field is written in a fixed order, Address, Power, Frequency, Baud,
    // InventoryScanTime, so the first write picks the address the others go to.
    if (p.address) {
        uint8_t newAddress = *p.address;
        step();
        const int32_t code = ops::record(l, WriteComAdr(&l.ReaderAddress, &newAddress, l.PortHandle));
        // A new address is adopted when it was taken, whether saved or not.
        if (uint8_t(code) == NORVEX_OK || uint8_t(code) == NORVEX_NOT_SAVED)
            l.ReaderAddress = newAddress; // the later writes go to the new address
        report.add(QStringLiteral("Address"), code);
    }
    if (p.power) {
        step();
        report.add(QStringLiteral("Power"), ops::record(l, SetPowerDbm(&l.ReaderAddress, *p.power, l.PortHandle)));
    }
    if (p.channels) {
        step();
        report.add(QStringLiteral("Frequency"), writeChannels(l, *p.channels).code);
    }
    if (p.baud) {
        // BaudCode takes the new code before the call, whatever its outcome, and Writebaud gets a
        // pointer to it.
        l.BaudCode = *p.baud;
        step();
        report.add(QStringLiteral("Baud"), ops::record(l, Writebaud(&l.ReaderAddress, &l.BaudCode, l.PortHandle)));
    }
    if (p.scanTime) {
        uint8_t scanTime = *p.scanTime;
        step();
        report.add(QStringLiteral("InventoryScanTime"),
                   ops::record(l, WriteScanTime(&l.ReaderAddress, &scanTime, l.PortHandle)));
    }
    return report;
}

const QString kStartAddressEmpty = QStringLiteral("Start Address can not be Null\uFF01");

uint8_t ModeFlags::byte() const
{
    // Bit 0x01 is ISO 6B, 0x02 any output but Wiegand, 0x04 buzzer off, 0x08 byte addressing, 0x10
    // the third output: Third with the buzzer off gives 0x16.
    return uint8_t((iso6b ? 0x01 : 0) | (output != Output::Wiegand ? 0x02 : 0) | (buzzerOff ? 0x04 : 0)
                   | (byteAddress ? 0x08 : 0) | (output == Output::Third ? 0x10 : 0));
}

ModeFlags ModeFlags::of(uint8_t byte)
{
    ModeFlags f;
    f.iso6b = byte & 0x01;
    // With 0x02 clear the output is Wiegand whatever 0x10 says, so of(byte()) gives the same
    // output back.
    f.output = !(byte & 0x02) ? Output::Wiegand : (byte & 0x10) ? Output::Third : Output::Serial;
    f.buzzerOff = byte & 0x04;
    f.byteAddress = byte & 0x08;
    return f;
}

std::array<uint8_t, 6> WorkModeBlock::bytes() const
{
    // The six bytes in the order SetWorkMode takes them.
    return {mode, flags.byte(), area, firstAddress, readNumber, filterTime};
}

std::optional<WiegandFormat> WiegandFormat::of(uint8_t byte)
{
    // Only 0 to 3 are formats; bit 0 and bit 1 become the two flags.
    if (byte > 3)
        return std::nullopt;
    return WiegandFormat{bool(byte & 1), bool(byte & 2)};
}

WorkModeBlock WorkModeReport::block() const
{
    WorkModeBlock b;
    // The block is bytes 4 to 9 of the 12 the library returned.
    b.mode = bytes[4];
    b.flags = ModeFlags::of(bytes[5]);
    b.area = bytes[6];
    b.firstAddress = bytes[7];
    b.readNumber = bytes[8];
    b.filterTime = bytes[9];
    return b;
}

WorkModeReport readWorkMode(LinkState &l)
{
    std::array<uint8_t, 12> bytes{};
    const int32_t code = GetWorkModeParameter(&l.ReaderAddress, bytes.data(), l.PortHandle);
    auto r = resultOf<WorkModeReport>(l, kGetWorkModeParameter, code);
    r.bytes = bytes;
    return r;
}

ops::CommandResult writeWiegand(LinkState &l, const WiegandSettings &s)
{
    return resultOf(l, kSetWgParameter,
                    SetWGParameter(&l.ReaderAddress, s.format, s.interval, s.pulseWidth, s.pulseInterval,
                                   l.PortHandle));
}

ops::CommandResult writeWorkMode(LinkState &l, const WorkModeBlock &b)
{
    const std::array<uint8_t, 6> block = b.bytes();
    return resultOf(l, kSetParameter, SetWorkMode(&l.ReaderAddress, block.data(), l.PortHandle));
}

ops::CommandResult triggerTime(LinkState &l, uint8_t &seconds)
{
    // The kAskTriggerTime value only chooses the "Get" label; it is the same call, and `seconds`
    // receives what it writes back.
    const QString &command = seconds == kAskTriggerTime ? kGetTriggerTime : kSetTriggerTime;
    return resultOf(l, command, SetTriggerTime(&l.ReaderAddress, &seconds, l.PortHandle));
}

const QString kSetAccuracy = QStringLiteral("SetAccuracy");
const QString kSetOffsetTime = QStringLiteral("SetOffsetTime");

ops::CommandResult writeAccuracy(LinkState &l, uint8_t accuracy)
{
    return resultOf(l, kSetAccuracy, SetAccuracy(&l.ReaderAddress, accuracy, l.PortHandle));
}

ops::CommandResult writeOffsetTime(LinkState &l, uint8_t ms)
{
    return resultOf(l, kSetOffsetTime, SetOffsetTime(&l.ReaderAddress, ms, l.PortHandle));
}

ops::CommandResult writeRelays(LinkState &l, uint8_t relays)
{
    return resultOf(l, kSetRelay, SetRelay(&l.ReaderAddress, relays, l.PortHandle));
}

ops::CommandResult writeHopping(LinkState &l, uint8_t mode)
{
    return resultOf(l, kSetHopping, SetFhssMode(&l.ReaderAddress, mode, l.PortHandle));
}

Hopping readHopping(LinkState &l)
{
    int32_t mode = 0;
    const int32_t code = GetFhssMode(&l.ReaderAddress, &mode, l.PortHandle);
    Hopping h = resultOf<Hopping>(l, kGetHopping, code);
    h.mode = uint8_t(mode);
    return h;
}

ActivePoll pollActive(LinkState &l, std::vector<uint8_t> &buffer)
{
    int32_t count = 0;
    const int32_t code = ReadActiveModeData(buffer.data(), &count, l.PortHandle);
    auto r = resultOf<ActivePoll>(l, kReadActiveModeData, code);
    // Never trust a count beyond the buffer we supplied.
    r.count = code == 0 ? std::clamp(count, 0, int(buffer.size())) : 0;
    return r;
}

bool activeLinkGone(int32_t result)
{
    const uint8_t code = uint8_t(result);
    // These three codes mean the link itself is gone.
    return code == NORVEX_COMM_ERROR || code == NORVEX_PORT_CLOSED || code == NORVEX_INVALID_HANDLE;
}

std::vector<ActiveReport> activeReports(const uint8_t *data, int count, int *rest)
{
    std::vector<ActiveReport> reports;
    int at = 0;
    // A frame is 0xA5, a two-byte little-endian length, then ADR, CMD (0xE0), two more bytes, the
    // data length at f[7], the data, and two trailing bytes: 3 + len + 2 bytes in all. Parsing
    // stops at the first frame that is malformed or incomplete.
    while (at < count) {
        const int left = count - at;
        const uint8_t *f = data + at;
        if (left < 10 || f[0] != 0xA5)
            break;
        const int len = f[1] | (f[2] << 8); // ADR + CMD + payload
        // With len 10 a frame needs 15 bytes; when only 10 are left, the loop stops and `rest` is
        // 10.
        if (len < 5 || 3 + len + 2 > left || f[4] != 0xE0)
            break;
        const int dataLen = f[7];
        // The data must fit inside the length the frame declares.
        if (dataLen > len - 5)
            break;
        // Each report keeps f[3], f[6] and the dataLen bytes from f[8].
        reports.push_back({f[3], f[6], std::vector<uint8_t>(f + 8, f + 8 + dataLen)});
        at += 3 + len + 2;
    }
    if (rest)
        *rest = count - at;
    return reports;
}

} // namespace readercore
