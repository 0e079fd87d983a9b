// orvane modules against simulated network modules, inside the lab network:
// 02-00-00-00-00-01 at 192.168.1.7 and 02-00-00-00-00-02 at 192.168.1.8;
// 192.168.1.9 is free. Command line -> exit status -> output, parsed, and
// what the modules hold read back through the simulator's control port.
#include "CliOutput.h"
#include "NetLab.h"
#include "OrvaneProcess.h"
#include "ops/DeviceConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>

#include <fstream>
#include <functional>
#include <memory>

using json = nlohmann::ordered_json;

namespace {

const std::string kMac1 = "02-00-00-00-00-01";
const std::string kMac2 = "02-00-00-00-00-02";
const std::string kNoAnswer = "Please check device and PC connection status!";

// Modules is the fixture. Each test calls start before anything else, since control, traffic and
// held all go through sim and would dereference a null pointer without it; dir holds the files a
// test writes and is removed with the fixture.
class Modules : public ::testing::Test {
protected:
    // start makes a new simulator with the given fault options and ends the test at once when it
    // is not ready, so no case runs against a half-started network.
    void start(const QStringList &args = {})
    {
        sim = std::make_unique<netlab::Devsim>(args);
        ASSERT_TRUE(sim->ready());
    }
    // control sends one command line to the simulator's control port and returns its answer as
    // text; the tests use "log N", "ip N" and "field N MNEMONIC".
    std::string control(const std::string &command)
    {
        return sim->control(QString::fromStdString(command)).toStdString();
    }
    // What each module has received since the last look.
    std::string traffic() { return control("log 1") + control("log 2"); }
    // Every field of module `n` as the simulator holds it, by name.
    std::map<std::string, std::string> held(int n)
    {
        // held asks for each field of kGetOrder in turn, so the map has one entry per field name
        // and compares directly with the flattened JSON that config get prints.
        std::map<std::string, std::string> m;
        for (const ConfigField &f : kGetOrder)
            m[f.name] = control("field " + std::to_string(n) + " " + f.mnemonic);
        return m;
    }
    // file writes under the temporary directory and returns the path. The stream is a temporary,
    // so it is closed and flushed before the path is returned; writing the same name again
    // replaces the file.
    std::string file(const std::string &name, const std::string &text)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path) << text;
        return path;
    }

    std::unique_ptr<netlab::Devsim> sim;
    QTemporaryDir dir;
};

// strings flattens a JSON object to text: strings keep their text and any other value becomes its
// dump, so 502 and "502" both come out as "502" and compare equal with what held reads.
std::map<std::string, std::string> strings(const json &object)
{
    std::map<std::string, std::string> m;
    for (const auto &[k, v] : object.items())
        m[k] = v.is_string() ? v.get<std::string>() : v.dump();
    return m;
}

// For OrvaneProcess: the child reads `path` as its standard input.
std::function<void()> fromFile(const std::string &path)
{
    // The lambda runs in the child and replaces descriptor 0 with the opened file; path is
    // captured by value so it outlives the caller's string.
    return [path] {
        const int fd = open(path.c_str(), O_RDONLY);
        dup2(fd, 0);
    };
}

// A command that ends with `status` and `message` on standard error, and
// prints no data.
void expectFails(const std::vector<std::string> &args, int status, const std::string &message)
{
    // The message only has to appear somewhere on standard error, so prefixes such as the
    // command's name may come before it; an empty standard output is the "prints no data" rule.
    SCOPED_TRACE(message);
    const Outcome o = orvane(args);
    EXPECT_EQ(o.status, status) << o.err;
    EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
}

