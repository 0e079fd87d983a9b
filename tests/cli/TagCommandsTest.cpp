// The Gen-2 and 6B commands of orvane as a process against the simulated
// reader: command line -> exit status -> output parsed, and what the command
// did to the tag read back through the simulator's `tag` command.
#include "CliOutput.h"
#include "OrvaneProcess.h"
#include "sim_process.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <regex>
#include <utility>
#include <set>

using nlohmann::json;

namespace {

const std::string kEpc0 = "E20034120102030405060701";
const std::string kEpc1 = "E20034120102030405060702"; // access 12345678, kill 11223344
const std::string kEpc2 = "E20034120102030405060703"; // access CAFEF00D
const std::string kId0 = "E004010000000001";
const std::string kId1 = "E004010000000002"; // writes at most 2 bytes
const std::string kDeadLink = "127.0.0.1:1"; // nothing listens there

class TagCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = std::make_unique<SimProcess>(std::vector<std::string>{"--tcp", "127.0.0.1:0", "--scenario", TAG_FIELD});
        tcp = "127.0.0.1:" + std::to_string(sim->port());
        setenv("NORVEX_TIMEOUT_MS", "300", 1);
    }

    Outcome run(std::vector<std::string> args, const std::string &link = {})
    {
        args.insert(args.end(), {"--tcp", link.empty() ? tcp : link});
        return orvane(args);
    }
    // The command's one JSON record (or array), after exit status 0.
    json runJson(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--format", "json"});
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return o.status == 0 ? json::parse(o.out) : json();
    }
    // A value of a tag's state line: gen2 or 6b, the tag, the key.
    std::string tag(const std::string &kind, const std::string &which, const std::string &key)
    {
        return SimProcess::value(sim->command("tag " + kind + " " + which), key);
    }

    std::unique_ptr<SimProcess> sim;
    std::string tcp;
};

