#include "ReaderCore.h"

#include "Zerbolt_DLL_Head.h"
#include "CmdLog.h"
#include "HexText.h"
#include "Convert.h"
#include "Refusal.h"

#include <algorithm>

namespace readercore {

namespace {
constexpr std::pair<uint8_t, int> kRates[] = {{0, 9600}, {1, 19200}, {2, 38400}, {5, 57600}, {6, 115200}};
} // namespace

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
    return hextext::ZeroPad(major, 2) + QLatin1Char('.') + hextext::ZeroPad(minor, 2);
}

int Information::maxPower() const { return hextext::ZeroPad(minor, 2) < QLatin1String("30") ? 18 : 30; }

QString Information::typeText() const
{
    return type == 0x09 || type == 0x89 ? QStringLiteral("Zerbolt") : QString();
}

Information readInformation(LinkState &l)
{
    Information i;
    uint8_t version[2] = {0, 0};
    i.result = l.LastResult = GetReaderInformation(&l.ReaderAddress, version, &i.type, &i.protocols, &i.high, &i.low,
                                                   &i.power, &i.scanTime, l.PortHandle);
    i.major = version[0];
    i.minor = version[1];
    return i;
}

const QString kAddressMessage = QStringLiteral("Address(HEX) must be a hexadecimal number from 00 to FF");
const QString kChannelOrderMessage = QStringLiteral("Min.Frequency is equal or lesser than Max.Frequency");

std::optional<uint8_t> hexAddress(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFF)
        return std::nullopt;
    return uint8_t(value);
}

int chosenIndex(int index, const QString &item)
{
    if (index < 0)
        throw ops::Refusal(QStringLiteral("Please select the ") + item);
    return index;
}

ChannelRange channelRange(int code, int minChannel, int maxChannel)
{
    if (code < 0 || code > 4)
        throw ops::Refusal(QStringLiteral("The band code must be 0 to 4"));
    const freqband::Band &b = freqband::kBands[code];
    for (int n : {minChannel, maxChannel})
        if (n < 0 || n >= b.channels)
            throw ops::Refusal(QStringLiteral("The %1 has the channels 0 to %2").arg(QLatin1String(b.caption)).arg(b.channels - 1));
    if (minChannel > maxChannel)
        throw ops::Refusal(kChannelOrderMessage);
    return {freqband::highByte(code, maxChannel), freqband::lowByte(code, minChannel)};
}

Parameters defaultParameters(const QString &versionText)
{
    Parameters p;
    p.address = 0x00;
    p.power = versionText.mid(3, 2) < QLatin1String("30") ? 18 : 30;
    p.channels = ChannelRange{0x3E, 0x00}; // User band, channels 0 to 62
    p.baud = 5;
    p.scanTime = 10;
    return p;
}