TEST_F(Modules, CommandsAndTheirAnswers)
{
    // Module 2 starts with a refuse fault on SIP, which the change-ip case for kMac2 expects to
    // see as "IP: Command execution failed". The two snapshots are taken before any case runs.
    start({"--fault", "2:refuse@SIP"});
    const std::map<std::string, std::string> module1 = held(1), module2 = held(2);
    // An empty error always matches, since find("") returns 0; a case without check requires an
    // empty standard output.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error; // standard error holds it
        std::function<void(const std::string &out)> check;
    };
    // at() throws when a column is missing, which gtest reports as a failure of the case.
    const auto moduleRow = [](const std::map<std::string, std::string> &r, const std::string &mac,
                              const std::string &ip, const std::string &names) {
        EXPECT_EQ(r.at("mac"), mac);
        EXPECT_EQ(r.at("ip"), ip);
        EXPECT_EQ(r.at("user_name") + "/" + r.at("device_name"), names);
    };
    const Case cases[] = {
        {{"modules", "search", "--format", "json"},
         0,
         "",
         [&](const std::string &out) {
             const json j = json::parse(out);
             ASSERT_EQ(j.size(), 2u);
             // Rows are keyed by MAC because the order in which the modules answer the search is
             // not fixed.
             std::map<std::string, std::map<std::string, std::string>> byMac;
             for (const json &m : j)
                 byMac[m.at("mac")] = strings(m);
             moduleRow(byMac[kMac1], kMac1, "192.168.1.7", "Line1/NetModule");
             moduleRow(byMac[kMac2], kMac2, "192.168.1.8", "Line2/NetModule");
         }},
        {{"modules", "search", "--at", "192.168.001.008", "--format", "csv"},
         0,
         "",
         [&](const std::string &out) {
             const auto rows = csvRecords(out);
             ASSERT_EQ(rows.size(), 1u);
             moduleRow(rows[0], kMac2, "192.168.1.8", "Line2/NetModule");
         }},
        {{"modules", "search", "--at", "192.168.1.9"}, 1, kNoAnswer, {}},
        {{"modules", "config", "get", kMac1, "--format", "json"},
         0,
         "",
         [&](const std::string &out) {
             const json j = json::parse(out);
             std::vector<std::string> keys;
             for (const auto &[k, v] : j.items())
                 keys.push_back(k);
             // ordered_json keeps the printed key order, so this checks that the 21 fields come in
             // kGetOrder's order, not merely that they are all present.
             ASSERT_EQ(keys.size(), 21u);
             for (size_t i = 0; i < keys.size(); ++i)
                 EXPECT_EQ(keys[i], kGetOrder[i].name);
             // Compared with the snapshot taken before the cases, so the get must print exactly
             // what the simulator holds.
             EXPECT_EQ(strings(j), module1);
         }},
        {{"modules", "config", "get", "192.168.1.8", "--format", "csv"},
         0,
         "",
         [&](const std::string &out) {
             const auto rows = csvRecords(out);
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0], module2);
         }},
        {{"modules", "config", "get", "02:00:00:00:00:09"},
         1,
         "no module 02:00:00:00:00:09 answered: " + kNoAnswer,
         {}},
        {{"modules", "led", kMac1, "--format", "json"},
         0,
         "",
         [&](const std::string &out) {
             // Every module flashes; the first to answer is named.
             const std::string mac = json::parse(out).at("mac");
             EXPECT_TRUE(mac == kMac1 || mac == kMac2) << mac;
         }},
        // Refused: the module keeps its address.
        {{"modules", "change-ip", kMac2, "192.168.1.9"},
         1,
         "The module did not take these settings:\nIP: Command execution failed",
         {}},
        {{"modules", "change-ip", "192.168.1.7", "192.168.1.9", "--format", "json"},
         0,
         "",
         [&](const std::string &out) {
             // The output reports the MAC, the old address and the new one; control then confirms
             // that only module 1 moved and module 2 kept its address.
             EXPECT_EQ(
                 strings(json::parse(out)),
                 (std::map<std::string, std::string>{{"mac", kMac1}, {"was", "192.168.1.7"}, {"ip", "192.168.1.9"}}));
             EXPECT_EQ(control("ip 1"), "192.168.1.9");
             EXPECT_EQ(control("ip 2"), "192.168.1.8");
         }},
    };
    // The command line is joined for SCOPED_TRACE, so a failing expectation names the command it
    // came from.
    for (const Case &c : cases) {
        std::string line;
        for (const std::string &a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        const Outcome o = orvane(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.error), std::string::npos) << o.err;
        if (c.check)
            c.check(o.out);
        else
            EXPECT_EQ(o.out, "");
    }
}