// Bad input is refused before the link is opened: against a link where
// nothing listens the status is still 2, not the 1 of a failed open.
TEST_F(TagCommands, BadInputIsRefusedBeforeAnyCall)
{
    const std::vector<std::string> epc = {"--epc", kEpc0};
    auto with = [&](std::vector<std::string> a, std::vector<std::string> more = {}) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    struct Case {
        std::vector<std::string> args;
        std::string message; // in standard error
    } cases[] = {
        {{"inventory", "--tid", "0:6"}, "--tid: TID Parameter Error"},
        {{"inventory", "--tid", "0G:06"}, "'0G' is not a valid integer value"},
        {{"inventory", "--rounds", "0"}, "--rounds"},
        {{"inventory", "--tags", "0"}, "--tags"},
        {{"inventory", "--tags", "0x2"}, "--tags"},
        {with({"read"}, epc), ""}, // nothing wrong: the dead link answers this one (status 1)
        {with({"read", "--count", "121"}, epc), "--count: '121' is not a number from 0 to 120"},
        {with({"read", "--word", "100"}, epc), "Start address out of range(00-FF)"},
        {with({"read", "--bank", "rom"}, epc), "--bank"},
        {{"read", "--epc", ""}, "no tag named"},
        {{"read", "--epc", "E2001"}, "Please input Data in words"},
        {with({"read", "--mask", "100:08"}, epc), "Mask address or length out of range(00-FF)"},
        {with({"read", "--mask", "08"}, epc), "ADR:LEN"},
        {with({"read", "--password", "1234567"}, epc), "--password: must be exactly 8 hexadecimal digits, got 7"},
        {with({"write", "--data", "123"}, epc), "Please input Data in words"},
        {with({"write", "--data", std::string(128, '1'), "--pc"}, epc), "Please input Data in words"},
        {with({"write", "--data", "1234", "--pc", "--bank", "user"}, epc), "EPC bank only"},
        {with({"erase", "--word", "00"}, epc), "erasing EPC area"},
        {with({"lock", "--target", "user", "--state", "forever"}, epc), "--state"},
        {with({"lock", "--target", "epc", "--state", "never", "--mask", "00:00", "--yes"}, epc),
         "Mask length 00 matches any tag"},
        // A mask of length 00 names whichever tag answers, for every command that names a tag.
        {with({"read", "--mask", "00:00"}, epc), "Mask length 00 matches any tag"},
        {with({"write", "--data", "1234", "--mask", "20:00"}, epc), "Mask length 00 matches any tag"},
        {with({"erase", "--word", "02", "--mask", "00:00"}, epc), "Mask length 00 matches any tag"},
        {with({"lock", "--target", "epc", "--state", "secured", "--mask", "00:00"}, epc),
         "Mask length 00 matches any tag"},
        {with({"protect", "set", "--mask", "00:00"}, epc), "Mask length 00 matches any tag"},
        {with({"eas", "set", "--mask", "00:00"}, epc), "Mask length 00 matches any tag"},
        {with({"kill", "--kill-password", "1122334"}, epc),
         "--kill-password: must be exactly 8 hexadecimal digits, got 7"},
        {with({"kill", "--kill-password", "11223344"}, epc), "give --yes"},
        {{"write-epc", "--new-epc", ""}, "Please input Data in words"},
        {{"write-epc", "--new-epc", "123456"}, "Please input Data in words"},
        {with({"user-lock", "--word", "5", "--yes"}, epc), "Address of Tag Data is not one of the list"},
        {with({"user-lock", "--word", "14", "--yes"}, epc), "Address of Tag Data is not one of the list"},
        {{"eas", "watch", "--interval", "-1"}, "--interval"},
        {{"6b", "inventory", "--at", "8"}, "--condition"},
        {{"6b", "inventory", "--condition", "eq", "--at", "224", "--data", "20"}, "out of range(0-223)"},
        {{"6b", "inventory", "--condition", "eq", "--at", "8", "--data", "2G"}, "Condition is not hexadecimal"},
        {{"6b", "inventory", "--condition", "eq", "--at", "8", "--data", "20", "--mask", "100"},
         "Condition mask out of range"},
        {{"6b", "read", "--id", "E00401", "--at", "08", "--length", "2"}, "No tag ID chosen"},
        {{"6b", "read", "--id", kId0, "--at", "08", "--length", "0"}, "out of range(1-32 Byte)"},
        {{"6b", "write", "--id", kId0, "--at", "08", "--data", "123"}, "in bytes in hexadecimal"},
        {{"6b", "lock", "--id", kId0, "--at", "100", "--yes"}, "out of range(00-DF)"},
        {{"6b", "lock", "--id", kId0, "--at", "20"}, "give --yes"},
    };
    for (const Case &k : cases) {
        std::string line;
        for (const auto &a : k.args)
            line += a + " ";
        SCOPED_TRACE(line);
        const Outcome o = run(k.args, kDeadLink);
        EXPECT_EQ(o.status, k.message.empty() ? 1 : 2) << o.err;
        EXPECT_NE(o.err.find(k.message), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

TEST_F(TagCommands, InventoryListsEachTagOnceWithItsSummary)
{
    const std::regex summary(
        R"(orvane inventory: (\d+) tags, (\d+) sightings in [0-9.]+ s \([0-9.]+ sightings/s\), (\d+) rounds)");
    for (const std::string format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const Outcome o = run({"inventory", "--rounds", "4", "--format", format});
        ASSERT_EQ(o.status, 0) << o.err;
        std::vector<std::map<std::string, std::string>> rows;
        if (format == "csv") {
            rows = csvRecords(o.out);
        } else {
            std::istringstream lines(o.out);
            for (std::string l; std::getline(lines, l);) {
                const json j = json::parse(l);
                if (j.contains("summary"))
                    continue; // the last line (InventoryTimesCountsAndSummaryObject)
                rows.push_back({{"no", j["no"].dump()},
                                {"epc", j["epc"]},
                                {"length", j["length"].dump()},
                                {"round", j["round"].dump()}});
            }
        }
        ASSERT_EQ(rows.size(), 3u) << o.out;
        std::set<std::string> epcs;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]["no"], std::to_string(i + 1));
            EXPECT_EQ(rows[i]["length"], "12");
            EXPECT_EQ(rows[i]["round"], "1"); // every tag answers the first round
            epcs.insert(rows[i]["epc"]);
        }
        EXPECT_EQ(epcs, (std::set<std::string>{kEpc0, kEpc1, kEpc2}));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(o.err, m, summary)) << o.err;
        EXPECT_EQ(m[1], "3");
        EXPECT_EQ(m[2], "12");
        EXPECT_EQ(m[3], "4");
    }

    // --duration ends it; with --progress a status line a second on standard
    // error, which is no terminal; without it none, so a log stays short.
    const Outcome timed = run({"inventory", "--duration", "2", "--progress", "--format", "csv"});
    ASSERT_EQ(timed.status, 0) << timed.err;
    EXPECT_EQ(csvRecords(timed.out).size(), 3u);
    EXPECT_TRUE(std::regex_search(timed.err, std::regex(R"(elapsed 1\.\d s, 3 tags, [0-9.]+ sightings/s\n)")))
        << timed.err;
    EXPECT_TRUE(std::regex_search(timed.err, summary)) << timed.err;
    const Outcome plain = run({"inventory", "--duration", "2", "--format", "csv"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err.find("elapsed"), std::string::npos) << plain.err;
    EXPECT_TRUE(std::regex_search(plain.err, summary)) << plain.err;

    // TID mode lists TID data: 4 words of each tag's TID bank.
    const Outcome o = run({"inventory", "--rounds", "1", "--tid", "00:04", "--format", "csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto rows = csvRecords(o.out);
    ASSERT_EQ(rows.size(), 3u) << o.out;
    std::set<std::string> tids;
    for (const auto &r : rows) {
        EXPECT_EQ(r.at("length"), "8");
        tids.insert(r.at("tid"));
    }
    std::set<std::string> expected;
    for (const char *t : {"#0", "#1", "#2"})
        expected.insert(tag("gen2", t, "tid").substr(0, 16));
    EXPECT_EQ(tids, expected);
}

// When each tag was seen, in local time with its offset; --summary counts
// its sightings, --tags ends the inventory, and in JSON a summary object is
// the last line of standard output.
TEST_F(TagCommands, InventoryTimesCountsAndSummaryObject)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const auto inZone = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--tcp", tcp});
        return OrvaneProcess(args, [] { setenv("TZ", "XYZ-5:30", 1); }).finish(); // UTC+05:30
    };
    const auto stamp = [&](const json &v) {
        EXPECT_TRUE(
            v.is_string()
            && std::regex_match(v.get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\+05:30)")))
            << v;
        const QDateTime t = QDateTime::fromString(QString::fromStdString(v.get<std::string>()), Qt::ISODateWithMs);
        EXPECT_TRUE(t >= before && t <= QDateTime::currentDateTimeUtc()) << v;
        return t;
    };

    const Outcome o = inZone({"inventory", "--rounds", "3", "--format", "json"});
    ASSERT_EQ(o.status, 0) << o.err;
    const json lines = jsonLines<json>(o.out);
    ASSERT_EQ(lines.size(), 4u) << o.out;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].at("no"), i + 1);
        stamp(lines[i].at("first_seen"));
        EXPECT_FALSE(lines[i].contains("last_seen")); // not known yet when the line is printed
    }
    const json &sum = lines[3].at("summary");
    EXPECT_EQ(sum.at("rounds"), 3);
    EXPECT_EQ(sum.at("tags"), 3);
    EXPECT_EQ(sum.at("sightings"), 9);
    EXPECT_TRUE(sum.at("seconds").is_number()) << sum;
    EXPECT_EQ(lines[3].size(), 1u);

    // --summary: a row a tag at the end, with its sightings and last time.
    const Outcome summed = inZone({"inventory", "--rounds", "4", "--summary", "--format", "csv"});
    ASSERT_EQ(summed.status, 0) << summed.err;
    EXPECT_EQ(summed.out.substr(0, summed.out.find('\n')),
              "no,epc,length,round,seconds,first_seen,uri,last_seen,sightings");
    const auto rows = csvRecords(summed.out);
    ASSERT_EQ(rows.size(), 3u) << summed.out;
    for (const auto &r : rows) {
        EXPECT_EQ(r.at("sightings"), "4");
        EXPECT_LE(stamp(r.at("first_seen")), stamp(r.at("last_seen")));
    }

    // --tags: the round that found the second tag ends it; the third tag of
    // that round is neither listed nor counted.
    const Outcome two = run({"inventory", "--tags", "2", "--summary", "--format", "json"});
    ASSERT_EQ(two.status, 0) << two.err;
    const json found = jsonLines<json>(two.out);
    ASSERT_EQ(found.size(), 3u) << two.out;
    EXPECT_EQ(found[0].at("sightings"), 1);
    EXPECT_EQ(found[1].at("sightings"), 1);
    EXPECT_EQ(found[2].at("summary"),
              (json{{"rounds", 1}, {"tags", 2}, {"sightings", 2}, {"seconds", found[2]["summary"]["seconds"]}}));
    EXPECT_NE(two.err.find("orvane inventory: 2 tags, 2 sightings in "), std::string::npos) << two.err;
    // More tags than the field holds: the other limits still end it.
    const Outcome more = run({"inventory", "--tags", "5", "--rounds", "2", "--format", "csv"});
    EXPECT_EQ(more.status, 0) << more.err;
    EXPECT_EQ(csvRecords(more.out).size(), 3u);
}

