// config save|apply: a reader's configuration as one JSON file, to set up
// one reader and clone it onto others.
#include "Commands.h"
#include "ConfigFile.h"
#include "InputFile.h"
#include "ReaderValues.h"

#include "ops/Convert.h"
#include "Zerbolt_DLL_Head.h"
#include "ops/ReaderCore.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <map>

namespace cli {

namespace {

// The first key of a file; its value is the version of the file's layout.
const char kLayoutKey[] = "orvane_reader_config";
// readFile refuses any file whose layout key holds another value, so files written under a
// different number stop loading.
constexpr int kLayout = 1;

// One setting of the file: its key, and the values it takes. A list's value
// is a name of it; a hexadecimal one two digits; else a whole number.
struct Key {
    const char *name;
    const std::vector<std::string> *names = nullptr;
    // min and max bound only plain numbers; codeOf ignores them for list keys, whose codes are
    // list indexes, and for hex keys, which go through hexAddress.
    int min = 0, max = 255;
    bool hex = false;
    // Keys of group Own each get a write call of their own; the other groups are written whole,
    // from every key of the group, when any one of them changes.
    enum Group { Link, Basic, Channels, Wiegand, Block, Own } group = Own;
    // For example baud: the file holds the JSON number 115200, and the code kept in Settings is
    // its index in kRates, 4.
    bool numbers = false; // the list's names are numbers, and written so
};

// A rate's code is its index here: readSettings finds the reader's rate by its text, and write
// turns the index back with stoi and rateCode.
const std::vector<std::string> kRates = {"9600", "19200", "38400", "57600", "115200"};

// In the order the file lists them.
const Key kKeys[] = {
    {"address", nullptr, 0, 255, true, Key::Link},
    {"baud", &kRates, 0, 0, false, Key::Link, true},
    {"power_dbm", nullptr, 0, readercore::kMaxPower, false, Key::Basic},
    {"band", &kBandNames, 0, 0, false, Key::Channels},
    {"min_channel", nullptr, 0, 63, false, Key::Channels},
    {"max_channel", nullptr, 0, 63, false, Key::Channels},
    {"scan_time", nullptr, readercore::kMinScanTime, readercore::kMaxScanTime, false, Key::Basic},
    {"wiegand", &kWiegandBits, 0, 0, false, Key::Wiegand},
    {"wiegand_order", &kOrders, 0, 0, false, Key::Wiegand},
    {"wg_interval", nullptr, 0, 255, false, Key::Wiegand},
    {"wg_pulse_width", nullptr, 1, 255, false, Key::Wiegand},
    {"wg_pulse_interval", nullptr, 1, 255, false, Key::Wiegand},
    {"mode", &kModes, 0, 0, false, Key::Block},
    {"protocol", &kProtocols, 0, 0, false, Key::Block},
    {"output", &kOutputs, 0, 0, false, Key::Block},
    {"buzzer", &kBuzzer, 0, 0, false, Key::Block},
    {"address_unit", &kUnits, 0, 0, false, Key::Block},
    {"area", &kAreas, 0, 0, false, Key::Block},
    {"first_address", nullptr, 0, 255, true, Key::Block},
    {"read_number", nullptr, 1, 32, false, Key::Block},
    {"filter_time", nullptr, 0, 255, false, Key::Block},
    {"accuracy", nullptr, 0, readercore::kMaxAccuracy},
    {"offset_time", nullptr, 0, readercore::kMaxOffsetTime},
    {"trigger_time", nullptr, 0, readercore::kMaxTriggerTime},
    {"hopping", &kHoppingModes},
};

// A linear search; nullptr for a name no key has, which readFile refuses and readSettings skips.
const Key *keyNamed(const std::string &name)
{
    for (const Key &k : kKeys)
        if (name == k.name)
            return &k;
    return nullptr;
}

// A configuration: each setting's code (list index, byte, number).
using Settings = std::map<std::string, int>;

// The file's form of a code: baud code 4 becomes the number 115200, a list code its name through
// named, address 10 the string "0A", anything else the number. A numeric list's code outside the
// list falls through to named.
Json shown(const Key &k, int code)
{
    if (k.numbers && code >= 0 && size_t(code) < k.names->size())
        return std::stoi((*k.names)[size_t(code)]);
    if (k.names)
        return named(*k.names, code);
    if (k.hex)
        return str(IntToHex(code, 2));
    return code;
}

// Only the settings present in s are written, so a save over TCP/IP has no baud.
Json fileOf(const Settings &s)
{
    Json j;
    j[kLayoutKey] = kLayout;
    for (const Key &k : kKeys)
        if (s.count(k.name))
            j[k.name] = shown(k, s.at(k.name));
    return j;
}

// A value of the file as its code; empty for one the key does not take.
std::optional<int> codeOf(const Key &k, const Json &v)
{
    if (k.names) {
        if (k.numbers ? !v.is_number_integer() : !v.is_string())
            return std::nullopt;
        for (size_t i = 0; i < k.names->size(); ++i)
            if ((k.numbers ? std::to_string(v.get<long long>()) : v.get<std::string>()) == (*k.names)[i])
                return int(i);
        return std::nullopt;
    }
    if (k.hex) {
        if (!v.is_string())
            return std::nullopt;
        const auto a = readercore::hexAddress(QString::fromStdString(v.get<std::string>()));
        return a ? std::optional<int>(*a) : std::nullopt;
    }
    if (!v.is_number_integer() || v.get<long long>() < k.min || v.get<long long>() > k.max)
        return std::nullopt;
    return int(v.get<long long>());
}

// The wanted values for an error message, e.g. "one of 9600, 19200, 38400, 57600, 115200"; only
// names of non-numeric lists get quotes.
std::string valuesOf(const Key &k)
{
    if (k.names) {
        std::string list;
        const std::string quote = k.numbers ? "" : "\"";
        for (const std::string &n : *k.names)
            list += (list.empty() ? "" : ", ") + quote + n + quote;
        return "one of " + list;
    }
    if (k.hex)
        return "two hexadecimal digits in quotes, \"00\" to \"FF\"";
    return "a whole number from " + std::to_string(k.min) + " to " + std::to_string(k.max);
}

// What the reader reports: everything it lets us read back. The relays
// cannot be read, and over TCP/IP the serial rate is not known.
Settings readSettings(Run &run)
{
    // Opens the link on first use; every check below throws Failure on a reader error, so a
    // partial read never returns.
    LinkState &l = run.link();
    const readercore::Information i = readercore::readInformation(l);
    check(readercore::kGetReaderInformation, i.result);
    Settings s;
    s["address"] = l.ReaderAddress;
    if (run.serial())
        if (const auto bps = readercore::rateBps(l.BaudCode))
            s["baud"] = int(std::find(kRates.begin(), kRates.end(), std::to_string(*bps)) - kRates.begin());
    s["power_dbm"] = i.power;
    s["band"] = i.bandCode();
    s["min_channel"] = i.minChannel();
    s["max_channel"] = i.maxChannel();
    s["scan_time"] = i.scanTime;

    const readercore::WorkModeReport report = readercore::readWorkMode(l);
    check(report);
    // triggerTime gets this value by reference and the record is built from what it leaves there,
    // so the same call serves to read and, in write, to set.
    uint8_t trigger = readercore::kAskTriggerTime;
    check(readercore::triggerTime(l, trigger));
    // workmode get's names, back to codes.
    const Json record = workModeRecord(report, trigger);
    for (const auto &[key, value] : record.items())
        if (const Key *k = keyNamed(key)) {
            const std::optional<int> code = codeOf(*k, value);
            // A value codeOf cannot map keeps its number, or -1 when not numeric; -1 later shows
            // as null.
            s[key] = code ? *code : value.is_number() ? value.get<int>() : -1;
        }
    const readercore::Hopping h = readercore::readHopping(l);
    check(h);
    s["hopping"] = h.mode;
    return s;
}

// The settings the file gives, each checked, before anything is sent.
Settings readFile(const std::string &file)
{
    // Reads at most kConfigFileLimit bytes; the input name is used in every message so the user
    // sees which file was at fault.
    const std::string path = inputName(file);
    const Json j =
        parseJsonObject(QByteArray::fromStdString(readWhole(file, kConfigFileLimit)), path, "`orvane config save`");
    if (!j.contains(kLayoutKey))
        throw UsageError(path + ": no \"" + kLayoutKey + "\": not a file that orvane config save wrote");
    if (j[kLayoutKey] != kLayout)
        throw UsageError(path + ": \"" + kLayoutKey + "\" is " + j[kLayoutKey].dump()
                         + ": a file of another version of orvane (this one reads " + std::to_string(kLayout) + ")");
    Settings s;
    std::string problems;
    // An unknown key stops at once, while every bad value is gathered so one message lists them
    // all, joined by "; ".
    for (const auto &[key, value] : j.items()) {
        if (key == kLayoutKey)
            continue;
        const Key *k = keyNamed(key);
        if (!k)
            throw UsageError(path + ": no setting \"" + key + "\"");
        if (const std::optional<int> code = codeOf(*k, value))
            s[key] = *code;
        else
            problems += (problems.empty() ? "" : "; ") + key + ": "
                + value.dump(-1, ' ', false, Json::error_handler_t::replace) + " is not " + valuesOf(*k);
    }
    if (!problems.empty())
        throw UsageError(path + ": " + problems);
    return s;
}

// The rules that join two settings, on what the reader will hold.
void checkTogether(const Settings &s, const std::string &path)
{
    // Each rule runs only when all its keys are present, so runApply can check the file alone and
    // again merged with the reader's settings.
    if (s.count("band") && s.count("min_channel") && s.count("max_channel")) {
        try {
            readercore::channelRange(s.at("band"), s.at("min_channel"), s.at("max_channel"));
        } catch (const ops::Refusal &r) {
            throw UsageError(path + ": band and channels: " + str(r.message()));
        }
    }
    if (s.count("output") && s.count("read_number")) {
        // The largest read_number depends on the output; a larger one is refused with both values
        // named.
        const int most = readercore::maxReadNumber(readercore::Output(s.at("output")));
        if (s.at("read_number") > most)
            throw UsageError(path + ": read_number is 1 to " + std::to_string(most) + " with the "
                             + kOutputs[size_t(s.at("output"))] + " output, not "
                             + std::to_string(s.at("read_number")));
    }
}

// was is -1 when the reader did not report the setting; wanted is the code from the merged
// settings.
struct Change {
    const Key *key;
    int was, wanted;
};

// The writes of each group that differs, the link settings last.
void write(Run &run, const std::vector<Change> &changes, const Settings &to)
{
    // differs tells whether any key of a group changed, changed whether one named key did.
    const auto differs = [&](Key::Group g) {
        return std::any_of(changes.begin(), changes.end(), [&](const Change &c) { return c.key->group == g; });
    };
    const auto changed = [&](const char *name) {
        return std::any_of(changes.begin(), changes.end(),
                           [&](const Change &c) { return std::string(c.key->name) == name; });
    };
    // to holds every setting, the reader's merged with the file's, so writing a whole group needs
    // no missing value.
    const auto at = [&](const char *name) { return to.at(name); };
    LinkState &l = run.link();
    std::string failures;
    // Failures are gathered rather than thrown so one refused write does not stop the others; all
    // of them end in one Failure at the end.
    const auto failed = [&](const std::string &text) { failures += (failures.empty() ? "" : "; ") + text; };
    const auto done = [&](const ops::CommandResult &r) {
        if (uint8_t(r.code))
            failed(resultText(r.command, r.code));
    };
    const auto itemText = [](const readercore::WriteReport::Item &item) {
        return str((item.error.isEmpty() ? item.outcome : item.error).trimmed());
    };
    readercore::Parameters p;
    // Only the changed fields of p are set; channels go as one range from band, min_channel and
    // max_channel.
    if (changed("power_dbm"))
        p.power = uint8_t(at("power_dbm"));
    if (differs(Key::Channels))
        p.channels = readercore::channelRange(at("band"), at("min_channel"), at("max_channel"));
    if (changed("scan_time"))
        p.scanTime = uint8_t(at("scan_time"));
    for (const auto &item : readercore::writeParameters(l, p, QStringLiteral(" Write")).items)
        if (uint8_t(item.result))
            failed(itemText(item));
    if (differs(Key::Wiegand)) {
        // A list index of 1 selects the second name, here turned into the format's two switches.
        const readercore::WiegandFormat f{at("wiegand") == 1, at("wiegand_order") == 1};
        done(readercore::writeWiegand(l,
                                      {f.byte(), uint8_t(at("wg_interval")), uint8_t(at("wg_pulse_width")),
                                       uint8_t(at("wg_pulse_interval"))}));
    }
    if (differs(Key::Block)) {
        readercore::WorkModeBlock b;
        b.mode = uint8_t(at("mode"));
        b.flags.iso6b = at("protocol") == 1;
        b.flags.output = readercore::Output(at("output"));
        b.flags.buzzerOff = at("buzzer") == 1;
        b.flags.byteAddress = at("address_unit") == 1;
        b.area = uint8_t(at("area"));
        b.firstAddress = uint8_t(at("first_address"));
        b.readNumber = uint8_t(at("read_number"));
        b.filterTime = uint8_t(at("filter_time"));
        done(readercore::writeWorkMode(l, b));
    }
    if (changed("accuracy"))
        done(readercore::writeAccuracy(l, uint8_t(at("accuracy"))));
    if (changed("offset_time"))
        done(readercore::writeOffsetTime(l, uint8_t(at("offset_time"))));
    if (changed("trigger_time")) {
        uint8_t seconds = uint8_t(at("trigger_time"));
        done(readercore::triggerTime(l, seconds));
    }
    if (changed("hopping"))
        done(readercore::writeHopping(l, uint8_t(at("hopping"))));
    // The link last: the address, then the rate, then the link again with both.
    if (differs(Key::Link)) {
        readercore::Parameters link;
        if (changed("address"))
            link.address = uint8_t(at("address"));
        const std::optional<uint8_t> rate =
            to.count("baud") ? readercore::rateCode(std::stoi(kRates[size_t(at("baud"))])) : std::nullopt;
        if (changed("baud"))
            link.baud = rate;
        bool taken = true;
        for (const auto &item : readercore::writeParameters(l, link, QStringLiteral(" Write")).items)
            if (uint8_t(item.result) && uint8_t(item.result) != NORVEX_NOT_SAVED) {
                taken = false;
                failed(itemText(item));
            }
        if (taken) {
            run.note("the reader's address or rate changed: connecting again");
            // The reader now answers only at the new address and rate, so every later call,
            // including runApply's read-back, needs this link.
            run.reconnect(uint8_t(at("address")), rate);
        }
    }
    if (!failures.empty())
        throw Failure(failures);
}

struct ConfigOptions {
    std::string file;
    // dryRun and includeLink apply only to apply; save uses file alone.
    bool dryRun = false, includeLink = false;
};

void runSave(Run &run, const ConfigOptions &o)
{
    // The whole text is built before any write, so a failed read leaves the file untouched.
    const std::string text = fileOf(readSettings(run)).dump(2) + "\n";
    if (o.file.empty() || o.file == "-") {
        run.out << text;
        return;
    }
    // Written beside the file and renamed over it, so a failed write leaves
    // the old file as it was.
    const std::string temporary = o.file + ".orvane-tmp";
    // The same temporary name each time; O_TRUNC clears what an earlier failed run left there.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Failure("cannot write " + o.file + ": " + std::strerror(errno));
    // fsync before the rename, so the new content is on disk before it replaces the old file.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    // Kept before close, which may change errno.
    const int e = errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), o.file.c_str()) != 0) {
        // The write or fsync error when writing failed, otherwise rename's own.
        const int why = written ? errno : e;
        ::unlink(temporary.c_str());
        throw Failure("cannot write " + o.file + ": " + std::strerror(why));
    }
    run.note("saved to " + o.file);
}

