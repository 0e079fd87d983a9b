// orvane as a process against the simulated reader, on loopback TCP and on a
// pty: command line -> exit status -> output, the output parsed, and the
// reader's state read back through the simulator's control commands.
#include "CliOutput.h"
#include "OrvaneProcess.h"
#include "sim_process.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

// Keys keep their order, so a comparison also checks the order orvane prints.
using json = nlohmann::ordered_json;

namespace {

// The text a cell shows for a JSON value.
std::string cell(const json &v) { return v.is_string() ? v.get<std::string>() : v.is_null() ? "" : v.dump(); }

// Loopback port 1. Cases given this link are expected to exit with 2, which shows they were
// refused before any call; a command that opened the link would end with 1.
const std::string kDeadLink = "127.0.0.1:1"; // nothing listens there

// Each test starts its own simulator process, listening on TCP and on a pty. Tests reach it with
// --tcp through run(), or over the serial line through the COM1 mapping set in SetUp.
class Orvane : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port; sim->port() reads back the one taken.
        sim = std::make_unique<SimProcess>(
            std::vector<std::string>{"--tcp", "127.0.0.1:0", "--pty", "--scenario", CLI_FIELD});
        tcp = "127.0.0.1:" + std::to_string(sim->port());
        // Set in the test process's own environment for the orvane runs started later. The
        // overwrite flag 1 replaces the previous test's pty, and PortsAndABusyPort replaces the
        // whole map.
        setenv("NORVEX_PORTS", ("COM1=" + sim->pty()).c_str(), 1);
        // A 300 ms timeout keeps short the cases that wait on an absent or silent reader.
        setenv("NORVEX_TIMEOUT_MS", "300", 1);
    }

    // The command over TCP to the simulated reader.
    Outcome run(std::vector<std::string> args)
    {
        // The link goes after the command's own arguments. args is taken by value, so the caller's
        // vector is left as it was.
        args.insert(args.end(), {"--tcp", tcp});
        return orvane(args);
    }
    // Adds --format json, expects status 0 and parses standard output. json::parse throws on
    // output that is not JSON, which fails the test.
    json runJson(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--format", "json"});
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return json::parse(o.out);
    }
    // The simulator answers "state" with one line of key=value fields, such as "state adr=00
    // baud=5 power=18 …", and value() picks one field. The fields are hex or code strings,
    // compared as text.
    std::string state(const std::string &key) { return SimProcess::value(sim->command("state"), key); }

    // Holds the simulator process; tests that stop the reader mid-run reset it.
    std::unique_ptr<SimProcess> sim;
    std::string tcp;
};