TEST_F(TagCommands, CtrlCEndsAnInventoryWithItsSummary)
{
    OrvaneProcess p({"inventory", "--format", "csv", "--tcp", tcp});
    ASSERT_TRUE(p.waitForOutput(kEpc2.substr(0, 4))); // the tags are being listed
    p.interrupt();
    const Outcome o = p.finish();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(csvRecords(o.out).size(), 3u);
    EXPECT_NE(o.err.find("3 tags"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("stopped by Ctrl-C"), std::string::npos) << o.err;

    // A termination request or a hang-up is named as such, and one of a kind is one.
    sim->command("move gen2 #1 out");
    sim->command("move gen2 #2 out");
    for (const auto &[sig, name] : {std::pair<int, std::string>{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}) {
        OrvaneProcess t({"inventory", "--format", "csv", "--tcp", tcp});
        ASSERT_TRUE(t.waitForOutput(kEpc0));
        t.interrupt(sig);
        const Outcome term = t.finish();
        EXPECT_EQ(term.status, 0) << term.err;
        EXPECT_TRUE(
            std::regex_search(term.err,
                              std::regex(R"(: 1 tag, (1 sighting|\d+ sightings) .*, stopped by )" + name + "\n")))
            << term.err;
    }
    sim->command("move gen2 #1 in");
    sim->command("move gen2 #2 in");

    // A reader that stops answering ends it with the window's result text.
    sim->command("fault silent count=100 cmd=01");
    const Outcome lost = run({"inventory", "--rounds", "50", "--format", "csv"});
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("\u201CQuery Tag\u201D Command Response=0x30(Communication error)"), std::string::npos)
        << lost.err;
}

TEST_F(TagCommands, MemoryReadWriteEraseAndPc)
{
    // The EPC bank from word 2 holds the EPC.
    json r = runJson({"read", "--epc", kEpc0, "--bank", "epc", "--word", "02", "--count", "6"});
    EXPECT_EQ(r["data"], kEpc0);
    EXPECT_EQ(r["bank"], "epc");

    r = runJson({"write", "--epc", kEpc0, "--bank", "user", "--word", "01", "--data", "1122aabb"});
    EXPECT_EQ(r["data"], "1122AABB");
    EXPECT_EQ(tag("gen2", "#0", "user").substr(0, 12), "00001122AABB");
    r = runJson({"write-block", "--epc", kEpc0, "--bank", "user", "--data", "CAFE"});
    EXPECT_EQ(tag("gen2", "#0", "user").substr(0, 12), "CAFE1122AABB");
    r = runJson({"read", "--epc", kEpc0, "--bank", "user", "--count", "3"});
    EXPECT_EQ(r["data"], "CAFE1122AABB");
    r = runJson({"erase", "--epc", kEpc0, "--bank", "user", "--word", "01", "--count", "1"});
    EXPECT_EQ(tag("gen2", "#0", "user").substr(0, 12), "CAFE0000AABB");

    // PC mode: a 4-word EPC with its PC word 2000, from word 1; the next
    // inventory lists the new EPC.
    r = runJson({"write", "--epc", kEpc0, "--pc", "--data", "1111222233334444"});
    EXPECT_EQ(r["pc"], "2000");
    EXPECT_EQ(r["word"], "01");
    EXPECT_EQ(tag("gen2", "#0", "epcbank").substr(4, 20), "20001111222233334444");
    const Outcome inv = run({"inventory", "--rounds", "1", "--format", "csv"});
    std::set<std::string> epcs;
    for (const auto &row : csvRecords(inv.out))
        epcs.insert(row.at("epc"));
    EXPECT_EQ(epcs.count("1111222233334444"), 1u) << inv.out;

    // A bank locked for good, and a tag that is not in the field: the window's texts.
    struct Failing {
        std::vector<std::string> args;
        std::string text;
    } failing[] = {
        {{"write", "--epc", kEpc1, "--bank", "tid", "--data", "1234"},
         "\u201CWrite\u201D Command Response=0xFC(Tag Return ErrorCode)\r\nErrorCode=0x04(Memory Locked and "
         "unwritable)"},
        {{"read", "--epc", "E200FFFF", "--count", "1"}, "\u201CRead\u201D Command Response=0xFB(No Tag Operable)"},
    };
    for (const Failing &f : failing) {
        const Outcome o = run(f.args);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find(f.text), std::string::npos) << o.err;
    }
    r = runJson({"read", "--epc", kEpc1, "--bank", "reserved", "--count", "4", "--password", "12345678"});
    EXPECT_EQ(r["data"], "1122334412345678");
}