void WriteReport::add(const QString &name, int32_t result)
{
    Item item{name, result, {}, {}};
    const uint8_t code = uint8_t(result);
    if (code == 0) {
        item.outcome = word + name + (name == QLatin1String("Address") ? QStringLiteral(" Successfully")
                                                                       : QStringLiteral(" Success"));
    } else if (code == NORVEX_COMMAND_REFUSED) {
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
    return std::any_of(items.begin(), items.end(), [](const Item &i) { return uint8_t(i.result) != 0; });
}

int32_t writeChannels(LinkState &l, ChannelRange c)
{
    return l.LastResult = Writedfre(&l.ReaderAddress, &c.high, &c.low, l.PortHandle);
}

WriteReport writeParameters(LinkState &l, const Parameters &p, const QString &word,
                            const std::function<void()> &beforeEach)
{
    WriteReport report;
    report.word = word;
    const auto step = [&] {
        if (beforeEach)
            beforeEach();
    };
    if (p.address) {
        uint8_t newAddress = *p.address;
        step();
        l.LastResult = WriteComAdr(&l.ReaderAddress, &newAddress, l.PortHandle);
        if (uint8_t(l.LastResult) == NORVEX_OK || uint8_t(l.LastResult) == NORVEX_NOT_SAVED)
            l.ReaderAddress = newAddress; // the later writes go to the new address
        report.add(QStringLiteral("Address"), l.LastResult);
    }
    if (p.power) {
        step();
        l.LastResult = SetPowerDbm(&l.ReaderAddress, *p.power, l.PortHandle);
        report.add(QStringLiteral("Power"), l.LastResult);
    }
    if (p.channels) {
        step();
        writeChannels(l, *p.channels);
        report.add(QStringLiteral("Frequency"), l.LastResult);
    }
    if (p.baud) {
        l.BaudCode = *p.baud;
        step();
        l.LastResult = Writebaud(&l.ReaderAddress, &l.BaudCode, l.PortHandle);
        report.add(QStringLiteral("Baud"), l.LastResult);
    }
    if (p.scanTime) {
        uint8_t scanTime = *p.scanTime;
        step();
        l.LastResult = WriteScanTime(&l.ReaderAddress, &scanTime, l.PortHandle);
        report.add(QStringLiteral("InventoryScanTime"), l.LastResult);
    }
    return report;
}

const QString kStartAddressEmpty = QStringLiteral("Start Address can not be Null\uFF01");

uint8_t ModeFlags::byte() const
{
    return uint8_t((iso6b ? 0x01 : 0) | (output != Output::Wiegand ? 0x02 : 0) | (buzzerOff ? 0x04 : 0)
                   | (byteAddress ? 0x08 : 0) | (output == Output::Third ? 0x10 : 0));
}

ModeFlags ModeFlags::of(uint8_t byte)
{
    ModeFlags f;
    f.iso6b = byte & 0x01;
    f.output = !(byte & 0x02) ? Output::Wiegand : (byte & 0x10) ? Output::Third : Output::Serial;
    f.buzzerOff = byte & 0x04;
    f.byteAddress = byte & 0x08;
    return f;
}

std::array<uint8_t, 6> WorkModeBlock::bytes() const
{
    return {mode, flags.byte(), area, firstAddress, readNumber, filterTime};
}

std::optional<WiegandFormat> WiegandFormat::of(uint8_t byte)
{
    if (byte > 3)
        return std::nullopt;
    return WiegandFormat{bool(byte & 1), bool(byte & 2)};
}

WorkModeBlock WorkModeReport::block() const
{
    WorkModeBlock b;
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
    WorkModeReport r;
    l.LastResult = GetWorkModeParameter(&l.ReaderAddress, r.bytes.data(), l.PortHandle);
    return r;
}

int32_t writeWiegand(LinkState &l, const WiegandSettings &s)
{
    return l.LastResult =
               SetWGParameter(&l.ReaderAddress, s.format, s.interval, s.pulseWidth, s.pulseInterval, l.PortHandle);
}

int32_t writeWorkMode(LinkState &l, const WorkModeBlock &b)
{
    const std::array<uint8_t, 6> block = b.bytes();
    return l.LastResult = SetWorkMode(&l.ReaderAddress, block.data(), l.PortHandle);
}

int32_t triggerTime(LinkState &l, uint8_t &seconds)
{
    return l.LastResult = SetTriggerTime(&l.ReaderAddress, &seconds, l.PortHandle);
}

namespace {
template <class R = ops::CommandResult> R resultOf(const LinkState &l, const QString &command)
{
    R r;
    r.code = l.LastResult;
    r.text = cmdlog::lineText(command, r.code, -1);
    return r;
}
} // namespace

const QString kSetAccuracy = QStringLiteral("SetAccuracy");
const QString kSetOffsetTime = QStringLiteral("SetOffsetTime");
const QString kSetRelay = QStringLiteral("Set");

ops::CommandResult writeAccuracy(LinkState &l, uint8_t accuracy)
{
    l.LastResult = SetAccuracy(&l.ReaderAddress, accuracy, l.PortHandle);
    return resultOf(l, kSetAccuracy);
}

ops::CommandResult writeOffsetTime(LinkState &l, uint8_t ms)
{
    l.LastResult = SetOffsetTime(&l.ReaderAddress, ms, l.PortHandle);
    return resultOf(l, kSetOffsetTime);
}

ops::CommandResult writeRelays(LinkState &l, uint8_t relays)
{
    l.LastResult = SetRelay(&l.ReaderAddress, relays, l.PortHandle);
    return resultOf(l, kSetRelay);
}

const QString kSetHopping = QStringLiteral("Set");
const QString kGetHopping = QStringLiteral("Get");

ops::CommandResult writeHopping(LinkState &l, uint8_t mode)
{
    l.LastResult = SetFhssMode(&l.ReaderAddress, mode, l.PortHandle);
    return resultOf(l, kSetHopping);
}

Hopping readHopping(LinkState &l)
{
    int32_t mode = 0;
    l.LastResult = GetFhssMode(&l.ReaderAddress, &mode, l.PortHandle);
    Hopping h = resultOf<Hopping>(l, kGetHopping);
    h.mode = uint8_t(mode);
    return h;
}

int pollActive(LinkState &l, std::vector<uint8_t> &buffer)
{
    int32_t count = 0;
    l.LastResult = ReadActiveModeData(buffer.data(), &count, l.PortHandle);
    if (l.LastResult != 0)
        return 0;
    // Never trust a count beyond the buffer we supplied.
    return std::clamp(count, 0, int(buffer.size()));
}

bool activeLinkGone(int32_t result)
{
    const uint8_t code = uint8_t(result);
    return code == NORVEX_COMM_ERROR || code == NORVEX_PORT_CLOSED || code == NORVEX_INVALID_HANDLE;
}

std::vector<ActiveReport> activeReports(const uint8_t *data, int count, int *rest)
{
    std::vector<ActiveReport> reports;
    int at = 0;
    while (at < count) {
        const int left = count - at;
        const uint8_t *f = data + at;
        if (left < 10 || f[0] != 0xA5)
            break;
        const int len = f[1] | (f[2] << 8); // ADR + CMD + payload
        if (len < 5 || 3 + len + 2 > left || f[4] != 0xE0)
            break;
        const int dataLen = f[7];
        if (dataLen > len - 5)
            break;
        reports.push_back({f[3], f[6], std::vector<uint8_t>(f + 8, f + 8 + dataLen)});
        at += 3 + len + 2;
    }
    if (rest)
        *rest = count - at;
    return reports;
}

} // namespace readercore