TEST_F(Modules, BadInputSendsNothing)
{
    start();
    // other names module 2, so applying it to kMac1 is refused with the MAC mismatch message.
    const std::string other = file("other.json", "{\"mac\": \"" + kMac2 + "\", \"port\": \"502\"}");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"modules", "search", "--at", "192.168.1.300"},
         "orvane modules search: --at: Input IP wrong! 300 is not a number from 0 to 255."},
        // An empty address (a script's empty variable) is no broadcast but a wrong address.
        {{"modules", "search", "--at", ""}, "orvane modules search: --at: Input IP wrong!"},
        {{"modules", "search", "--at", "192.168.1"}, "orvane modules search: --at: Input IP wrong!"},
        {{"modules", "config", "get", "lobby"},
         "orvane modules config get: DEVICE: 'lobby' is neither an IP address such as 192.168.1.7 nor a MAC such as "
         "02-00-00-00-00-01"},
        {{"modules", "change-ip", kMac1, "10.0..9"}, "orvane modules change-ip: NEWIP: Input IP wrong!"},
        {{"modules", "change-ip", kMac1, "127.0.0.1"},
         "orvane modules change-ip: NEWIP: Input IP wrong! 127.0.0.1 cannot be a module's address."},
        {{"modules", "config", "set", kMac1, file("bad.json", "{\"port\": ")},
         "not a JSON object such as `modules config get --format json` prints"},
        {{"modules", "config", "set", kMac1, file("unknown.json", "{\"speed\": \"9600\"}")}, ": no field \"speed\""},
        {{"modules", "config", "set", kMac1, file("flag.json", "{\"port\": true}")},
         ": port: the value must be a text or a whole number"},
        {{"modules", "config", "set", kMac1,
          file("values.json", "{\"net_mask\": \"255.0.255.0\", \"user_name\": \"a|b\"}")},
         ": Mask: 255.0.255.0 is not a subnet mask.; User Name: the character \"|\" cannot be sent to the module."},
        {{"modules", "config", "set", kMac1, other},
         ": the file is for module " + kMac2 + ", not " + kMac1
             + " (a MAC cannot be set; leave it out to copy settings)"},
        {{"modules", "config", "set", kMac1, dir.filePath("missing.json").toStdString()}, "missing.json: "},
        // Which of the two would count is nowhere said: neither does.
        {{"modules", "config", "set", kMac1,
          file("twice.json", "{\"port\": \"502\", \"ip\": \"192.168.1.7\", \"port\": \"503\"}")},
         "twice.json: \"port\" is given twice"},
    };
    for (const auto &[args, message] : cases)
        expectFails(args, 2, message);
    // Standard input is read by the same rules, and named so.
    const Outcome piped =
        OrvaneProcess({"modules", "config", "set", kMac1, "-"},
                      fromFile(file("twice.json", "{\"ip\": \"192.168.1.7\", \"ip\": \"192.168.1.7\"}")))
            .finish();
    // The piped case runs through OrvaneProcess so the child really reads the file as standard
    // input, and the message names it "standard input" instead of a path.
    EXPECT_EQ(piped.status, 2);
    EXPECT_NE(piped.err.find("orvane modules config set: standard input: \"ip\" is given twice"), std::string::npos)
        << piped.err;
    // traffic returns every request logged since start on both modules, so an empty result shows
    // that no refused case above sent anything.
    EXPECT_EQ(traffic(), "");
    // The parser's own: a missing argument.
    EXPECT_EQ(orvane({"modules", "change-ip", kMac1}).status, 2);
}