// Permanent changes need --yes; without it nothing changes in the tag.
TEST_F(TagCommands, LocksKillAndUserLockNeedYes)
{
    const std::string locks = tag("gen2", "#1", "locks");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string key, value; // the tag's state afterwards (#1 unless user-lock)
    } cases[] = {
        {{"lock", "--epc", kEpc1, "--password", "12345678", "--target", "user", "--state", "never"}, 2, "locks", locks},
        {{"kill", "--epc", kEpc1, "--kill-password", "11223344"}, 2, "killed", "0"},
        {{"user-lock", "--epc", kEpc0, "--word", "6"}, 2, "userlocks", "-"},
        {{"lock", "--epc", kEpc1, "--password", "12345678", "--target", "epc", "--state", "secured"},
         0,
         "locks",
         locks.substr(0, 2) + "2" + locks.substr(3)},
        {{"lock", "--epc", kEpc1, "--password", "12345678", "--target", "user", "--state", "never", "--yes"},
         0,
         "locks",
         locks.substr(0, 2) + "233"},
        {{"kill", "--epc", kEpc1, "--kill-password", "11223345", "--yes"}, 1, "killed", "0"},
        {{"kill", "--epc", kEpc1, "--kill-password", "11223344", "--yes"}, 0, "killed", "1"},
        {{"user-lock", "--epc", kEpc0, "--word", "6", "--yes"}, 0, "userlocks", "6"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.args[0] + " " + std::to_string(k.status));
        const Outcome o = run(k.args);
        EXPECT_EQ(o.status, k.status) << o.err;
        EXPECT_EQ(tag("gen2", k.args[0] == "user-lock" ? "#0" : "#1", k.key), k.value);
    }
    // A locked user pair refuses a write with the tag's error code.
    const Outcome o = run({"write", "--epc", kEpc0, "--bank", "user", "--word", "07", "--data", "1234"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("ErrorCode=0x"), std::string::npos) << o.err;
}