void runApply(Run &run, const ConfigOptions &o)
{
    // The file is read and checked before readSettings opens the link, so bad input ends with exit
    // 2 and nothing sent.
    const std::string path = inputName(o.file);
    Settings file = readFile(o.file);
    checkTogether(file, path);
    if (file.count("baud") && !run.serial()) {
        file.erase("baud");
        run.note("the serial rate cannot be read over TCP/IP: it is left as it is");
    }
    const Settings was = readSettings(run);
    Settings to = was;
    for (const auto &[key, code] : file)
        to[key] = code;
    // The file may be valid alone and still clash with the reader, e.g. giving only a band that
    // the reader's channels do not fit.
    checkTogether(to, path + " with the reader's own settings");

    std::vector<Change> changes;
    std::string leftOut;
    for (const Key &k : kKeys) {
        // Keys the file lacks, or whose value the reader already holds, are no change.
        if (!file.count(k.name) || (was.count(k.name) && was.at(k.name) == to.at(k.name)))
            continue;
        if (k.group == Key::Link && !o.includeLink) {
            leftOut += std::string(leftOut.empty() ? "" : " and ") + k.name;
            // The link key keeps the reader's value in to, so write and any reconnect use the
            // address the reader still answers at.
            to[k.name] = was.count(k.name) ? was.at(k.name) : to.at(k.name);
            continue;
        }
        changes.push_back({&k, was.count(k.name) ? was.at(k.name) : -1, to.at(k.name)});
    }
    if (!leftOut.empty())
        run.note("the " + leftOut + " of the file differ" + (leftOut.find(" and ") != std::string::npos ? "" : "s")
                 + " from the reader's and stay as they are: give --include-link to change them");
    // -1, a setting the reader did not report, prints as null.
    const auto value = [](const Key &k, int code) { return code < 0 ? Json() : shown(k, code); };
    std::vector<Json> rows;
    // Nothing is written in either case; with no changes the table is empty.
    if (o.dryRun || changes.empty()) {
        for (const Change &c : changes) {
            Json r;
            r["setting"] = c.key->name;
            r["reader"] = value(*c.key, c.was);
            r["file"] = value(*c.key, c.wanted);
            rows.push_back(r);
        }
        if (changes.empty())
            run.note("the reader has these settings already; nothing was written");
        else
            run.note("a dry run: nothing was written");
        run.print(rows, {"setting", "reader", "file"});
        return;
    }
    write(run, changes, to);
    // Read back over the link that write may have reconnected; a setting the reader no longer
    // reports counts as -1.
    const Settings now = readSettings(run);
    std::string missed;
    for (const Change &c : changes) {
        const int after = now.count(c.key->name) ? now.at(c.key->name) : -1;
        Json r;
        r["setting"] = c.key->name;
        r["before"] = value(*c.key, c.was);
        r["after"] = value(*c.key, after);
        rows.push_back(r);
        if (after != c.wanted)
            missed += (missed.empty() ? "" : "; ") + std::string(c.key->name) + " is " + cellText(value(*c.key, after))
                + ", not " + cellText(value(*c.key, c.wanted));
    }
    run.print(rows, {"setting", "before", "after"});
    // Thrown after the table is printed, so the user sees every before and after with exit 1.
    if (!missed.empty())
        throw Failure("the reader did not take every setting: " + missed);
}

} // namespace

