// orvane where scripts and terminals meet it: the status line at a terminal,
// output that cannot be written, and serial lines that are slow or forbidden.
#include "OrvaneProcess.h"
#include "sim_process.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace {

const std::string kLateEpc = "E20034120102030405060701"; // tag #0 of the field

// What a terminal shows for `bytes`: carriage return, erase to the end of
// the line and line feed applied; one string a screen line.
std::vector<std::string> screen(const std::string &bytes)
{
    std::vector<std::string> lines(1);
    size_t col = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string &line = lines.back();
        const char c = bytes[i];
        if (c == '\r') {
            col = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            col = 0;
        } else if (bytes.compare(i, 3, "\x1b[K") == 0) {
            line.erase(col);
            i += 2;
        } else {
            if (col < line.size())
                line[col] = c;
            else
                line += c;
            ++col;
        }
    }
    return lines;
}

// Reads the pty master until `text` shows or 20 s pass.
bool readUntil(int master, std::string &got, const std::string &text)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            return false;
        got.append(buf, size_t(n));
    }
    return got.find(text) != std::string::npos;
}

class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = std::make_unique<SimProcess>(std::vector<std::string>{"--tcp", "127.0.0.1:0", "--scenario", TAG_FIELD});
        tcp = "127.0.0.1:" + std::to_string(sim->port());
        setenv("NORVEX_TIMEOUT_MS", "300", 1);
    }
    std::unique_ptr<SimProcess> sim;
    std::string tcp;
};

// A tag found while the status line shows gets a screen line of its own.
TEST_F(Terminal, RecordsAndTheStatusLineTakeTurnsAtATerminal)
{
    sim->command("move gen2 #0 out");
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    OrvaneProcess p({"inventory", "--tcp", tcp}, [slave] {
        dup2(slave, 1);
        dup2(slave, 2);
    });
    close(slave);
    std::string got;
    ASSERT_TRUE(readUntil(master, got, "elapsed")) << got;
    sim->command("move gen2 #0 in");
    ASSERT_TRUE(readUntil(master, got, kLateEpc)) << got;
    ASSERT_TRUE(readUntil(master, got, "elapsed")) << got; // drawn again after it
    p.interrupt();
    readUntil(master, got, "stopped by Ctrl-C");
    EXPECT_EQ(p.finish().status, 0);
    close(master);

    int records = 0;
    for (const std::string &line : screen(got)) {
        if (line.find("E2003412") == std::string::npos)
            continue;
        ++records;
        EXPECT_EQ(line.find("elapsed"), std::string::npos) << "a record shares its line with the status:\n" << line;
    }
    EXPECT_EQ(records, 3) << got;
}

// analysis at a terminal: a row as each channel ends, the status line
// between them, and none left on the screen at the end.
TEST_F(Terminal, AnalysisRowsAndItsStatusLineTakeTurns)
{
    ASSERT_EQ(sim->command("fault delay count=100000 cmd=01 ms=5"), "ok fault delay");
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    OrvaneProcess p({"analysis", "--tcp", tcp, "--band", "eu"}, [slave] {
        dup2(slave, 1);
        dup2(slave, 2);
    });
    close(slave);
    std::string got;
    ASSERT_TRUE(readUntil(master, got, "] channel ")) << got;
    readUntil(master, got, "\n14 "); // the last channel's row
    EXPECT_EQ(p.finish().status, 0);
    readUntil(master, got, "never shows"); // what is left
    close(master);

    int rows = 0;
    for (const std::string &line : screen(got)) {
        EXPECT_EQ(line.find("] channel"), std::string::npos) << "the status line stays on the screen:\n" << line;
        rows += std::regex_search(line, std::regex(R"(^\d+ +86\d\.\d +\d+ +30 )"));
    }
    EXPECT_EQ(rows, 15) << got;
}

// Output that is lost is a failure: a full disk, a reader of the pipe gone
// (with SIGPIPE ignored, as services run).
TEST_F(Terminal, LostOutputFails)
{
    const auto toFullDisk = [] {
        const int fd = open("/dev/full", O_WRONLY);
        dup2(fd, 1);
    };
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"info", "--tcp", tcp}, {"info", "--tcp", tcp, "--format", "json"}, {"--help"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome o = OrvaneProcess(args, toFullDisk).finish();
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find("write error: No space left on device"), std::string::npos) << o.err;
    }

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    close(pipeFds[0]); // nobody reads
    const Outcome dead = OrvaneProcess({"inventory", "--format", "csv", "--tcp", tcp}, [w = pipeFds[1]] {
                             signal(SIGPIPE, SIG_IGN);
                             dup2(w, 1);
                         }).finish();
    close(pipeFds[1]);
    EXPECT_EQ(dead.status, 1); // and not 60 s of inventories into nowhere
    EXPECT_NE(dead.err.find("orvane inventory: write error: Broken pipe"), std::string::npos) << dead.err;
}

// The rate search finds a paced reader at the slowest rate.
TEST(SerialLine, TheRateSearchFindsAReaderAt9600)
{
    std::ifstream in(TAG_FIELD);
    std::stringstream text;
    text << in.rdbuf();
    const std::string field = testing::TempDir() + "field9600.txt";
    std::ofstream(field) << std::regex_replace(text.str(), std::regex("baud=5"), "baud=0");
    SimProcess sim({"--pty", "--pace", "--scenario", field});
    const Outcome o = orvane({"info", "--serial", sim.pty(), "--format", "csv"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("03.30"), std::string::npos) << o.out;
}

// A line the user may not open says why and what to do, in orvane and in
// the library's trace, instead of "no reader answered".
TEST(SerialLine, APortWithoutPermissionNamesTheDialoutGroup)
{
    SimProcess sim({"--pty", "--scenario", TAG_FIELD});
    const std::string pty = sim.pty();
    const bool root = geteuid() == 0;
    const passwd *nobody = getpwnam("nobody");
    if (root && !nobody)
        GTEST_SKIP() << "no user to run as without the root's rights";
    struct stat st {};
    ASSERT_EQ(stat(pty.c_str(), &st), 0);
    if (!root)
        chmod(pty.c_str(), 0);
    const uid_t uid = nobody ? nobody->pw_uid : 0;
    const gid_t gid = nobody ? nobody->pw_gid : 0;
    const Outcome o = OrvaneProcess({"info", "--serial", pty, "--baud", "57600"}, [root, uid, gid] {
                          setenv("NORVEX_TRACE", "1", 1);
                          if (root && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
                              _exit(126);
                          // A build under a directory closed to others (/root is 0700).
                          if (access(ORVANE_PATH, X_OK) != 0)
                              _exit(125);
                      }).finish();
    if (!root)
        chmod(pty.c_str(), st.st_mode & 07777);
    ASSERT_NE(o.status, 126) << "could not become nobody";
    if (o.status == 125)
        GTEST_SKIP() << "nobody cannot reach " << ORVANE_PATH
                     << " (a directory above it is closed to other users), so orvane cannot run without root's rights";
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_TRUE(std::regex_search(o.err, std::regex("COM1 ! .*permission denied.*dialout"))) << o.err; // the trace
    EXPECT_TRUE(std::regex_search(
        o.err, std::regex("orvane info: cannot open " + pty + R"( \(COM1\): permission denied: .*dialout group)")))
        << o.err;
    EXPECT_EQ(o.err.find("no reader answered"), std::string::npos) << o.err;
}

} // namespace