// A password can come from a file or standard input, so it stays out of
// `ps`; it obeys the same rule, and is never repeated in a message.
TEST_F(TagCommands, PasswordsFromAFileOrStandardInput)
{
    const auto write = [](const std::string &name, const std::string &text) {
        const std::string path = testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const std::string shortOne = write("short.txt", "1234567\n");
    const std::string twoLines = write("two.txt", "12345678\n12345678\n");
    const std::string good = write("good.txt", "12345678\r\n");
    const std::string missing = testing::TempDir() + "no-such-password.txt";
    const std::vector<std::string> lock = {"lock", "--epc", kEpc1, "--target", "epc", "--state", "secured"};
    const auto with = [](std::vector<std::string> a, const std::vector<std::string> &more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {with(lock, {"--password-file", missing}), "--password-file: " + missing + ": No such file or directory"},
        {with(lock, {"--password-file", shortOne}), "--password-file: must be exactly 8 hexadecimal digits, got 7"},
        {with(lock, {"--password-file", good, "--password", "12345678"}), "excludes"},
        {{"kill", "--epc", kEpc1, "--yes"}, "--kill-password or --kill-password-file is required"},
        {{"kill", "--epc", kEpc1, "--yes", "--kill-password-file", shortOne},
         "--kill-password-file: must be exactly 8 hexadecimal digits, got 7"},
    };
    for (const auto &[args, message] : refused) {
        SCOPED_TRACE(message);
        const Outcome o = run(args, kDeadLink);
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("1234567\n"), std::string::npos) << o.err;
    }

    // Tag #1's access password from a file (CRLF line end) sets its lock.
    const std::string locks = tag("gen2", "#1", "locks");
    const Outcome locked = run(with(lock, {"--password-file", good}));
    EXPECT_EQ(locked.status, 0) << locked.err;
    EXPECT_EQ(tag("gen2", "#1", "locks"), locks.substr(0, 2) + "2" + locks.substr(3));
    // Only the first line counts: a second one does not spoil it.
    const Outcome again = run(with(lock, {"--password-file", twoLines}));
    EXPECT_EQ(again.status, 0) << again.err;
    // Its kill password from standard input kills it.
    const std::string kill = write("kill.txt", "11223344\n");
    const Outcome killed =
        OrvaneProcess({"kill", "--epc", kEpc1, "--kill-password-file", "-", "--yes", "--tcp", tcp}, [kill] {
            const int fd = open(kill.c_str(), O_RDONLY);
            dup2(fd, 0);
        }).finish();
    EXPECT_EQ(killed.status, 0) << killed.err;
    EXPECT_EQ(tag("gen2", "#1", "killed"), "1");
}

