// workmode get|set and active: the work-mode block with the Wiegand, relay,
// accuracy, offset and trigger-time settings, and the reports a reader in
// active or trigger mode sends by itself.
#include "Commands.h"
#include "ReaderValues.h"

#include "Zerbolt_DLL_Head.h"
#include "ops/Convert.h"
#include "ops/ReaderCore.h"
#include "ops/TagCore.h"

#include <chrono>
#include <thread>

namespace cli {

namespace {

using readercore::Output;

// Reads the work-mode report and passes it through check, so a failed read stops the command here
// instead of handing on settings to merge.
readercore::WorkModeReport readReport(LinkState &l)
{
    const readercore::WorkModeReport report = readercore::readWorkMode(l);
    check(report);
    return report;
}

// The options as given, before any checking. The Wiegand group and the block group each read the
// report and write one record, while accuracy, offset time, trigger time and the relay pair are
// each written on their own.
struct WorkModeOptions {
    Value wiegand, order, interval, pulseWidth, pulseInterval;
    Value mode, protocol, output, buzzer, unit, area, firstAddress, readNumber, filterTime;
    Value accuracy, offsetTime, triggerTime, relay1, relay2;

    bool anyWiegand() const
    {
        return wiegand.given() || order.given() || interval.given() || pulseWidth.given() || pulseInterval.given();
    }
    bool anyBlock() const
    {
        return mode.given() || protocol.given() || output.given() || buzzer.given() || unit.given() || area.given()
            || firstAddress.given() || readNumber.given() || filterTime.given();
    }
};

// Parses and checks every option first. It reads the reader's report only when Wiegand or block
// settings are given and merges the given values into it. It then writes each group given, in this
// order: Wiegand, work mode, accuracy, offset, trigger time, relays. It prints one row per write,
// then throws the joined failure texts if any write failed.
void runWorkModeSet(Run &run, const WorkModeOptions &o)
{
    // Every value is checked before the reader hears of any of them.
    std::optional<int> bits34, lsb, interval, width, pause, mode, iso6b, output, buzzerOff, bytes, area, readNumber,
        filterTime, accuracy, offset, trigger;
    std::optional<uint8_t> first;
    // An empty optional afterwards means the option was not given, which the merge below reads as
    // keeping the reader's value.
    const auto take = [](std::optional<int> &to, const Value &v, auto &&parse) {
        if (v.given())
            to = parse(v);
    };
    // Builds a parser that checks the value with number against the closed range min to max.
    const auto in = [](int min, int max) { return [=](const Value &v) { return number(v, min, max); }; };
    // Keeps a pointer to the names list and lets choice turn the text into its code; later lines
    // use that code as a flag or an enum value, for example a non-zero bits34 for Wiegand 34.
    const auto of = [](const std::vector<std::string> &names) {
        return [list = &names](const Value &v) { return choice(v, *list); };
    };
    take(bits34, o.wiegand, of(kWiegandBits));
    take(lsb, o.order, of(kOrders));
    take(interval, o.interval, in(0, 255));
    take(width, o.pulseWidth, in(1, 255));
    take(pause, o.pulseInterval, in(1, 255));
    take(mode, o.mode, of(kModes));
    take(iso6b, o.protocol, of(kProtocols));
    take(output, o.output, of(kOutputs));
    take(buzzerOff, o.buzzer, of(kBuzzer));
    take(bytes, o.unit, of(kUnits));
    take(area, o.area, of(kAreas));
    // The output may not be known yet, so this takes the serial output's bound; the bound for the
    // output that results is checked once the block is merged.
    take(readNumber, o.readNumber, in(1, readercore::maxReadNumber(Output::Serial)));
    take(filterTime, o.filterTime, in(0, 255));
    take(accuracy, o.accuracy, in(0, readercore::kMaxAccuracy));
    take(offset, o.offsetTime, in(0, readercore::kMaxOffsetTime));
    take(trigger, o.triggerTime, in(0, readercore::kMaxTriggerTime));
    // Empty text is refused with the layer's own message; otherwise the trimmed text must be one
    // hexadecimal byte, 00 to FF.
    if (o.firstAddress.given())
        first = rule(o.firstAddress, [&] {
            if (o.firstAddress.text.empty())
                throw ops::Refusal(readercore::kStartAddressEmpty);
            return tagcore::hexByte(QString::fromStdString(o.firstAddress.text).trimmed(),
                                    QStringLiteral("The first address is 00 to FF"));
        });
    // Both relays travel in one byte (relayByte), and the reader cannot report their state, so one
    // relay alone cannot keep the other's value.
    if (o.relay1.given() != o.relay2.given())
        throw UsageError("give both --relay1 and --relay2: the reader cannot tell the relays' state");
    std::optional<int> relay1, relay2;
    take(relay1, o.relay1, of(kRelay));
    take(relay2, o.relay2, of(kRelay));
    // Testing relay1 alone is enough, because the check above makes relay2 given exactly when
    // relay1 is.
    if (!o.anyWiegand() && !o.anyBlock() && !accuracy && !offset && !trigger && !relay1)
        throw UsageError("nothing to set: give a work-mode, Wiegand, accuracy, offset, trigger-time or relay option");

    LinkState &l = run.link();
    // What is not given keeps the reader's own value.
    readercore::WorkModeReport report;
    // Without a Wiegand or block option the report stays default-constructed; wg and b are then
    // taken from it but never written.
    if (o.anyWiegand() || o.anyBlock())
        report = readReport(l);
    readercore::WiegandSettings wg = report.wiegand();
    if (o.anyWiegand()) {
        // Decodes the reader's current format, falling back to a default WiegandFormat when it
        // does not decode, and replaces only the given half. For example, --wiegand 34 on a reader
        // sending LSB first keeps lsbFirst.
        const auto now = readercore::WiegandFormat::of(wg.format).value_or(readercore::WiegandFormat{});
        wg.format =
            readercore::WiegandFormat{bits34 ? bool(*bits34) : now.bits34, lsb ? bool(*lsb) : now.lsbFirst}.byte();
        wg.interval = uint8_t(interval.value_or(wg.interval));
        wg.pulseWidth = uint8_t(width.value_or(wg.pulseWidth));
        wg.pulseInterval = uint8_t(pause.value_or(wg.pulseInterval));
    }
    readercore::WorkModeBlock b = report.block();
    if (o.anyBlock()) {
        // value_or keeps the reader's field wherever its option was not given; the flags below do
        // the same with explicit ifs.
        b.mode = uint8_t(mode.value_or(b.mode));
        if (iso6b)
            b.flags.iso6b = *iso6b;
        if (output)
            b.flags.output = Output(*output);
        if (buzzerOff)
            b.flags.buzzerOff = *buzzerOff;
        if (bytes)
            b.flags.byteAddress = *bytes;
        b.area = uint8_t(area.value_or(b.area));
        b.firstAddress = first.value_or(b.firstAddress);
        b.readNumber = uint8_t(readNumber.value_or(b.readNumber));
        b.filterTime = uint8_t(filterTime.value_or(b.filterTime));
        // Checks against the output that results, which may be the reader's own. Per the help,
        // --output talvos485 on a reader holding read number 10 fails here (1 to 4) before
        // anything is written.
        const int most = readercore::maxReadNumber(b.flags.output);
        if (b.readNumber < 1 || b.readNumber > most)
            throw UsageError("the read number is 1 to " + std::to_string(most) + " with the "
                             + kOutputs[int(b.flags.output)] + " output, not " + std::to_string(b.readNumber)
                             + ": give --read-number");
    }

    // Each setting is its own call; all are tried, and each reports.
    std::vector<Json> rows;
    // Collects the result texts of the writes that returned a non-zero code, joined by "; ".
    std::string failures;
    // Records each write as a row, with its code as two hexadecimal digits and its result text.
    // Any non-zero code also counts as a failure, but the writes that follow still run.
    const auto done = [&](const char *setting, const ops::CommandResult &result) {
        Json r;
        r["setting"] = setting;
        r["result"] = str(IntToHex(uint8_t(result.code), 2));
        r["text"] = resultText(result.command, result.code);
        rows.push_back(r);
        if (uint8_t(result.code))
            failures += (failures.empty() ? "" : "; ") + resultText(result.command, result.code);
    };
    if (o.anyWiegand())
        done("wiegand", readercore::writeWiegand(l, wg));
    if (o.anyBlock())
        done("workmode", readercore::writeWorkMode(l, b));
    if (accuracy)
        done("accuracy", readercore::writeAccuracy(l, uint8_t(*accuracy)));
    if (offset)
        done("offset_time", readercore::writeOffsetTime(l, uint8_t(*offset)));
    // triggerTime takes a variable because the same call also reads the time back: `workmode get`
    // passes kAskTriggerTime through it and prints the value left there.
    if (trigger) {
        uint8_t seconds = uint8_t(*trigger);
        done("trigger_time", readercore::triggerTime(l, seconds));
    }
    if (relay1)
        done("relays", readercore::writeRelays(l, readercore::relayByte(*relay1, *relay2)));
    // The rows are printed before the failure is thrown, so the user sees which settings did take.
    run.print(rows, {"setting", "result", "text"});
    if (!failures.empty())
        throw Failure(failures);
}

// Both limits are optional; when a limit is absent, runActive below treats it as no limit.
struct ActiveOptions {
    Value count, duration;
};

// Warns when the reader is in answer mode, then polls for reports until a stop signal, the
// duration or the count ends it, printing each report as a record.
void runActive(Run &run, const ActiveOptions &o)
{
    // Zero means no limit, both for the report count and for the seconds.
    const int most = o.count.given() ? number(o.count, 1, 1000000000) : 0;
    const int seconds = o.duration.given() ? number(o.duration, 1, 1000000000) : 0;
    LinkState &l = run.link();
    StopSignal stop;
    // Nothing ever comes from a reader in answer mode: say so, and listen anyway.
    const readercore::WorkModeReport report = readercore::readWorkMode(l);
    if (report.code == 0 && report.block().mode == 0)
        run.note("the reader is in answer mode and sends nothing by itself (orvane workmode set --mode active)");

    RecordStream stream(run.out, run.format(), {{"time", 29}, {"address", 7}, {"protocol", 8}, {"data", 0}});
    std::vector<uint8_t> buffer(NORVEX_ACTIVE_BUF);
    // The end is computed even without --duration; the loop condition then ignores it, because
    // seconds is zero.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int reports = 0;
    while (!StopSignal::requested() && (!seconds || std::chrono::steady_clock::now() < end)) {
        const readercore::ActivePoll poll = readercore::pollActive(l, buffer);
        const int n = poll.count;
        // An empty poll ends the command only when activeLinkGone says the link is lost; otherwise
        // it waits 20 ms rather than polling in a tight loop.
        if (n == 0) {
            if (readercore::activeLinkGone(poll.code))
                check(poll);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // Local time with its offset, so a log read elsewhere is still right.
        const std::string time = timeStamp(std::chrono::system_clock::now());
        // activeReports sets this to the count of trailing bytes that form no whole report; they
        // are reported after the batch.
        int rest = 0;
        // Every report of one poll gets the same timestamp.
        for (const readercore::ActiveReport &a : readercore::activeReports(buffer.data(), n, &rest)) {
            Json r;
            r["time"] = time;
            r["address"] = str(IntToHex(a.address, 2));
            // Protocol code 0 prints as gen2 and 1 as 6b; any other code prints as its number.
            r["protocol"] = a.protocol == 0 ? Json("gen2") : a.protocol == 1 ? Json("6b") : Json(a.protocol);
            // The data as upper-case hexadecimal digits, or an empty string when the report
            // carries none.
            r["data"] = a.data.empty()
                ? std::string()
                : str(QByteArray(reinterpret_cast<const char *>(a.data.data()), int(a.data.size())).toHex().toUpper());
            stream.add(r);
            // Returns as soon as the count is reached, even mid-batch; the rest of this poll is
            // not printed and no leftover-bytes note is given.
            if (most && ++reports >= most)
                return;
        }
        if (rest > 0)
            run.note(std::to_string(rest) + " bytes that are no report were left out");
    }
}

} // namespace

void addWorkModeCommands(Registry &r)
{
    CLI::App *wm = r.group(r.app(), "workmode", "Read or set the work mode and the reader's outputs");
    // Reads the report, then asks for the trigger time by passing kAskTriggerTime, and prints both
    // as one record.
    r.reader(*wm, "get", "Read the work-mode block, the Wiegand, accuracy and offset settings and the trigger time",
             [](Run &run) {
                 LinkState &l = run.link();
                 const readercore::WorkModeReport report = readReport(l);
                 uint8_t trigger = readercore::kAskTriggerTime;
                 check(readercore::triggerTime(l, trigger));
                 run.print(workModeRecord(report, trigger));
             });

    // Shared with the callback, so the values the parser binds outlive this function and are still
    // there when the command runs.
    auto o = std::make_shared<WorkModeOptions>();
    CLI::App *set = r.reader(*wm, "set",
                             "Set work-mode settings; what is not given keeps the reader's value (the names and "
                             "values are those `workmode get` prints)",
                             [o](Run &run) { runWorkModeSet(run, *o); });
    // One row per option: its help group, flag, the member it fills, its help text and its type
    // name; the loop below registers them all alike.
    const struct {
        const char *group, *flags;
        Value WorkModeOptions::*value;
        const char *help, *type;
    } options[] = {
        {"Work mode", "--mode", &WorkModeOptions::mode, "answer, active, trigger-low, trigger-high or password",
         "MODE"},
        {"Work mode", "--protocol", &WorkModeOptions::protocol, "Tags read by itself: gen2 or 6b", "PROTOCOL"},
        {"Work mode", "--output", &WorkModeOptions::output, "wiegand, serial (RS232/RS485) or talvos485", "OUTPUT"},
        {"Work mode", "--buzzer", &WorkModeOptions::buzzer, "on or off", "on|off"},
        {"Work mode", "--address-unit", &WorkModeOptions::unit, "The first address counts word or byte", "UNIT"},
        {"Work mode", "--area", &WorkModeOptions::area, "password, epc, tid, user, multi-query, one-query or eas",
         "AREA"},
        {"Work mode", "--first-address", &WorkModeOptions::firstAddress, "First address, hexadecimal 00 to FF", "HEX"},
        {"Work mode", "--read-number", &WorkModeOptions::readNumber,
         "Words to read, 1 to 32 (bytes, 1 to 4, with talvos485)", "N"},
        {"Work mode", "--filter-time", &WorkModeOptions::filterTime, "Single-tag filtering time, 0 to 255 s", "S"},
        {"Wiegand", "--wiegand", &WorkModeOptions::wiegand, "Wiegand 26 or 34", "26|34"},
        {"Wiegand", "--wiegand-order", &WorkModeOptions::order, "msb or lsb first", "ORDER"},
        {"Wiegand", "--wg-interval", &WorkModeOptions::interval, "Data output interval, 0 to 255 (units of 10 ms)",
         "N"},
        {"Wiegand", "--wg-pulse-width", &WorkModeOptions::pulseWidth, "Pulse width, 1 to 255 (units of 10 us)", "N"},
        {"Wiegand", "--wg-pulse-interval", &WorkModeOptions::pulseInterval,
         "Pulse interval, 1 to 255 (units of 100 us)", "N"},
        {"Outputs", "--accuracy", &WorkModeOptions::accuracy, "EAS accuracy, 0 to 8", "N"},
        {"Outputs", "--offset-time", &WorkModeOptions::offsetTime, "Offset time, 0 to 100 ms", "MS"},
        {"Outputs", "--trigger-time", &WorkModeOptions::triggerTime, "Trigger time, 0 to 254 s", "S"},
        {"Outputs", "--relay1", &WorkModeOptions::relay1, "Relay 1: active or release (with --relay2)", "STATE"},
        {"Outputs", "--relay2", &WorkModeOptions::relay2, "Relay 2: active or release (with --relay1)", "STATE"},
    };
    // Binds each flag to its member of the shared options through the member pointer and puts it
    // under its group in the help.
    for (const auto &opt : options)
        addValue(set, opt.flags, (*o).*opt.value, opt.help, opt.type)->group(opt.group);

    // Kept alive by the callback, like the set command's options.
    auto a = std::make_shared<ActiveOptions>();
    CLI::App *active = r.reader(r.app(), "active",
                                "Print the reports a reader in active or trigger mode sends by itself, one a line, "
                                "until Ctrl-C (JSON: one object a line)",
                                [a](Run &run) { runActive(run, *a); });
    addValue(active, "--count", a->count, "Stop after this many reports", "N");
    addValue(active, "--duration", a->duration, "Stop after this many seconds", "S");
}

} // namespace cli
