// info, set, defaults, hop get|set: the reader's information and basic
// parameters, and its frequency-hopping mode.
#include "Commands.h"
#include "ReaderValues.h"

#include "ops/Convert.h"
#include "ops/ReaderCore.h"

namespace cli {

namespace {

Json informationRecord(const LinkState &l, const readercore::Information &i)
{
    // band() gives no band for an unknown code, and then band_name, min_mhz and max_mhz become
    // JSON null.
    const freqband::Band *band = i.band();
    Json r;
    // The address comes from the link state, not from the reply.
    r["address"] = str(IntToHex(l.ReaderAddress, 2));
    r["version"] = str(i.versionText());
    r["type"] = str(i.typeText());
    r["type_code"] = str(IntToHex(i.type, 2));
    r["protocols"] = str(IntToHex(i.protocols, 2));
    r["iso18000_6b"] = i.bothProtocols();
    r["epcc1_g2"] = i.bothProtocols();
    r["power_dbm"] = i.power;
    r["band"] = i.bandCode();
    r["band_name"] = band ? Json(band->caption) : Json();
    r["min_channel"] = i.minChannel();
    r["max_channel"] = i.maxChannel();
    r["min_mhz"] = band ? Json(mhz(*band, i.minChannel())) : Json();
    r["max_mhz"] = band ? Json(mhz(*band, i.maxChannel())) : Json();
    r["scan_time"] = i.scanTime;
    return r;
}

readercore::Information readInformation(LinkState &l)
{
    const readercore::Information i = readercore::readInformation(l);
    // The result code goes through check together with the command constant before the information
    // is returned.
    check(readercore::kGetReaderInformation, i.result);
    return i;
}

struct SetOptions {
    Value power, band, channels, scanTime, newAddress, rate;
};

// What `set` writes, each item with the text that shows its value.
struct Plan {
    readercore::Parameters p;
    // Matched by item name to the rows of the write report, to show what each write carried.
    std::vector<std::pair<QString, std::string>> values; // item name, value text
};

// Prints one row per write, and the failures as the window words them.
void report(Run &run, const readercore::WriteReport &rep, const Plan &plan)
{
    std::vector<Json> rows;
    for (const auto &item : rep.items) {
        std::string value;
        for (const auto &[name, text] : plan.values)
            if (name == item.name)
                value = text;
        Json r;
        r["item"] = str(item.name);
        r["value"] = value;
        r["result"] = str(IntToHex(uint8_t(item.result), 2));
        r["outcome"] = str(item.outcome.trimmed());
        rows.push_back(r);
    }
    run.print(rows, {"item", "value", "result", "outcome"});
    // All rows are printed before any failure is thrown, so writes that succeeded are still
    // reported.
    if (!rep.failed())
        return;
    std::string failures;
    for (const auto &item : rep.items)
        if (uint8_t(item.result) != 0)
            failures +=
                (failures.empty() ? "" : "; ") + str((item.error.isEmpty() ? item.outcome : item.error).trimmed());
    throw Failure(failures);
}

void runSet(Run &run, const SetOptions &o)
{
    Plan plan;
    auto &p = plan.p;
    if (o.newAddress.given()) {
        p.address = readercore::hexAddress(QString::fromStdString(o.newAddress.text));
        if (!p.address)
            throw UsageError(o.newAddress.name() + ": " + str(readercore::kAddressMessage));
        plan.values.push_back({QStringLiteral("Address"), str(IntToHex(*p.address, 2))});
    }
    if (o.power.given()) {
        p.power = uint8_t(number(o.power, 0, readercore::kMaxPower));
        plan.values.push_back({QStringLiteral("Power"), std::to_string(*p.power)});
    }
    std::optional<int> band;
    if (o.band.given())
        band = bandCode(o.band);
    std::optional<Channels> channels;
    if (o.channels.given())
        channels = parseChannels(o.channels);
    if (o.rate.given()) {
        // Bounded first, then mapped to a rate code; an in-range rate not in the list, such as
        // 4800, gives no code.
        const int bps = number(o.rate, 0, 115200);
        p.baud = readercore::rateCode(bps);
        if (!p.baud)
            throw UsageError(o.rate.name() + ": '" + o.rate.text + "' is not one of 9600, 19200, 38400, 57600, 115200");
        plan.values.push_back({QStringLiteral("Baud"), std::to_string(bps)});
    }
    if (o.scanTime.given()) {
        p.scanTime = uint8_t(number(o.scanTime, readercore::kMinScanTime, readercore::kMaxScanTime));
        plan.values.push_back({QStringLiteral("InventoryScanTime"), std::to_string(*p.scanTime)});
    }
    // Rejected before any reader traffic when no option was given.
    if (!p.address && !p.power && !band && !channels && !p.baud && !p.scanTime)
        throw UsageError("nothing to set: give --power, --band, --channels, --scan-time, --new-address or --rate");

    // Channels without a band are taken in the reader's current band, which costs one information
    // read; an unknown band code cannot be ranged and asks for --band.
    if (channels && !band) {
        // Channels alone stay in the reader's band.
        const readercore::Information i = readInformation(run.link());
        if (!i.band())
            throw UsageError("the reader's band code is " + std::to_string(i.bandCode()) + ": give --band");
        band = i.bandCode();
    }
    if (band) {
        // A band alone is set whole.
        const freqband::Band &b = freqband::kBands[*band];
        // Without --channels the whole band is used: a band of 50 channels gives 0-49.
        const Channels c = channels.value_or(Channels{0, b.channels - 1});
        p.channels =
            rule(channels ? o.channels : o.band, [&] { return readercore::channelRange(*band, c.min, c.max); });
        plan.values.push_back({QStringLiteral("Frequency"),
                               std::string(b.caption) + " " + std::to_string(c.min) + "-" + std::to_string(c.max)});
    }
    // All planned parameters go in a single writeParameters call.
    report(run, readercore::writeParameters(run.link(), p, QStringLiteral(" Write")), plan);
}

void runDefaults(Run &run)
{
    LinkState &l = run.link();
    // The factory power depends on the firmware: read it first.
    const readercore::Information i = readInformation(l);
    Plan plan;
    plan.p = readercore::defaultParameters(i.versionText());
    // Display text for the report only; Power and scan time come from the computed parameters.
    plan.values = {{QStringLiteral("Address"), "00"},
                   {QStringLiteral("Power"), std::to_string(*plan.p.power)},
                   {QStringLiteral("Frequency"), "User band 0-62"},
                   {QStringLiteral("Baud"), "57600"},
                   {QStringLiteral("InventoryScanTime"), std::to_string(*plan.p.scanTime)}};
    report(run, readercore::writeParameters(l, plan.p, QStringLiteral(" Restore")), plan);
}

Json hoppingRecord(int32_t mode)
{
    Json r;
    // The mode is cut to a byte; codes beyond kHoppingModes give a null mode name but still print
    // the code.
    const uint8_t code = uint8_t(mode);
    r["mode"] = code < kHoppingModes.size() ? Json(kHoppingModes[code]) : Json();
    r["code"] = code;
    return r;
}

} // namespace

void addReaderCommands(Registry &r)
{
    r.reader(r.app(), "info",
             "Read the reader's information: address, version, type, protocols, power, band and channels, scan time",
             [](Run &run) {
                 LinkState &l = run.link();
                 const readercore::Information i = readInformation(l);
                 run.print(informationRecord(l, i));
             });

    // Held by shared_ptr so that the callback, which outlives this function, still reaches the
    // values CLI11 parses into.
    auto set = std::make_shared<SetOptions>();
    CLI::App *cmd = r.reader(r.app(), "set", "Write basic parameters; only the ones given are written",
                             [set](Run &run) { runSet(run, *set); });
    addValue(cmd, "--power", set->power, "RF power, 0 to 30 dBm", "DBM");
    addValue(cmd, "--band", set->band,
             "Frequency band: user, chinese2, us, korean, eu, or its code 0 to 4; alone it sets the whole band",
             "BAND");
    addValue(cmd, "--channels", set->channels,
             "Lowest and highest channel of the band (one number: a single channel); without --band the "
             "reader's band",
             "MIN[-MAX]");
    addValue(cmd, "--scan-time", set->scanTime, "Inventory scan time, 3 to 255 (units of 100 ms)", "N");
    addValue(cmd, "--new-address", set->newAddress, "New reader address, hexadecimal 00 to FF", "HEX");
    addValue(cmd, "--rate", set->rate, "New serial rate: 9600, 19200, 38400, 57600 or 115200", "BPS");

    r.reader(r.app(), "defaults",
             "Restore the factory parameters: address 00, power 30 (18 on firmware before x.30), the whole User "
             "band, 57600 bit/s, scan time 10",
             runDefaults);

    CLI::App *hop = r.group(r.app(), "hop", "Read or set the frequency-hopping mode");
    r.reader(*hop, "get", "Read the frequency-hopping mode", [](Run &run) {
        const readercore::Hopping h = readercore::readHopping(run.link());
        check(h);
        run.print(hoppingRecord(h.mode));
    });
    auto mode = std::make_shared<Value>();
    CLI::App *hopSet = r.reader(*hop, "set", "Set the frequency-hopping mode", [mode](Run &run) {
        // choice turns the given text into an index in kHoppingModes; that index is written as the
        // mode code and printed back.
        const int m = choice(*mode, kHoppingModes);
        check(readercore::writeHopping(run.link(), uint8_t(m)));
        run.print(hoppingRecord(m));
    });
    mode->option = hopSet->add_option("mode", mode->text, "random or adaptive")->required();
}

} // namespace cli