TEST_F(TagCommands, WriteEpcProtectionAndEas)
{
    json r = runJson({"write-epc", "--new-epc", "ABCD0001"});
    EXPECT_EQ(r["epc"], "ABCD0001");
    EXPECT_EQ(tag("gen2", "#0", "epc"), "ABCD0001");

    const std::vector<std::string> p2 = {"--password", "CAFEF00D"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string> &more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    r = runJson({"protect", "check"});
    EXPECT_EQ(r["protected"], false);
    r = runJson(with({"protect", "set", "--epc", kEpc2}, p2));
    EXPECT_EQ(tag("gen2", "#2", "protected"), "1");
    r = runJson({"protect", "check"});
    EXPECT_EQ(r["protected"], true);
    r = runJson(with({"protect", "remove"}, p2));
    EXPECT_EQ(tag("gen2", "#2", "protected"), "0");
    // Unnamed, it reaches the first tag in the field: #0, whose password is zero.
    const Outcome zero = run({"protect", "set-multi"});
    EXPECT_EQ(zero.status, 1);
    EXPECT_NE(zero.err.find("Command Response=0x0C(Use the commmand,Access Password Cannot be Zero)"),
              std::string::npos)
        << zero.err;
    sim->command("move gen2 #0 out");
    r = runJson({"protect", "set-multi", "--password", "12345678"});
    EXPECT_EQ(tag("gen2", "#1", "protected"), "1");
    r = runJson({"protect", "remove", "--password", "12345678"});
    EXPECT_EQ(tag("gen2", "#1", "protected"), "0");
    sim->command("move gen2 #0 in");

    r = runJson(with({"eas", "set", "--epc", kEpc1}, {"--password", "12345678"}));
    EXPECT_EQ(r["eas"], true);
    EXPECT_EQ(tag("gen2", "#1", "eas"), "1");

    // The watch prints a line when the alarm comes and when it goes.
    OrvaneProcess watch({"eas", "watch", "--interval", "20", "--format", "json", "--tcp", tcp});
    ASSERT_TRUE(watch.waitForOutput("true"));
    sim->command("move gen2 #1 out");
    ASSERT_TRUE(watch.waitForOutput("false"));
    watch.interrupt();
    const Outcome w = watch.finish();
    EXPECT_EQ(w.status, 0) << w.err;
    std::vector<bool> alarms;
    std::istringstream lines(w.out);
    for (std::string l; std::getline(lines, l);)
        alarms.push_back(json::parse(l)["alarm"]);
    EXPECT_EQ(alarms, (std::vector<bool>{true, false}));
    EXPECT_NE(w.err.find("stopped by Ctrl-C"), std::string::npos) << w.err;

    sim->command("move gen2 #1 in");
    r = runJson(with({"eas", "clear", "--epc", kEpc1}, {"--password", "12345678"}));
    EXPECT_EQ(tag("gen2", "#1", "eas"), "0");
    const Outcome none = run({"eas", "watch", "--rounds", "2", "--interval", "0", "--format", "csv"});
    EXPECT_EQ(none.status, 0) << none.err;
    const auto rows = csvRecords(none.out);
    ASSERT_EQ(rows.size(), 1u) << none.out;
    EXPECT_EQ(rows[0].at("alarm"), "false");

    // A reader that cannot poll (not in answer mode) gives no answer about
    // the field: a failure, not "no alarm".
    ASSERT_EQ(run({"workmode", "set", "--mode", "active"}).status, 0);
    const Outcome refused = run({"eas", "watch", "--rounds", "2", "--interval", "0", "--format", "csv"});
    ASSERT_EQ(run({"workmode", "set", "--mode", "answer"}).status, 0);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("\u201CCheck EAS Alarm\u201D Command Response=0xEE"), std::string::npos) << refused.err;
    EXPECT_EQ(csvRecords(refused.out).size(), 0u) << refused.out;
}

