/*
 * Maps the reader's numeric setting codes to the names shown in output, and parses the band and
 * channel values the reader commands take. The name lists are indexed by code. bandCode and
 * parseChannels replace the failures of the shared choice and number parsers with one UsageError
 * that names every accepted form.
 */
#include "ReaderValues.h"

#include "ops/Convert.h"
#include "ops/ReaderCore.h"

#include <cmath>

namespace cli {

const std::vector<std::string> kModes = {"answer", "active", "trigger-low", "trigger-high", "password"};
const std::vector<std::string> kProtocols = {"gen2", "6b"};
const std::vector<std::string> kOutputs = {"wiegand", "serial", "talvos485"};
const std::vector<std::string> kAreas = {"password", "epc", "tid", "user", "multi-query", "one-query", "eas"};
const std::vector<std::string> kWiegandBits = {"26", "34"};
const std::vector<std::string> kOrders = {"msb", "lsb"};
const std::vector<std::string> kBuzzer = {"on", "off"};
const std::vector<std::string> kUnits = {"word", "byte"};
const std::vector<std::string> kRelay = {"release", "active"};
const std::vector<std::string> kHoppingModes = {"random", "adaptive"};
const std::vector<std::string> kBandNames = {"user", "chinese2", "us", "korean", "eu"};

Json named(const std::vector<std::string> &names, int value)
{
    // Both bounds are checked, so a negative code or one past the list (7 against the five modes)
    // prints as the bare number.
    return value >= 0 && size_t(value) < names.size() ? Json(names[size_t(value)]) : Json(value);
}

Json workModeRecord(const readercore::WorkModeReport &report, uint8_t trigger)
{
    const readercore::WiegandSettings wg = report.wiegand();
    const auto format = readercore::WiegandFormat::of(wg.format);
    const readercore::WorkModeBlock b = report.block();
    Json r;
    // A format code WiegandFormat does not know puts the raw code in both wiegand fields, so the
    // output still shows what the reader sent.
    r["wiegand"] = format ? Json(kWiegandBits[format->bits34]) : Json(wg.format);
    r["wiegand_order"] = format ? Json(kOrders[format->lsbFirst]) : Json(wg.format);
    r["wg_interval"] = wg.interval;
    r["wg_pulse_width"] = wg.pulseWidth;
    r["wg_pulse_interval"] = wg.pulseInterval;
    r["mode"] = named(kModes, b.mode);
    r["protocol"] = kProtocols[b.flags.iso6b];
    r["output"] = kOutputs[int(b.flags.output)];
    r["buzzer"] = kBuzzer[b.flags.buzzerOff];
    r["address_unit"] = kUnits[b.flags.byteAddress];
    r["area"] = named(kAreas, b.area);
    r["first_address"] = str(IntToHex(b.firstAddress, 2));
    r["read_number"] = b.readNumber;
    r["filter_time"] = b.filterTime;
    r["accuracy"] = report.accuracy();
    r["offset_time"] = report.offsetTime();
    r["trigger_time"] = trigger;
    return r;
}

int bandCode(const Value &v)
{
    std::vector<std::string> accepted = kBandNames;
    for (const freqband::Band &b : freqband::kBands)
        accepted.push_back(b.caption);
    for (int code = 0; code < 5; ++code)
        accepted.push_back(std::to_string(code));
    try {
        // Every form of a band is folded onto code 0 to 4 modulo 5. This holds while each group of
        // the accepted list (names, captions, digits) follows code order and has a length that is
        // a multiple of five. For example, with five captions, "3" sits at index 13, and 13 % 5 =
        // 3.
        return choice(v, accepted) % 5;
    } catch (const UsageError &) {
        throw UsageError(v.name() + ": '" + v.text + "' is not a band: user, chinese2, us, korean, eu or 0 to 4");
    }
}

Channels parseChannels(const Value &v)
{
    const auto dash = v.text.find('-');
    Value part = v;
    // part keeps v's option name but carries one side of the range at a time, so each side is
    // checked against 0 to 63. An error quotes the whole text.
    const auto channel = [&](const std::string &text) {
        part.text = text;
        try {
            return number(part, 0, 63);
        } catch (const UsageError &) {
            throw UsageError(v.name() + ": '" + v.text + "' is not a channel 0 to 63 or a range MIN-MAX such as 0-62");
        }
    };
    Channels c;
    // Without a dash, find gives npos and substr takes the whole text, so "12" gives min = max =
    // 12.
    c.min = c.max = channel(v.text.substr(0, dash));
    if (dash != std::string::npos)
        c.max = channel(v.text.substr(dash + 1));
    // "10-3" passes both bounds but is refused here.
    if (c.min > c.max)
        throw UsageError(v.name() + ": " + str(readercore::kChannelOrderMessage));
    return c;
}

} // namespace cli

double cli::mhz(const freqband::Band &b, int channel)
{
    // The value is rounded to thousandths, so a computed 915.2500000001 prints as 915.25.
    return std::round(freqband::frequency(b, channel) * 1000) / 1000;
}