// Files and streams that are no settings file, and names a module cannot
// keep: each refused with status 2, and no module hears anything.
TEST_F(Modules, HostileFilesAndNamesSendNothing)
{
    start();
    // kLimit is the 64 KiB of the "larger than 64 KiB" messages.
    constexpr size_t kLimit = 64 * 1024;
    // padded inserts spaces after the opening brace, so the object stays valid JSON and grows to
    // exactly size bytes: the 17-byte {"port": "20108"} gets 65519 spaces to reach 65536.
    const auto padded = [](std::string object, size_t size) { return object.insert(1, size - object.size(), ' '); };
    // atLimit is exactly kLimit bytes and must be accepted at the end, while past.json, one byte
    // longer, is refused.
    const std::string atLimit = file("limit.json", padded("{\"port\": \"20108\"}", kLimit));
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"modules", "config", "set", kMac1, "/dev/zero"}, "/dev/zero: larger than 64 KiB"},
        {{"modules", "config", "set", kMac1, dir.path().toStdString()}, ": is a directory, not a file"},
        {{"modules", "config", "set", kMac1, file("past.json", padded("{\"port\": \"20108\"}", kLimit + 1))},
         "past.json: larger than 64 KiB"},
        {{"modules", "config", "set", kMac1, file("nul.json", std::string("{\"port\": \"502\"}\0{\"x\": 1}", 24))},
         "nul.json: a NUL byte at byte 16: not a JSON text"},
        {{"modules", "config", "set", kMac1,
          file("long.json", "{\"user_name\": \"" + std::string(100000, 'u') + "\"}")},
         "long.json: larger than 64 KiB"}, // a name longer than a request would fit in none of these files
        {{"modules", "config", "set", kMac1, file("slash.json", "{\"user_name\": \"a\", \"device_name\": \"b/c\"}")},
         ": Device Name: a name cannot hold \"/\""},
        {{"modules", "config", "set", kMac1, file("slash2.json", "{\"user_name\": \"a/b\"}")},
         ": User Name: a name cannot hold \"/\""},
    };
    for (const auto &[args, message] : cases)
        expectFails(args, 2, message);
    // An endless standard input ends at the limit too.
    const Outcome endless = OrvaneProcess({"modules", "config", "set", kMac1, "-"}, fromFile("/dev/zero")).finish();
    // /dev/zero never ends, so status 2 here shows that reading stops at the limit instead of
    // running forever.
    EXPECT_EQ(endless.status, 2);
    EXPECT_NE(endless.err.find("standard input: larger than 64 KiB"), std::string::npos) << endless.err;
    EXPECT_EQ(traffic(), "");
    // A file of exactly the limit is read.
    const Outcome limit = orvane({"modules", "config", "set", kMac1, atLimit});
    EXPECT_EQ(limit.status, 0) << limit.err;
    EXPECT_NE(limit.err.find("nothing was written"), std::string::npos) << limit.err;
}

TEST_F(Modules, ConfigRoundTripChangesOnlyTheEditedField)
{
    start();
    const std::map<std::string, std::string> before = held(1);
    const Outcome got = orvane({"modules", "config", "get", kMac1, "--format", "json"});
    ASSERT_EQ(got.status, 0) << got.err;
    json j = json::parse(got.out);
    j["port"] = "502";
    const std::string path = file("module1.json", j.dump(2));

    // Only the port was edited in the file, so exactly one changed row is expected.
    const Outcome set = orvane({"modules", "config", "set", kMac1, path, "--format", "csv"});
    ASSERT_EQ(set.status, 0) << set.err;
    const auto rows = csvRecords(set.out);
    EXPECT_EQ(rows,
              (std::vector<std::map<std::string, std::string>>{{{"field", "port"}, {"was", "20108"}, {"now", "502"}}}));
    // Every field other than port must be unchanged after the set.
    std::map<std::string, std::string> expected = before;
    expected["port"] = "502";
    EXPECT_EQ(held(1), expected);

    // The same settings again from standard input, the port as a number:
    // nothing left to write.
    j["port"] = 502;
    // The file is rewritten under the same name, so path still points at it and its return value
    // is not needed.
    file("module1.json", j.dump());
    // Reading traffic here clears the logs, so sent holds only this run's requests.
    traffic();
    const Outcome again = OrvaneProcess({"modules", "config", "set", "192.168.1.7", "-"}, fromFile(path)).finish();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("nothing was written"), std::string::npos) << again.err;
    const std::string sent = traffic();
    EXPECT_NE(sent.find("u GNM|21"), std::string::npos) << sent; // read, but
    EXPECT_EQ(sent.find(" S"), std::string::npos) << sent;       // no set command
}