TEST_F(TagCommands, Iso6B)
{
    json r = runJson({"6b", "inventory"});
    ASSERT_EQ(r.size(), 1u);
    const std::string first = r[0]["id"];
    EXPECT_TRUE(first == kId0 || first == kId1) << first;

    struct Query {
        std::vector<std::string> args;
        std::vector<std::string> ids;
    } queries[] = {
        {{"--condition", "eq", "--at", "8", "--data", "20"}, {kId1}},
        {{"--condition", "gt", "--at", "8", "--data", "10"}, {kId1}},
        {{"--condition", "ne", "--at", "8", "--data", "20"}, {kId0}},
        {{"--condition", "eq", "--at", "8", "--data", "20", "--mask", "00"}, {kId0, kId1}}, // nothing compared
        {{"--condition", "lt", "--at", "8", "--data", "05"}, {}},
    };
    for (const Query &q : queries) {
        SCOPED_TRACE(q.args[1] + " " + q.args[5]);
        std::vector<std::string> args = {"6b", "inventory"};
        args.insert(args.end(), q.args.begin(), q.args.end());
        r = runJson(args);
        std::vector<std::string> ids;
        for (const json &row : r)
            ids.push_back(row["id"]);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, q.ids);
    }

    r = runJson({"6b", "read", "--id", kId0, "--at", "08", "--length", "2"});
    EXPECT_EQ(r["data"], "10AA");
    r = runJson({"6b", "write", "--id", kId0, "--at", "0A", "--data", "0102"});
    EXPECT_EQ(r["written"], 2);
    EXPECT_EQ(tag("6b", "#0", "memory").substr(16, 8), "10AA0102");

    // A weak tag that takes 2 of 3 bytes: a failure, as the page logs it.
    Outcome o = run({"6b", "write", "--id", kId1, "--at", "0A", "--data", "010203"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("only 2 of 3 bytes written"), std::string::npos) << o.err;

    o = run({"6b", "lock", "--id", kId0, "--at", "20"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(tag("6b", "#0", "locked"), "0-7");
    r = runJson({"6b", "check-lock", "--id", kId0, "--at", "20"});
    EXPECT_EQ(r["locked"], false);
    r = runJson({"6b", "lock", "--id", kId0, "--at", "20", "--yes"});
    EXPECT_EQ(tag("6b", "#0", "locked"), "0-7,32");
    r = runJson({"6b", "check-lock", "--id", kId0, "--at", "20"});
    EXPECT_EQ(r["locked"], true);
    o = run({"6b", "write", "--id", kId0, "--at", "20", "--data", "FF"});
    EXPECT_EQ(o.status, 1);
}

// A FIFO whose writer writes `text`, then (with `endless`) the same again
// and again, and keeps it open until the test ends.
class FifoWriter {
public:
    FifoWriter(const std::string &path, const std::string &text, bool endless) : path_(path)
    {
        unlink(path.c_str());
        mkfifo(path.c_str(), 0600);
        pid_ = fork();
        if (pid_ == 0) {
            signal(SIGPIPE, SIG_IGN);
            const int fd = open(path.c_str(), O_WRONLY);
            do
                if (write(fd, text.data(), text.size()) < 0)
                    _exit(0);
            while (endless);
            pause();
            _exit(0);
        }
    }
    ~FifoWriter()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        unlink(path_.c_str());
    }

private:
    std::string path_;
    pid_t pid_ = -1;
};

// Files, streams, directories and FIFOs that cannot be a password or a count:
// each refused with status 2 and a message that says what is wrong, and the
// simulated reader hears nothing.
TEST_F(TagCommands, HostileInputSendsNothing)
{
    const auto write = [](const std::string &name, const std::string &text) {
        const std::string path = testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const std::string dir = testing::TempDir();
    const FifoWriter endless(testing::TempDir() + "endless.fifo", "AAAA", true);
    const std::vector<std::string> lock = {"lock", "--epc", kEpc1, "--target", "epc", "--state", "secured"};
    const auto with = [](std::vector<std::string> a, const std::vector<std::string> &more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const std::vector<std::string> read = {"read", "--epc", kEpc0};
    const std::string mustBe = "must be exactly 8 hexadecimal digits, got ";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {with(lock, {"--password-file", dir}), "--password-file: " + dir + ": is a directory, not a file"},
        {with(lock, {"--password-file", "/dev/zero"}), "/dev/zero: the first line is longer than 64 bytes"},
        {with(lock, {"--password-file", testing::TempDir() + "endless.fifo"}),
         "the first line is longer than 64 bytes"},
        // At the limit the line is read (and is no password); a byte more is too long.
        {with(lock, {"--password-file", write("p64.txt", std::string(64, 'A'))}), mustBe + "64"},
        {with(lock, {"--password-file", write("p65.txt", std::string(65, 'A'))}), "longer than 64 bytes"},
        {with(lock, {"--password-file", write("p10.txt", "1234567890\n")}), mustBe + "10"},
        {with(lock, {"--password-file", write("blank.txt", "12345678 \n")}),
         mustBe + "9 characters, not all hexadecimal digits"},
        {with(lock, {"--password-file", write("empty.txt", "")}), mustBe + "nothing"},
        {with(lock, {"--password", "1234567G"}), mustBe + "8 characters, not all hexadecimal digits"},
        // One decimal rule for every count.
        {with(read, {"--count", "0x10"}), "--count: '0x10' is not a number from 0 to 120"},
        {with(read, {"--count", "$10"}), "--count: '$10' is not a number from 0 to 120"},
        {with(read, {"--count", "+5"}), "--count: '+5' is not a number from 0 to 120"},
        {with(read, {"--count", "-0"}), "--count: '-0' is not a number from 0 to 120"},
        {with(read, {"--count", " 5"}), "--count: ' 5' is not a number from 0 to 120"},
        {{"erase", "--epc", kEpc0, "--word", "02", "--count", "0x10"}, "--count: '0x10' is not a number from 0 to 120"},
        {{"6b", "inventory", "--condition", "eq", "--at", "8", "--data", std::string(17, '1')},
         "--data: at most 16 hexadecimal digits (8 bytes), got 17"},
    };
    const auto requests = [&] { return SimProcess::value(sim->command("counts"), "requests"); };
    const std::string before = requests();
    for (const auto &[args, message] : cases) {
        SCOPED_TRACE(message);
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
    EXPECT_EQ(requests(), before);

    // A FIFO whose writer stays open gives its first line at once.
    const FifoWriter open(testing::TempDir() + "open.fifo", "12345678\n", false);
    const Outcome o = run(with(lock, {"--password-file", testing::TempDir() + "open.fifo"}));
    EXPECT_EQ(o.status, 0) << o.err;
}

} // namespace
