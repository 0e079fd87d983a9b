// orvane encode as a process against the simulated reader: a roll of tags
// that share one EPC, moved into the field one at a time through the
// simulator's control pipe; the journal across a kill -9; two tags at once;
// a write that fails midway. decode and encode-uri from a shell.
#include "OrvaneProcess.h"
#include "sim_process.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using nlohmann::json;

namespace {

// Every simulated tag starts with this same EPC, so only the TID tells the tags apart, and each
// record's old_epc should equal it.
const std::string kShared = "111111111111111111111111";

// SGTIN-96 of 0614141.812345 with filter 3 and serial `n` (n < 2^16).
std::string sgtin(unsigned n)
{
    char tail[8];
    // Four upper-case hex digits of n. For n = 1000 the tail is "03E8", so with the "0" before it
    // the EPC ends in "003E8" and is 24 hex characters long.
    std::snprintf(tail, sizeof tail, "%04X", n);
    return "3074257BF7194E40000" + std::string("0") + tail;
}

class Encode : public ::testing::Test {
protected:
    // Writes a scenario of ten tags that all carry kShared and start with infield=0. It then
    // starts the simulator on that scenario with its control pipe. Each test gets a fresh
    // directory, so no journal exists yet and every tag is untouched.
    void SetUp() override
    {
        std::ostringstream field;
        for (int i = 0; i < 10; ++i) {
            char tid[32];
            // The TIDs differ only in their last four digits, so tag 3 gets ...A003; the tids sets
            // below count these.
            std::snprintf(tid, sizeof tid, "E2801100200000000000%04X", 0xA000 + i);
            field << "gen2 epc=" << kShared << " tid=" << tid << " infield=0 width=1000 peak=1\n";
        }
        char name[] = "/tmp/orvane-encode-XXXXXX";
        // mkdtemp fills in the XXXXXX of name in place, and dir keeps a copy. TearDown removes the
        // whole tree, scenario and journal included.
        dir = mkdtemp(name);
        const std::string scenario = dir + "/field.txt";
        std::ofstream(scenario) << field.str();
        journal = dir + "/journal.jsonl";
        sim = std::make_unique<SimProcess>(
            std::vector<std::string>{"--tcp", "127.0.0.1:0", "--scenario", scenario, "--control"});
        // Port 0 is given on the command line, so the port actually used is read back through
        // sim->port() for orvane's --tcp.
        tcp = "127.0.0.1:" + std::to_string(sim->port());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> encode(std::vector<std::string> more = {})
    {
        std::vector<std::string> a = {
            "encode", "--tcp",          tcp,    "--company-prefix", "0614141", "--item-reference",
            "812345", "--first-serial", "1000", "--journal",        journal,   "--format",
            "json"};
        // `more` is appended after the shared arguments, so each test picks its own count and
        // duration.
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    void move(int tag, const char *where)
    {
        // The reply echoes the command without the '#'. As an ASSERT inside a helper, a mismatch
        // returns only from move, not from the test body.
        ASSERT_EQ(sim->command("move gen2 #" + std::to_string(tag) + " " + where),
                  "ok move gen2 " + std::to_string(tag) + " " + where);
    }
    // Each tag in turn into the field until its record is out, then out again.
    void feed(OrvaneProcess &p, int from, int to, unsigned firstSerial)
    {
        // Only one tag is in the field at a time. Tag i must produce serial firstSerial + (i -
        // from); for example, feed(p, 4, 10, 1004) expects tag 4 to get 1004.
        for (int i = from; i < to; ++i) {
            move(i, "in");
            ASSERT_TRUE(p.waitForOutput("\"serial\":" + std::to_string(firstSerial + unsigned(i - from))))
                << "tag " << i;
            move(i, "out");
        }
    }
    // Reads the tag's current EPC from the simulator, so checks see what was written rather than
    // what orvane reports.
    std::string epcOf(int tag) { return SimProcess::value(sim->command("tag gen2 #" + std::to_string(tag)), "epc"); }
    static std::vector<json> lines(const std::string &text)
    {
        std::vector<json> out;
        std::istringstream in(text);
        // Each non-empty line is one JSON value; a line that is not JSON makes json::parse throw
        // and fails the test.
        for (std::string l; std::getline(in, l);)
            if (!l.empty())
                out.push_back(json::parse(l));
        return out;
    }
    std::vector<json> journalLines()
    {
        std::ifstream in(journal);
        return lines(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    std::string dir, journal, tcp;
    std::unique_ptr<SimProcess> sim;
};

TEST_F(Encode, TenTagsSharingAnEpcGetSerialsInTurn)
{
    OrvaneProcess p(encode({"--count", "10"}));
    feed(p, 0, 10, 1000);
    const Outcome o = p.finish();
    ASSERT_EQ(o.status, 0) << o.err;
    std::set<std::string> tids;
    int n = 0;
    // The summary is checked on its own. Every other record is one tag in feed order, so record n
    // is tag n with serial 1000 + n.
    for (const json &r : lines(o.out)) {
        if (r.contains("summary")) {
            EXPECT_EQ(r["summary"]["encoded"], 10);
            continue;
        }
        EXPECT_EQ(r["serial"], 1000 + n);
        EXPECT_EQ(r["result"], "ok");
        EXPECT_EQ(r["old_epc"], kShared);
        EXPECT_EQ(r["epc"], sgtin(1000u + unsigned(n)));
        EXPECT_EQ(r["uri"], "urn:epc:id:sgtin:0614141.812345." + std::to_string(1000 + n));
        EXPECT_EQ(epcOf(n), sgtin(1000u + unsigned(n))) << "the tag itself";
        tids.insert(r["tid"]);
        ++n;
    }
    EXPECT_EQ(n, 10);
    EXPECT_EQ(tids.size(), 10u);
    // Each tag a started line before its write, and its result after.
    const auto j = journalLines();
    ASSERT_EQ(j.size(), 20u);
    for (size_t i = 0; i < j.size(); ++i) {
        EXPECT_EQ(j[i]["result"], i % 2 ? "ok" : "started");
        EXPECT_EQ(j[i]["serial"], 1000 + int(i / 2));
        for (const char *key : {"tid", "old_epc", "epc", "uri", "serial", "result", "time"})
            EXPECT_TRUE(j[i].contains(key)) << key;
    }
    EXPECT_EQ(o.err.find("No tag in the field"), std::string::npos) << "the usual wait, said by the status line only";
    EXPECT_NE(o.err.find("10 tags encoded, 0 failures"), std::string::npos) << o.err;
}

TEST_F(Encode, AKillAfterFourResumesWithoutRepeat)
{
    {
        OrvaneProcess first(encode({"--count", "10"}));
        feed(first, 0, 4, 1000);
        // SIGKILL leaves orvane no chance to finish, so only what the journal already holds about
        // tags 0-3 survives. The expected status is 128 + 9.
        first.interrupt(SIGKILL);
        EXPECT_EQ(first.finish().status, 128 + SIGKILL);
    }
    // The same journal and the same first serial are used, so this run must learn from the journal
    // what is done.
    OrvaneProcess again(encode({"--count", "10"}));
    // A tag of the first run comes back: it is skipped.
    move(2, "in");
    // Tag 2 already holds sgtin(1002). It is reported and left unwritten, so tag 4 still gets
    // 1004.
    ASSERT_TRUE(again.waitForError("is encoded (EPC " + sgtin(1002) + ")"));
    move(2, "out");
    feed(again, 4, 10, 1004);
    const Outcome o = again.finish();
    ASSERT_EQ(o.status, 0) << o.err;
    std::map<std::string, int> serials, tids;
    for (const json &r : journalLines())
        if (r["result"] == "ok") {
            ++serials[std::to_string(r["serial"].get<int>())];
            ++tids[r["tid"]];
        }
    ASSERT_EQ(serials.size(), 10u);
    // The keys are strings, but all have four digits, so lexicographic order is numeric order; the
    // first and last keys bound 1000-1009.
    EXPECT_EQ(serials.begin()->first, "1000");
    EXPECT_EQ(serials.rbegin()->first, "1009");
    for (const auto &s : serials)
        EXPECT_EQ(s.second, 1) << "serial " << s.first;
    EXPECT_EQ(tids.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(epcOf(i), sgtin(1000u + unsigned(i)));
}

TEST_F(Encode, TwoTagsAtOnceGetNothingAndAreToldToWait)
{
    move(0, "in");
    move(1, "in");
    // --duration 1 ends a run that would otherwise keep waiting for one tag to leave, and that end
    // still exits 0.
    const Outcome o = OrvaneProcess(encode({"--count", "1", "--duration", "1"})).finish();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("2 tags in the field: waiting until one is left"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("0 tags encoded"), std::string::npos) << o.err;
    EXPECT_EQ(epcOf(0), kShared);
    EXPECT_EQ(epcOf(1), kShared);
    // Not even a started line is written, since no write was attempted.
    EXPECT_TRUE(journalLines().empty());
}

TEST_F(Encode, AWriteCutShortIsFinishedOnResume)
{
    ASSERT_EQ(sim->command("writestop gen2 #0 3"), "ok writestop gen2 0 3");
    move(0, "in");
    // Three attempts, then it waits for the tag to be taken away, until --duration ends it.
    const Outcome first = OrvaneProcess(encode({"--count", "1", "--duration", "1"})).finish();
    // Exit 1 marks a run that ended with failures; the zero-tag run above exits 0.
    EXPECT_EQ(first.status, 1) << first.err;
    const auto failed = lines(first.out);
    ASSERT_EQ(failed.size(), 4u) << first.out; // and the summary
    // All three failed attempts keep serial 1000, so a failure does not use up a serial.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(failed[i]["result"], "write failed");
        EXPECT_EQ(failed[i]["serial"], 1000);
    }
    EXPECT_NE(first.err.find("failed 3 times: take it out of the field"), std::string::npos) << first.err;
    const std::string partial = epcOf(0);
    // sgtin(1000) begins "3074257B", so the tag holds those 8 hex characters followed by 16 of the
    // old '1's.
    EXPECT_EQ(partial, sgtin(1000).substr(0, 8) + kShared.substr(8)) << "the new head, the old tail";
    ASSERT_EQ(sim->command("writestop gen2 #0 0"), "ok writestop gen2 0 0");
    // There is no --duration, so the run ends when its one tag is done. The journal lets it treat
    // the partial EPC as its own interrupted write.
    const Outcome o = OrvaneProcess(encode({"--count", "1"})).finish();
    ASSERT_EQ(o.status, 0) << o.err;
    const auto records = lines(o.out);
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(records[0]["result"], "ok");
    EXPECT_EQ(records[0]["serial"], 1000) << "the serial it was given";
    EXPECT_EQ(records[0]["old_epc"], kShared);
    EXPECT_EQ(records[0]["detail"], "resumed: an interrupted write had left EPC " + partial);
    EXPECT_EQ(epcOf(0), sgtin(1000));
}

// --from: the EPCs of a list, in its order; the serial is the line's place.
TEST_F(Encode, EpcsFromAList)
{
    const std::string list = dir + "/roll.txt";
    // A comment line and a blank line come first. feed expects serials 0 and 1, so only the two
    // EPC lines count as places.
    std::ofstream(list) << "# roll 7\n\nE20000000000000000000A01\nE20000000000000000000A02\n";
    OrvaneProcess p({"encode", "--tcp", tcp, "--from", list, "--count", "2", "--journal", journal, "--format", "json"});
    feed(p, 0, 2, 0);
    const Outcome o = p.finish();
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(epcOf(0), "E20000000000000000000A01");
    EXPECT_EQ(epcOf(1), "E20000000000000000000A02");
    EXPECT_EQ(lines(o.out)[1]["uri"], "") << "no GS1 EPC";
    // --from together with --first-serial is refused with exit 2.
    EXPECT_EQ(OrvaneProcess({"encode", "--tcp", tcp, "--from", list, "--first-serial", "1", "--journal", journal})
                  .finish()
                  .status,
              2);
}

TEST(EncodeUri, DecodeAndEncodeFromAShell)
{
    // The hex ends in 1A85, which is 4096 + 2560 + 128 + 5 = 6789, the serial in both URIs.
    Outcome o = orvane({"decode", "3074257BF7194E4000001A85", "--format", "json"});
    ASSERT_EQ(o.status, 0) << o.err;
    const json d = json::parse(o.out);
    EXPECT_EQ(d[0]["uri"], "urn:epc:id:sgtin:0614141.812345.6789");
    EXPECT_EQ(d[0]["tag_uri"], "urn:epc:tag:sgtin-96:3.0614141.812345.6789");
    // With filter 3 the same 24 hex characters must come back, followed in the CSV by scheme,
    // filter, prefix, item and serial.
    o = orvane({"encode-uri", "urn:epc:id:sgtin:0614141.812345.6789", "--filter", "3", "--format", "csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("3074257BF7194E4000001A85,sgtin-96,3,0614141,812345,6789"), std::string::npos) << o.out;
    for (const std::vector<std::string> &bad : {std::vector<std::string>{"decode", "E2003412012345678901ABCD"},
                                                {"decode", "30742"},
                                                {"encode-uri", "urn:epc:tag:sgtin-96:9.0614141.812345.6789"}}) {
        // Each bad input exits 2, and its error text contains the offending argument followed by
        // ": ".
        o = orvane(bad);
        EXPECT_EQ(o.status, 2) << bad[1];
        EXPECT_NE(o.err.find(bad[1] + ": "), std::string::npos) << o.err;
    }
}

} // namespace