TEST_F(Modules, ModulesThatDoNotAnswer)
{
    // Each fault drives one case below: module 1's silence makes both of its cases fail, module
    // 2's silence on B fails led, and its refusal of SPN fails the port set.
    start({"--fault", "1:mute@GNM", "--fault", "1:mute@B", "--fault", "2:mute@B", "--fault", "2:refuse@SPN"});
    const std::string port = file("port.json", "{\"port\": \"502\"}");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        // A required field left unanswered: the window's message, and which.
        {{"modules", "config", "get", kMac1}, "no answer for Mask\norvane modules config get: " + kNoAnswer},
        {{"modules", "config", "set", kMac1, port}, kNoAnswer},
        {{"modules", "led", kMac2}, "no module answered \"B\": " + kNoAnswer},
        {{"modules", "config", "set", kMac2, port},
         "The module did not take these settings:\nPort: Command execution failed"},
    };
    for (const auto &[args, message] : cases)
        expectFails(args, 1, message);
    // Neither failed set may change the port, so both modules still hold 20108.
    EXPECT_EQ(control("field 1 PN"), "20108");
    EXPECT_EQ(control("field 2 PN"), "20108");
}

// Ctrl-C during a write stops it after the request in flight, with status
// 130: the module hears nothing more, saves nothing, and the message names
// what it had confirmed.
TEST_F(Modules, CtrlCStopsAWriteAfterTheRequestInFlight)
{
    // The late faults hold module 1's answers to SBR and SIP, leaving time to interrupt while
    // those requests are in flight.
    start({"--fault", "1:late=900@SBR", "--fault", "1:late=900@SIP"});
    const std::string port = file("port.json", "{\"port\": \"502\"}");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"modules", "config", "set", kMac1, port}, "u SBR"},
        {{"modules", "change-ip", kMac1, "192.168.1.9"}, "u SIP"},
    };
    for (const auto &[args, inFlight] : cases) {
        SCOPED_TRACE(inFlight);
        // The log is cleared so the first case's requests cannot satisfy the second case's wait.
        traffic();
        OrvaneProcess p(args);
        std::string heard;
        // The log is checked every 10 ms, up to 1000 times (about 10 s), until module 1 has heard
        // the delayed request.
        for (int i = 0; i < 1000 && heard.find(inFlight) == std::string::npos; ++i) {
            // poll with no descriptors serves as a 10 ms sleep.
            poll(nullptr, 0, 10);
            heard += control("log 1") + "\n";
        }
        ASSERT_NE(heard.find(inFlight), std::string::npos) << heard;
        // The interrupt is sent while the delayed answer is still pending.
        p.interrupt();
        const Outcome o = p.finish();
        EXPECT_EQ(o.status, 130) << o.err;
        EXPECT_NE(o.err.find("The write was cancelled; these settings were not confirmed:\n"), std::string::npos)
            << o.err;
        heard += control("log 1");
        // Trailing newlines are trimmed so the text after the last '\n' is the last request heard;
        // it must start with inFlight, meaning nothing was sent after the interrupted request.
        while (!heard.empty() && heard.back() == '\n')
            heard.pop_back();
        EXPECT_EQ(heard.substr(heard.rfind('\n') + 1).rfind(inFlight, 0), 0u) << heard;
        // The address and the port stay as they were, so nothing was saved.
        EXPECT_EQ(control("ip 1"), "192.168.1.7");
        EXPECT_EQ(control("field 1 PN"), "20108");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // QCoreApplication is created before any test runs, since the simulator's process and control
    // port need it.
    QCoreApplication app(argc, argv); // for the simulator's process and control port
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