void addConfigCommands(Registry &r)
{
    // Shared by both bodies and outliving this function; only the chosen command's options are
    // filled.
    auto o = std::make_shared<ConfigOptions>();
    CLI::App *config = r.group(r.app(), "config", "A reader's whole configuration as one JSON file, to clone it");
    CLI::App *save = r.reader(*config, "save",
                              "Read every setting the reader reports (address, power, band and channels, scan time, "
                              "serial rate, work mode, Wiegand, accuracy, offset and trigger time, hopping mode) "
                              "into FILE, or to standard output",
                              [o](Run &run) { runSave(run, *o); });
    save->add_option("FILE", o->file, "The file to write (replaced whole); - or none: standard output");
    CLI::App *apply = r.reader(*config, "apply",
                               "Write what FILE gives and the reader does not have yet, read it back and print the "
                               "differences before and after; a file of another version, with an unknown key or "
                               "a value out of range is refused before anything is sent",
                               [o](Run &run) { runApply(run, *o); });
    // required(): apply has no default source, unlike save, which falls back to standard output.
    apply->add_option("FILE", o->file, "A file config save wrote, or - for standard input")->required();
    apply->add_flag("-n,--dry-run", o->dryRun, "Print the differences only; write nothing");
    apply->add_flag("--include-link", o->includeLink,
                    "Also the address and the serial rate, last, then connect again with them (without it they "
                    "are left as they are)");
}

} // namespace cli