// Runs without a simulator: version and help output, and the usage errors the parser raises before
// any link exists.
TEST(OrvaneFrame, HelpOnEveryCommandAndVersion)
{
    // The package version of this build (packaging/version).
    std::ifstream stamp(ORVANE_VERSION_FILE);
    std::string version;
    // The first line of the version file is the version; output must be exactly "orvane VERSION"
    // and a newline.
    ASSERT_TRUE(std::getline(stamp, version));
    const Outcome v = orvane({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "orvane " + version + "\n");

    // Every command that talks to a reader must list the format option and all four link options
    // in its help.
    const std::vector<std::vector<std::string>> readerCommands = {
        {"info"},   {"set"},        {"defaults"},   {"workmode", "get"}, {"workmode", "set"},
        {"active"}, {"hop", "get"}, {"hop", "set"}, {"analysis"}};
    for (std::vector<std::string> args : readerCommands) {
        args.push_back("--help");
        const Outcome o = orvane(args);
        EXPECT_EQ(o.status, 0) << args[0];
        // A plain substring search, so the option only has to appear somewhere in the help text.
        for (const char *option : {"--format", "--tcp", "--serial", "--baud", "--address"})
            EXPECT_NE(o.out.find(option), std::string::npos) << args[0] << " lacks " << option << ":\n" << o.out;
    }
    const Outcome top = orvane({"--help"});
    EXPECT_EQ(top.status, 0);
    for (const char *command : {"info", "set", "defaults", "workmode", "active", "hop", "analysis"})
        EXPECT_NE(top.out.find(command), std::string::npos) << command;

    // The long footer stands in the program's help only.
    const std::string footer = "Exit status: 0 success";
    EXPECT_NE(top.out.find(footer), std::string::npos);
    EXPECT_EQ(orvane({"info", "--help"}).out.find(footer), std::string::npos);

    // No command: the commands to choose from; one that does not exist: the
    // nearest, or their names.
    const std::pair<std::vector<std::string>, const char *> lost[] = {
        {{}, "orvane: A subcommand is required"},
        {{"workmode"}, "orvane workmode: A subcommand is required"},
        {{"frobnicate"}, "orvane: 'frobnicate' is not a command of orvane: info, set,"},
        {{"--format", "csv", "inventroy"}, "orvane: 'inventroy' is not a command; did you mean 'inventory'?"},
        {{"workmode", "put"}, "orvane workmode: 'put' is not a command; did you mean 'get'?"},
    };
    for (const auto &[args, message] : lost) {
        const Outcome o = orvane(args);
        EXPECT_EQ(o.status, 2);
        // rfind with position 0 only matches at the start, so this is a prefix test.
        EXPECT_EQ(o.err.rfind(message, 0), 0u) << o.err;
        if (std::string(message).find("required") != std::string::npos)
            EXPECT_NE(o.err.find(args.empty() ? "  inventory " : "  get "), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
}

// Every case must exit with 2, print its message alone on standard error with a newline, and print
// nothing on standard output.
TEST(OrvaneFrame, BadInputIsRefusedBeforeAnyCall)
{
    // Every case but the link ones goes to a port where nothing listens: a
    // command that opened the link would end with 1, not 2.
    const std::pair<std::vector<std::string>, const char *> cases[] = {
        {{"set", "--power", "31"}, "orvane set: --power: '31' is not a number from 0 to 30"},
        {{"set", "--power", "-1"}, "orvane set: --power: '-1' is not a number from 0 to 30"},
        {{"set", "--band", "eu", "--channels", "5-2"},
         "orvane set: --channels: Min.Frequency is equal or lesser than Max.Frequency"},
        {{"set", "--band", "eu", "--channels", "15"}, "orvane set: --channels: The EU band has the channels 0 to 14"},
        {{"set", "--band", "mars"},
         "orvane set: --band: 'mars' is not a band: user, chinese2, us, korean, eu or 0 to 4"},
        {{"set", "--scan-time", "2"}, "orvane set: --scan-time: '2' is not a number from 3 to 255"},
        {{"set", "--rate", "12345"}, "orvane set: --rate: '12345' is not one of 9600, 19200, 38400, 57600, 115200"},
        {{"set", "--new-address", "1FF"},
         "orvane set: --new-address: Address(HEX) must be a hexadecimal number from 00 to FF"},
        {{"set"}, "orvane set: nothing to set: give --power, --band, --channels, --scan-time, --new-address or --rate"},
        {{"workmode", "set", "--first-address", ""},
         "orvane workmode set: --first-address: Start Address can not be Null\xEF\xBC\x81"},
        {{"workmode", "set", "--first-address", "G1"},
         "orvane workmode set: --first-address: 'G1' is not a valid integer value"},
        {{"workmode", "set", "--read-number", "33"},
         "orvane workmode set: --read-number: '33' is not a number from 1 to 32"},
        {{"workmode", "set", "--mode", "sleep"},
         "orvane workmode set: --mode: 'sleep' is not one of answer, active, trigger-low, trigger-high, password"},
        {{"workmode", "set", "--relay1", "active"},
         "orvane workmode set: give both --relay1 and --relay2: the reader cannot tell the relays' state"},
        {{"hop", "set", "sometimes"}, "orvane hop set: mode: 'sometimes' is not one of random, adaptive"},
        {{"active", "--count", "0"}, "orvane active: --count: '0' is not a number from 1 to 1000000000"},
        // Decimal options take digits only.
        {{"active", "--count", "0x10"}, "orvane active: --count: '0x10' is not a number from 1 to 1000000000"},
        {{"active", "--duration", "1e3"}, "orvane active: --duration: '1e3' is not a number from 1 to 1000000000"},
        {{"analysis", "--band", "9"},
         "orvane analysis: --band: '9' is not a band: user, chinese2, us, korean, eu or 0 to 4"},
        {{"info", "--address", "GG"},
         "orvane info: --address: Address(HEX) must be a hexadecimal number from 00 to FF"},
        {{"info", "--baud", "9600"}, "orvane info: --baud: a TCP/IP link has no rate"},
        {{"info", "--serial", "COM13"}, "orvane info: --serial: 'COM13' is not COM1 to COM12, a device path or auto"},
        {{"info", "--serial", "/no/such/tty"}, "orvane info: --serial: no such device: /no/such/tty"},
        {{"info", "--serial", "COM1", "--baud", "1200"},
         "orvane info: --baud: '1200' is not one of 9600, 19200, 38400, 57600, 115200"},
        {{"info", "--tcp", "1.2.3"},
         "orvane info: --tcp: '1.2.3': '1.2.3' is not an IPv4 address such as 192.168.1.192 (HOST[:PORT])"},
        {{"info", "--tcp", "127.0.0.1:70000"},
         "orvane info: --tcp: '127.0.0.1:70000': '70000' is not a TCP port from 1 to 65535 (HOST[:PORT])"},
        // Messages quote what was typed.
        {{"info", "--tcp", "A:B:C"},
         "orvane info: --tcp: 'A:B:C': 'B:C' is not a TCP port from 1 to 65535 (HOST[:PORT])"},
        {{"set", "--channels", "-1"},
         "orvane set: --channels: '-1' is not a channel 0 to 63 or a range MIN-MAX such as 0-62"},
        {{"set", "--channels", "3-"},
         "orvane set: --channels: '3-' is not a channel 0 to 63 or a range MIN-MAX such as 0-62"},
        {{"info", "--timeout", "0"}, "orvane info: --timeout: '0' is not a number from 1 to 60000"},
        {{"config", "apply", "/no/such/file.json"},
         "orvane config apply: /no/such/file.json: No such file or directory"},
        {{"info", "--tcp", kDeadLink, "--serial", "COM1"}, "orvane info: give either --tcp or --serial, not both"},
    };
    // Each pair is copied, so inserting the dead link does not touch the table. Cases that give
    // --tcp or --serial themselves keep their own link, since they test the link options.
    for (auto [args, message] : cases) {
        // std::count compares each std::string with the literal, and the two counts are summed
        // into a bool.
        const bool linkGiven =
            std::count(args.begin(), args.end(), "--tcp") + std::count(args.begin(), args.end(), "--serial");
        if (!linkGiven)
            args.insert(args.end(), {"--tcp", kDeadLink});
        const Outcome o = orvane(args);
        EXPECT_EQ(o.status, 2) << message << "\n" << o.err;
        EXPECT_EQ(o.err, std::string(message) + "\n");
        EXPECT_EQ(o.out, "");
    }
    // The parser's own refusals: an unknown command or format, no command.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"frobnicate"}, {"info", "--format", "xml"}, {}, {"workmode"}}) {
        const Outcome o = orvane(args);
        EXPECT_EQ(o.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(o.err.empty());
    }
}

// An unknown command gets the nearest one or the list, not the whole help;
// the parser's errors name the command; help COMMAND prints its help.
TEST(OrvaneFrame, UnknownCommandsAndHelp)
{
    // Unlike the prefix checks in HelpOnEveryCommandAndVersion, these compare the whole of
    // standard error, so no help text may follow the message.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"invntory"}, "orvane: 'invntory' is not a command; did you mean 'inventory'?\n"},
        {{"modules", "serch"}, "orvane modules: 'serch' is not a command; did you mean 'search'?\n"},
        {{"workmode", "frobnicate"}, "orvane workmode: 'frobnicate' is not a command of orvane workmode: get, set\n"},
        {{"help", "workmode", "sett"}, "orvane workmode: 'sett' is not a command; did you mean 'set'?\n"},
        {{"info", "--frobnicate"}, "orvane info: The following argument was not expected: --frobnicate\n"},
    };
    for (const auto &[args, said] : refused) {
        const Outcome o = orvane(args);
        EXPECT_EQ(o.status, 2) << said;
        EXPECT_EQ(o.err, said);
        EXPECT_EQ(o.out, "");
    }
    // help COMMAND must print the same text as the command's own --help. The top-level help must
    // match "orvane --help" the same way.
    const Outcome help = orvane({"help", "workmode", "set"});
    const Outcome own = orvane({"workmode", "set", "--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("--buzzer"), std::string::npos) << help.out;
    EXPECT_EQ(help.out, own.out);
    EXPECT_EQ(orvane({"help"}).out, orvane({"--help"}).out);
}

// One info call in each format. JSON gives the expected record; CSV and the table are then checked
// against that same record, field by field.
TEST_F(Orvane, InfoInEveryFormat)
{
    const json info = runJson({"info"});
    const json expected = {{"address", "00"},   {"version", "03.21"},       {"type", "Zerbolt"}, {"type_code", "09"},
                           {"protocols", "03"}, {"iso18000_6b", true},      {"epcc1_g2", true},  {"power_dbm", 20},
                           {"band", 0},         {"band_name", "User band"}, {"min_channel", 3},  {"max_channel", 40},
                           {"min_mhz", 903.8},  {"max_mhz", 918.6},         {"scan_time", 10}};
    // ordered_json compares keys in order, so this also fixes the order of the fields.
    EXPECT_EQ(info, expected);

    // CSV and the table carry the same record, in the same order.
    const Outcome csv = run({"info", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = parseCsv(csv.out);
    // A header row and one data row, with the header in the JSON key order.
    ASSERT_EQ(rows.size(), 2u) << csv.out;
    std::vector<std::string> keys, cells;
    // cell() turns each JSON value into the text CSV shows: strings bare, null empty, numbers and
    // booleans as dumped, e.g. true and 903.8.
    for (const auto &[k, v] : info.items())
        keys.push_back(k), cells.push_back(cell(v));
    EXPECT_EQ(rows[0], keys);
    EXPECT_EQ(rows[1], cells);

    const Outcome table = run({"info"});
    ASSERT_EQ(table.status, 0) << table.err;
    std::map<std::string, std::string> byKey;
    for (size_t i = 0; i < keys.size(); ++i)
        byKey[keys[i]] = cells[i];
    // tableRecord fails on any line that is not a key followed by two or more spaces and a value.
    EXPECT_EQ(tableRecord(table.out), byKey);
    // "address" is padded to the width of the longest key, "band_name" and "type_code", plus two
    // spaces, so the value starts in column 14.
    EXPECT_EQ(table.out.rfind("address      00\n", 0), 0u) << "the values line up after the longest key";
}

// --format and -j before or after the command; after wins.
TEST_F(Orvane, FormatBeforeOrAfterTheCommand)
{
    // Every form must end up with JSON, including the last one, where a later --format json
    // overrides an earlier csv.
    const std::vector<std::vector<std::string>> asJson = {{"-j", "info"},
                                                          {"info", "-j"},
                                                          {"--format", "json", "info"},
                                                          {"--format", "csv", "info", "--format", "json"}};
    for (const auto &args : asJson) {
        const Outcome o = run(args);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(json::parse(o.out).at("version"), "03.21") << args[0];
    }
    // Here the later --format csv overrides -j, and the output starts with the CSV header.
    const Outcome csv = run({"-j", "info", "--format", "csv"});
    EXPECT_EQ(csv.out.rfind("address,version,", 0), 0u) << csv.out;
}

// Opens the pty four ways: by mapped name, by device path with a given rate, by "auto" search, and
// with no link option at all, which the log names "search".
TEST_F(Orvane, InfoOverSerial)
{
    // A found rate is 57600; without --baud the faster one is tried first.
    const std::vector<std::vector<std::string>> links = {{"--serial", "COM1"},
                                                         {"--serial", sim->pty(), "--baud", "57600"},
                                                         {"--serial", "auto"},
                                                         {}};
    // "info" goes first and the format last, so args[2] is the link value when one was given.
    for (std::vector<std::string> args : links) {
        args.insert(args.begin(), "info");
        args.insert(args.end(), {"--format", "json"});
        const Outcome o = orvane(args);
        ASSERT_EQ(o.status, 0) << (args.size() > 2 ? args[2] : "search") << ": " << o.err;
        EXPECT_EQ(json::parse(o.out).at("version"), "03.21");
    }
    // At 9600 the simulator does not answer, so opening the port fails with exit 1 and the status
    // text.
    const Outcome wrongRate = orvane({"info", "--serial", "COM1", "--baud", "9600"});
    EXPECT_EQ(wrongRate.status, 1);
    EXPECT_EQ(wrongRate.err,
              "orvane info: no reader answered on COM1: \u201COpenComPort\u201D Command Response=0x30(Communication "
              "error)\n");
}

// Link and reader failures exit with 1 and give the library's status text, in curly quotes, on
// standard error.
TEST_F(Orvane, ReaderErrorsExitWithTheWindowsText)
{
    // The simulator does not answer address 05, so the call fails with 0x30 and prints no record.
    const Outcome other = run({"info", "--address", "05"});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, "orvane info: \u201CGetReaderInformation\u201D Command Response=0x30(Communication error)\n");
    EXPECT_EQ(other.out, "");

    // The dead loopback port adds "connection refused" after the status text.
    const Outcome refused = orvane({"info", "--tcp", kDeadLink});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(
        refused.err,
        "orvane info: no link to 127.0.0.1:1: \u201COpenNetPort\u201D Command Response=0x30(Communication error): "
        "connection refused (nothing listens on that port)\n");

    // Above what this reader can do: its own answer, and the row shows it.
    const Outcome tooMuch = run({"set", "--power", "28", "--format", "csv"});
    EXPECT_EQ(tooMuch.status, 1);
    EXPECT_EQ(tooMuch.err, "orvane set: WritePower Fail Command Response=0x14(Cannot adjust)\n");
    const auto rows = csvRecords(tooMuch.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0],
              (std::map<std::string, std::string>{
                  {"item", "Power"}, {"value", "28"}, {"result", "14"}, {"outcome", "WritePower Fail"}}));
    // The refused write leaves the power at its starting 20.
    EXPECT_EQ(state("power"), "20");
}

// The steps share one simulator and run in order, so each expected state carries forward
// everything earlier steps wrote. A refused step must leave the state exactly as the step before
// left it.
TEST_F(Orvane, SetWritesOnlyWhatIsGiven)
{
    struct Step {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> items; // the rows' items, in order
        // The simulator's state after the step, as hex strings. The power is shown in decimal
        // ("22", "0").
        const char *maxfre, *minfre, *power, *scan;
    };
    // In the last step, Power comes before Frequency although --band was given first, so rows
    // follow a fixed write order.
    const Step steps[] = {
        {{"set", "--power", "22"}, 0, {"Power"}, "28", "03", "22", "10"},
        {{"set", "--band", "eu", "--channels", "2-5", "--scan-time", "20"},
         0,
         {"Frequency", "InventoryScanTime"},
         "45",
         "02",
         "22",
         "20"},
        // Channels alone stay in the reader's band, and are checked against it.
        {{"set", "--channels", "7"}, 0, {"Frequency"}, "47", "07", "22", "20"},
        {{"set", "--channels", "20"}, 2, {}, "47", "07", "22", "20"},
        {{"set", "--band", "us"}, 0, {"Frequency"}, "31", "80", "22", "20"},
        {{"set", "--band", "korean", "--channels", "0-31", "--power", "0"},
         0,
         {"Power", "Frequency"},
         "1F",
         "C0",
         "0",
         "20"},
    };
    // The step's arguments are copied so --format json can be appended.
    for (const Step &s : steps) {
        std::vector<std::string> args = s.args;
        args.insert(args.end(), {"--format", "json"});
        const Outcome o = run(args);
        EXPECT_EQ(o.status, s.status) << args[1] << " " << o.err;
        // Rows are only checked for a successful step; the refused --channels 20 step must write
        // nothing, which the state checks below show.
        if (s.status == 0) {
            std::vector<std::string> items;
            for (const json &row : json::parse(o.out)) {
                items.push_back(row.at("item"));
                EXPECT_EQ(row.at("result"), "00");
            }
            EXPECT_EQ(items, s.items);
        }
        EXPECT_EQ(state("maxfre"), s.maxfre) << args[1];
        EXPECT_EQ(state("minfre"), s.minfre) << args[1];
        EXPECT_EQ(state("power"), s.power);
        EXPECT_EQ(state("scan"), s.scan);
    }

    // A new address and rate; FF still reaches the reader afterwards.
    const Outcome moved = run({"set", "--new-address", "0A", "--rate", "115200"});
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(state("adr"), "0A");
    EXPECT_EQ(state("baud"), "6");
    EXPECT_EQ(runJson({"info"}).at("address"), "0A");
}

// First moves band, address and scan time away from the factory values, then expects defaults to
// write all five factory parameters back.
TEST_F(Orvane, DefaultsRestoreTheFactoryParameters)
{
    ASSERT_EQ(run({"set", "--band", "eu", "--new-address", "07", "--scan-time", "30"}).status, 0);
    const json rows = runJson({"defaults"});
    std::vector<std::pair<std::string, std::string>> written;
    for (const json &r : rows) {
        written.push_back({r.at("item"), r.at("value")});
        EXPECT_EQ(r.at("result"), "00");
        // Every row's outcome begins with "Restore".
        EXPECT_EQ(r.at("outcome").get<std::string>().rfind("Restore", 0), 0u);
    }
    // Firmware 03.21: the factory power is 18.
    const std::vector<std::pair<std::string, std::string>> expected = {{"Address", "00"},
                                                                       {"Power", "18"},
                                                                       {"Frequency", "User band 0-62"},
                                                                       {"Baud", "57600"},
                                                                       {"InventoryScanTime", "10"}};
    // The order is part of the check: the address first and InventoryScanTime last.
    EXPECT_EQ(written, expected);
    // The whole state line is compared, so every field and its order must match, including mode,
    // fhss and relay being reset.
    EXPECT_EQ(sim->command("state"), "state adr=00 baud=5 power=18 maxfre=3E minfre=00 scan=10 mode=0 fhss=0 relay=0");
}

// Reads the work mode, writes eleven settings and two relays, and checks that a second read
// differs only in what was given. Then checks a conflicting option set is refused without any
// write.
TEST_F(Orvane, WorkModeRoundTrip)
{
    const json before = runJson({"workmode", "get"});
    // The work mode record has 17 fields.
    ASSERT_EQ(before.size(), 17u) << before.dump();

    const Outcome set = run({"workmode",   "set",       "--mode",          "active",  "--buzzer",       "off",
                             "--output",   "talvos485", "--read-number",   "4",       "--filter-time",  "3",
                             "--accuracy", "5",         "--offset-time",   "7",       "--trigger-time", "10",
                             "--wiegand",  "34",        "--wiegand-order", "lsb",     "--wg-interval",  "40",
                             "--relay1",   "active",    "--relay2",        "release", "--format",       "csv"});
    ASSERT_EQ(set.status, 0) << set.err;
    std::vector<std::string> settings;
    // csvRecords checks that each row has as many cells as the header.
    for (const auto &row : csvRecords(set.out)) {
        settings.push_back(row.at("setting"));
        EXPECT_EQ(row.at("result"), "00");
    }
    // Eleven options come back as six rows, in this fixed write order.
    EXPECT_EQ(settings,
              (std::vector<std::string>{"wiegand", "workmode", "accuracy", "offset_time", "trigger_time", "relays"}));
    EXPECT_EQ(state("mode"), "1");
    EXPECT_EQ(state("relay"), "1");

    // What was given changed, and nothing else.
    json expected = before;
    const std::pair<const char *, json> changed[] = {{"mode", "active"},      {"buzzer", "off"},
                                                     {"output", "talvos485"}, {"read_number", 4},
                                                     {"filter_time", 3},      {"accuracy", 5},
                                                     {"offset_time", 7},      {"trigger_time", 10},
                                                     {"wiegand", "34"},       {"wiegand_order", "lsb"},
                                                     {"wg_interval", 40}};
    for (const auto &[key, value] : changed)
        expected[key] = value;
    EXPECT_EQ(runJson({"workmode", "get"}), expected);

    // A read number the output cannot take is refused before any write.
    ASSERT_EQ(run({"workmode", "set", "--output", "serial", "--read-number", "8"}).status, 0);
    // The conflict is refused with 2 before any write. The mode stays at active's "1" although
    // --mode answer was given, and the output stays serial.
    const Outcome refused = run({"workmode", "set", "--output", "talvos485", "--mode", "answer"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "orvane workmode set: the read number is 1 to 4 with the talvos485 output, not 8: give --read-number\n");
    EXPECT_EQ(state("mode"), "1");
    EXPECT_EQ(runJson({"workmode", "get"}).at("output"), "serial");
}

// The JSON reply names the mode and its numeric code. CSV prints the same pair under a header.
TEST_F(Orvane, HopSetAndGet)
{
    EXPECT_EQ(runJson({"hop", "set", "adaptive"}), (json{{"mode", "adaptive"}, {"code", 1}}));
    EXPECT_EQ(state("fhss"), "1");
    const Outcome get = run({"hop", "get", "--format", "csv"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "mode,code\nadaptive,1\n");
}

// Configures active mode, then checks a counted run, a Ctrl-C, a reader in answer mode, and a
// reader that disappears mid-run.
TEST_F(Orvane, ActivePrintsReportsUntilStopped)
{
    // The reader reports EPC words 2 and 3 of each tag it reads (user band 3 to 40: the 905 MHz tag).
    ASSERT_EQ(run({"workmode", "set", "--mode", "active", "--output", "serial", "--area", "epc", "--address-unit",
                   "word", "--first-address", "02", "--read-number", "2", "--filter-time", "0"})
                  .status,
              0);
    // --count 2 stops after two reports; each line of JSON output is one object.
    const Outcome counted = run({"active", "--count", "2", "--format", "json"});
    ASSERT_EQ(counted.status, 0) << counted.err;
    std::istringstream lines(counted.out);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        const json r = json::parse(line);
        EXPECT_EQ(r.at("protocol"), "gen2");
        EXPECT_EQ(r.at("data"), "E2003412");
        EXPECT_EQ(r.at("address"), "00");
        // The time is ISO 8601 with milliseconds and a zone, either Z or ±hh:mm.
        EXPECT_TRUE(
            std::regex_match(r.at("time").get<std::string>(),
                             std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)")));
        ++n;
    }
    EXPECT_EQ(n, 2);

    // Ctrl-C ends it cleanly, with every line it printed whole.
    OrvaneProcess p({"active", "--format", "csv", "--tcp", tcp});
    ASSERT_TRUE(p.waitForOutput("E2003412\n"));
    p.interrupt();
    const Outcome stopped = p.finish();
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    const auto rows = csvRecords(stopped.out);
    // csvRecords goes through parseCsv, which fails on a last line without a newline. So at least
    // one row must come out, and a line cut by the stop fails the test.
    ASSERT_GE(rows.size(), 1u);
    for (const auto &r : rows)
        EXPECT_EQ(r.at("data"), "E2003412");

    // A reader in answer mode sends nothing: said on standard error.
    ASSERT_EQ(run({"workmode", "set", "--mode", "answer"}).status, 0);
    // --duration 1 ends the run by time. Only the padded table header reaches standard output, and
    // the reason goes to standard error.
    const Outcome quiet = run({"active", "--duration", "1"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "time                           address  protocol  data\n");
    EXPECT_NE(quiet.err.find("answer mode"), std::string::npos) << quiet.err;

    // A reader that leaves ends it with the link failure, said once.
    ASSERT_EQ(run({"workmode", "set", "--mode", "active", "--filter-time", "0"}).status, 0);
    // Mode and filter time are restored first so reports flow again.
    OrvaneProcess left({"active", "--format", "csv", "--tcp", tcp});
    ASSERT_TRUE(left.waitForOutput("E2003412\n"));
    // Ends the simulator process while orvane is reading. sim is not used again in this test.
    sim.reset();
    const Outcome gone = left.finish();
    EXPECT_EQ(gone.status, 1) << gone.err;
    const std::string failure = "ReadActiveModeData";
    // The failure name must appear once: a second search from just after the first finds nothing.
    const size_t at = gone.err.find(failure);
    ASSERT_NE(at, std::string::npos) << gone.err;
    EXPECT_EQ(gone.err.find(failure, at + 1), std::string::npos) << gone.err;
    EXPECT_NE(gone.err.find("Communication error"), std::string::npos) << gone.err;
}

// An EU analysis gives 15 rows, channels 0 to 14, with 30 inventory rounds each. Afterwards the
// reader is back on the range it started with, maxfre 28 and minfre 03, the user band 3 to 40 info
// reports.
TEST_F(Orvane, AnalysisMeasuresABandAndPutsTheRangeBack)
{
    const Outcome o = run({"analysis", "--band", "eu", "--format", "json"});
    EXPECT_EQ(o.status, 0) << o.err;
    // jsonLines fails on any line that is not an object.
    const json rows = jsonLines<json>(o.out); // a row a line, as each channel ends
    ASSERT_EQ(rows.size(), 15u);
    for (int n = 0; n < 15; ++n) {
        const json &r = rows[size_t(n)];
        EXPECT_EQ(r.at("channel"), n);
        EXPECT_EQ(r.at("attempts"), 30);
        // Only the tag of 866.1 MHz (channel 5) answers, every time.
        EXPECT_EQ(r.at("answers"), n == 5 ? 30 : 0) << n;
        EXPECT_EQ(r.at("percent"), n == 5 ? "100.00%" : "00.00%");
    }
    // The figures fit 865.1 MHz plus 0.2 MHz a channel: 865.1 + 5 × 0.2 = 866.1, and 865.1 + 14 ×
    // 0.2 = 867.9.
    EXPECT_EQ(rows[5].at("mhz"), 866.1);
    EXPECT_EQ(rows[14].at("mhz"), 867.9);
    EXPECT_EQ(state("maxfre"), "28");
    EXPECT_EQ(state("minfre"), "03");
}

TEST_F(Orvane, AnalysisCountsOnlyTheRoundsThatMeasured)
{
    // Inventories answered with a bad CRC measure nothing: channel 0 keeps
    // the figures of its other 25 rounds, and says where rounds failed.
    ASSERT_EQ(sim->command("fault badcrc count=5 cmd=01"), "ok fault badcrc");
    const Outcome some = run({"analysis", "--band", "eu", "--format", "json"});
    EXPECT_EQ(some.status, 0) << some.err;
    const json rows = jsonLines<json>(some.out);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0].at("failed_rounds"), 5);
    EXPECT_EQ(rows[0].at("percent"), "00.00%");
    EXPECT_EQ(rows[5].at("answers"), 30);
    EXPECT_EQ(rows[5].at("failed_rounds"), 0);
    // The message gives the frequency with two decimals, then the channel padded inside the
    // brackets, as "(0 )"; the text is matched exactly.
    EXPECT_NE(some.err.find("rounds failed at 865.10MHz(0 ) 5 of 30; the last with 0x31"), std::string::npos)
        << some.err;

    // No channel could be set (four bad answers each): nothing was measured,
    // which is a failure, and the range is put back all the same.
    ASSERT_EQ(sim->command("fault badcrc count=60 cmd=22"), "ok fault badcrc");
    const Outcome none = run({"analysis", "--band", "eu", "--format", "json"});
    // Every row still comes out, each marked "not measured" with null answers. The exit is 1, and
    // the range is restored all the same.
    EXPECT_EQ(none.status, 1) << none.err;
    const json unmeasured = jsonLines<json>(none.out);
    EXPECT_EQ(unmeasured.size(), 15u);
    for (const json &r : unmeasured) {
        EXPECT_EQ(r.at("percent"), "not measured");
        EXPECT_TRUE(r.at("answers").is_null());
    }
    EXPECT_NE(none.err.find("no channel could be measured"), std::string::npos) << none.err;
    EXPECT_EQ(state("maxfre"), "28");
}

TEST_F(Orvane, CtrlCEndsAnAnalysisWithTheRangePutBack)
{
    // Each of the next 100000 answers to command 01 is delayed by 20 ms, so the analysis lasts
    // long enough to interrupt.
    ASSERT_EQ(sim->command("fault delay count=100000 cmd=01 ms=20"), "ok fault delay");
    OrvaneProcess p({"analysis", "--band", "eu", "--format", "csv", "--tcp", tcp});
    // Under way once the reader sits on the first EU channel (minfre 00).
    for (int i = 0; i < 2000 && state("minfre") != "00"; ++i)
        poll(nullptr, 0, 10);
    ASSERT_EQ(state("minfre"), "00");
    // Each channel's row comes as the channel ends, not after the last.
    ASSERT_TRUE(p.waitForOutput("\n1,865.3,")) << "no row while the analysis runs";
    p.interrupt();
    const Outcome o = p.finish();
    // An interrupted analysis exits with 130. The table below expects 130 for SIGTERM, SIGHUP and
    // SIGQUIT too.
    EXPECT_EQ(o.status, 130) << o.err;
    const std::regex stopped("orvane analysis: stopped after (\\d+) of 15 channels; the reader's channel range was "
                             "put back\n");
    std::smatch m;
    // regex_match covers the whole of standard error, so nothing else may be printed. The captured
    // number is the count of channels finished.
    ASSERT_TRUE(std::regex_match(o.err, m, stopped)) << o.err;
    // Only whole channels are listed.
    const auto listed = csvRecords(o.out);
    // The rows must equal the channels reported finished, each with its full 30 attempts, so no
    // part of a channel is printed.
    EXPECT_EQ(listed.size(), size_t(std::stoi(m[1])));
    for (const auto &r : listed)
        EXPECT_EQ(r.at("attempts"), "30");
    EXPECT_EQ(state("maxfre"), "28");
    EXPECT_EQ(state("minfre"), "03");
}

// Every way out the program can see puts the range back and says so on
// standard error, with the documented status; the reader tells the range.
TEST_F(Orvane, AnalysisPutsTheRangeBackOnEveryWayOut)
{
    // Each way starts an EU analysis, may act on it or arm a fault once the first row is out, and
    // then checks the exit status, a piece of standard error, and whether the range was reported
    // and found restored.
    struct Way {
        const char *what;
        std::function<void()> child; // the program's standard streams
        const char *fault;           // armed once the first row is out
        std::function<void(OrvaneProcess &)> act;
        int status;
        const char *says;
        bool putBack;
    };
    // Gives an action that sends that signal to the running program.
    const auto signal = [](int sig) { return [sig](OrvaneProcess &p) { p.interrupt(sig); }; };
    // Points standard output, descriptor 1, at /dev/full, where every write fails with "No space
    // left on device".
    const auto toFull = [] { dup2(open("/dev/full", O_WRONLY), 1); };
    const Way ways[] = {
        {"normal end", {}, nullptr, {}, 0, "orvane analysis: the reader's channel range was put back\n", true},
        {"SIGINT", {}, nullptr, signal(SIGINT), 130, "stopped after", true},
        {"SIGTERM", {}, nullptr, signal(SIGTERM), 130, "stopped by SIGTERM after", true},
        {"SIGHUP", {}, nullptr, signal(SIGHUP), 130, "stopped by SIGHUP after", true},
        {"SIGQUIT", {}, nullptr, signal(SIGQUIT), 130, "stopped by SIGQUIT after", true},
        {"| head -1", {}, nullptr, [](OrvaneProcess &p) { p.closeOutput(); }, 1, "write error: Broken pipe", true},
        {"> /dev/full", toFull, nullptr, {}, 1, "write error: No space left on device", true},
        {"a reader that goes silent for a while",
         {},
         "fault silent count=8 cmd=22",
         {},
         1,
         "the reader stopped answering at channel",
         true},
        {"a reader that goes silent for good",
         {},
         "fault silent count=12 cmd=22",
         {},
         1,
         "the reader's channel range could not be put back: \u201CWritedfre\u201D Command Response=0x30",
         false},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        // A clear command before each way, then a 3 ms delay on command 01 answers so the run
        // lasts while the way acts.
        sim->command("clear");
        ASSERT_EQ(sim->command("fault delay count=100000 cmd=01 ms=3"), "ok fault delay");
        OrvaneProcess p({"analysis", "--band", "eu", "--format", "json", "--tcp", tcp}, way.child);
        // The first row is waited for only when something must happen mid-run; the normal end and
        // /dev/full ways just run to the end.
        if (way.act || way.fault)
            ASSERT_TRUE(p.waitForOutput("\n")) << "no row while the analysis runs";
        if (way.fault)
            ASSERT_EQ(sim->command(way.fault).rfind("ok fault", 0), 0u);
        if (way.act)
            way.act(p);
        const Outcome o = p.finish();
        EXPECT_EQ(o.status, way.status) << o.err;
        EXPECT_NE(o.err.find(way.says), std::string::npos) << o.err;
        // Restored means "put back" appears and "not be put back" does not. The "goes silent for
        // good" way expects the opposite.
        EXPECT_EQ(o.err.find("put back") != std::string::npos && o.err.find("not be put back") == std::string::npos,
                  way.putBack)
            << o.err;
        // Clears this way's faults before the state is read and before the next way.
        sim->command("clear");
        // A restore without an answer tells nothing of the reader.
        if (way.putBack) {
            EXPECT_EQ(state("maxfre"), "28");
            EXPECT_EQ(state("minfre"), "03");
        }
    }
}

// A port another program holds is named as busy, by the link and by
// `ports`, which lists the whole map in every format.
TEST_F(Orvane, PortsAndABusyPort)
{
    // Replaces the whole map: COM2 names no file, COM3 a device that is not a serial line, and
    // COM4 a directory. COM5 to COM12 stay unmapped.
    setenv("NORVEX_PORTS", ("COM1=" + sim->pty() + ";COM2=/no/such/tty;COM3=/dev/null;COM4=/tmp").c_str(), 1);
    // Turns each JSON row into "device|present|openable|reason". present and openable are dumped,
    // so they read true or false.
    const auto rows = [](const Outcome &o) {
        std::map<std::string, std::string> reasons;
        for (const json &r : json::parse(o.out))
            reasons[r.at("port")] = r.at("device").get<std::string>() + "|" + r.at("present").dump() + "|"
                + r.at("openable").dump() + "|" + r.at("reason").get<std::string>();
        return reasons;
    };
    const Outcome free = orvane({"ports", "--format", "json"});
    ASSERT_EQ(free.status, 0) << free.err;
    std::map<std::string, std::string> expected = {
        {"COM1", sim->pty() + "|true|true|"},
        {"COM2", "/no/such/tty|false|false|missing"},
        {"COM3", "/dev/null|true|false|no serial line"},
        {"COM4", "/tmp|true|false|no serial line"},
    };
    // Unmapped ports are still listed, with an empty device, so every format lists all 12.
    for (int com = 5; com <= 12; ++com)
        expected["COM" + std::to_string(com)] = "|false|false|unmapped";
    EXPECT_EQ(rows(free), expected);
    const Outcome csv = orvane({"ports", "--format", "csv"});
    ASSERT_EQ(csv.status, 0);
    EXPECT_EQ(csvRecords(csv.out).size(), 12u);
    // Record 1 is COM2, which assumes the ports are listed in COM order.
    EXPECT_EQ(csvRecords(csv.out)[1].at("reason"), "missing");
    EXPECT_EQ(orvane({"ports"}).out.rfind("port   device", 0), 0u);

    // Held with the exclusive flag, as the library itself holds a line.
    const int held = open(sim->pty().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    // TIOCEXCL makes further opens of the pty fail with EBUSY for processes without privilege.
    // Both info and ports must report it as busy.
    ASSERT_EQ(ioctl(held, TIOCEXCL), 0);
    const Outcome busy = orvane({"info", "--serial", "COM1"});
    EXPECT_EQ(busy.status, 1);
    EXPECT_EQ(busy.err, "orvane info: cannot open " + sim->pty() + " (COM1): busy: another program holds it open\n");
    expected["COM1"] = sim->pty() + "|true|false|busy";
    EXPECT_EQ(rows(orvane({"ports", "--format", "json"})), expected);
    // The flag outlives the descriptor while the simulator holds the line.
    ioctl(held, TIOCNXCL);
    close(held);

    // A search says which port it took.
    const Outcome found = orvane({"info", "--serial", "auto", "--format", "json"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.err, "orvane info: using COM1 (" + sim->pty() + ")\n");
}

// A configuration saved from one reader and applied to another: only what
// differs is written, the second reader then reads as the first; a file that
// cannot be applied changes nothing.
TEST_F(Orvane, ConfigSaveAndApplyClonesAReader)
{
    // A second simulator from the same scenario, which starts with the same settings. It is local,
    // so it ends with the test.
    SimProcess other(std::vector<std::string>{"--tcp", "127.0.0.1:0", "--pty", "--scenario", CLI_FIELD});
    const std::string otherTcp = "127.0.0.1:" + std::to_string(other.port());
    // Runs a command against any TCP link; run() is bound to the first simulator.
    const auto on = [](std::vector<std::string> args, const std::string &link) {
        args.insert(args.end(), {"--tcp", link});
        return orvane(args);
    };
    // Moves the first reader away from the scenario's settings, so there is something to copy.
    ASSERT_EQ(run({"set", "--power", "25", "--band", "eu", "--channels", "2-10", "--scan-time", "20"}).status, 0);
    ASSERT_EQ(run({"workmode", "set", "--mode", "active", "--buzzer", "off", "--accuracy", "5", "--offset-time", "7",
                   "--trigger-time", "10", "--wiegand", "34"})
                  .status,
              0);
    ASSERT_EQ(run({"hop", "set", "adaptive"}).status, 0);

    // testing::TempDir() ends with a path separator, so the name is appended directly.
    const std::string file = testing::TempDir() + "reader.json";
    const Outcome saved = run({"config", "save", file});
    ASSERT_EQ(saved.status, 0) << saved.err;
    std::ifstream in(file);
    const json config = json::parse(in);
    EXPECT_EQ(config.at("orvane_reader_config"), 1);
    EXPECT_EQ(config.at("power_dbm"), 25);
    EXPECT_EQ(config.at("band"), "eu");
    EXPECT_EQ(config.at("hopping"), "adaptive");
    EXPECT_FALSE(config.contains("baud")) << "over TCP/IP the rate is not known";
    // Standard output without FILE: the same file.
    EXPECT_EQ(json::parse(run({"config", "save"}).out), config);

    const std::string otherState = other.command("state");
    // --dry-run lists the settings that differ and writes nothing, so the other reader's state
    // line must stay the same.
    const Outcome dry = on({"config", "apply", file, "--dry-run", "--format", "json"}, otherTcp);
    ASSERT_EQ(dry.status, 0) << dry.err;
    std::set<std::string> differ;
    for (const json &r : json::parse(dry.out))
        differ.insert(r.at("setting"));
    EXPECT_EQ(differ,
              (std::set<std::string>{"power_dbm", "band", "min_channel", "max_channel", "scan_time", "wiegand", "mode",
                                     "buzzer", "accuracy", "offset_time", "trigger_time", "hopping"}));
    EXPECT_EQ(other.command("state"), otherState);

    // Refused before anything is sent: the reader hears nothing.
    const auto write = [](const std::string &name, const std::string &text) {
        const std::string path = testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    // dump() ends with the closing brace. Dropping it lets each case below append ",key:value}"
    // and still close the object.
    std::string body = config.dump();
    body.pop_back();
    const std::pair<std::string, std::string> refused[] = {
        {write("unknown.json", body + ",\"colour\":\"red\"}"), "no setting \"colour\""},
        {write("version.json", "{\"orvane_reader_config\":2,\"power_dbm\":20}"),
         "\"orvane_reader_config\" is 2: a file of another version of orvane (this one reads 1)"},
        {write("layout.json", "{\"power_dbm\":20}"), "no \"orvane_reader_config\""},
        {write("range.json", body + ",\"power_dbm\":31}"), "\"power_dbm\" is given twice"},
        {write("power.json", "{\"orvane_reader_config\":1,\"power_dbm\":31,\"mode\":\"sleep\"}"),
         "power_dbm: 31 is not a whole number from 0 to 30; mode: \"sleep\" is not one of \"answer\""},
        {write("channels.json", "{\"orvane_reader_config\":1,\"band\":\"eu\",\"min_channel\":2,\"max_channel\":20}"),
         "band and channels: The EU band has the channels 0 to 14"},
        {write("nul.json", config.dump() + std::string(1, '\0') + "x"), "a NUL byte at byte"},
        {write("huge.json", config.dump() + std::string(64 * 1024, ' ')), "larger than 64 KiB"},
        {testing::TempDir(), "is a directory, not a file"},
    };
    // The simulator's request count, which must be the same after all refused applies, so none of
    // them sent anything.
    const auto requests = [&] { return SimProcess::value(other.command("counts"), "requests"); };
    const std::string before = requests();
    for (const auto &[path, message] : refused) {
        SCOPED_TRACE(path);
        const Outcome o = on({"config", "apply", path}, otherTcp);
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
    EXPECT_EQ(requests(), before);

    const Outcome applied = on({"config", "apply", file, "--format", "json"}, otherTcp);
    ASSERT_EQ(applied.status, 0) << applied.err;
    // Each written row's "after" value must equal the file's value for that setting.
    for (const json &r : json::parse(applied.out))
        EXPECT_EQ(r.at("after"), config.at(r.at("setting").get<std::string>())) << r.dump();
    // The second reader reads as the first, its link settings its own.
    const auto withoutLink = [](std::string state) {
        return std::regex_replace(state, std::regex(" (adr|baud)=\\S+"), "");
    };
    EXPECT_EQ(withoutLink(other.command("state")), withoutLink(sim->command("state")));
    EXPECT_EQ(on({"workmode", "get", "--format", "json"}, otherTcp).out,
              run({"workmode", "get", "--format", "json"}).out);
    // Nothing differs any more.
    const Outcome again = on({"config", "apply", file}, otherTcp);
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.err.find("the reader has these settings already; nothing was written"), std::string::npos);

    // The address and the rate only with --include-link, last, and the link
    // made again with them (over the serial line, where the rate is known).
    json link = json::parse(orvane({"config", "save", "--serial", sim->pty()}).out);
    EXPECT_EQ(link.at("baud"), 57600);
    link["address"] = "0B";
    link["baud"] = 115200;
    const std::string linkFile = write("link.json", link.dump());
    // Without --include-link the address and rate are left out. The reader keeps address 00, and
    // standard error tells how to include them.
    const Outcome kept = orvane({"config", "apply", linkFile, "--serial", other.pty(), "--baud", "57600"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_NE(kept.err.find("give --include-link to change them"), std::string::npos) << kept.err;
    EXPECT_EQ(SimProcess::value(other.command("state"), "adr"), "00");
    // With --include-link the address becomes 0B and the rate code 6. The link is made again at
    // the new settings, and only these two rows are written, since nothing else differs.
    const Outcome moved = orvane({"config", "apply", linkFile, "--include-link", "--serial", other.pty(), "--baud",
                                  "57600", "--format", "json"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(SimProcess::value(other.command("state"), "adr"), "0B");
    EXPECT_EQ(SimProcess::value(other.command("state"), "baud"), "6");
    std::map<std::string, std::string> after;
    for (const json &r : json::parse(moved.out))
        after[r.at("setting")] = r.at("after").dump();
    EXPECT_EQ(after, (std::map<std::string, std::string>{{"address", "\"0B\""}, {"baud", "115200"}}));
}

} // namespace
