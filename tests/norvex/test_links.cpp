// Opening, closing and handles; the serial rate search and rate change.
#include "all_calls.h"
#include "linked.h"
#include "timeout.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <vector>
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

namespace {

// Empties NORVEX_PORTS first, so no COM number maps to a line. Handle 3 is then a COM number with
// nothing open and gets 0x36. The other three are no handle at all and get 0x37: an unknown
// number, a value in the TCP range that was never issued, and -1.
TEST(Handles, EveryFunctionRefusesAHandleThatIsNotOpen)
{
    setenv("NORVEX_PORTS", "", 1);
    const struct {
        int32_t handle;
        int32_t want;
        const char *why;
    } cases[] = {
        {3, 0x36, "a COM number that is not open"},
        {4242, 0x37, "no such handle"},
        {0x10000 + 999, 0x37, "a TCP handle never issued"},
        {-1, 0x37, "no link"},
    };
    // The size check ties the list to a fixed total: its calls plus five make 42. Adding or
    // dropping a call without updating the list fails here, before any case runs.
    const auto calls = allHandleCalls();
    ASSERT_EQ(calls.size() + 5, 42u);
    // Every call is tried with every handle, four cases times the whole list. The streamed name
    // and reason label each failure.
    for (const auto &c : cases)
        for (const auto &f : calls)
            EXPECT_EQ(f.call(c.handle), c.want) << f.name << " with " << c.why;
}

// TCP handles must lie above 65535, the largest TCP port number, so a handle can never be mistaken
// for a port. CloseNetPort takes either form: a handle closes one link, a port number closes a
// link to that port.
TEST(Tcp, HandlesAreAboveEveryPortAndCloseByPortNumber)
{
    Linked l;
    l.start(Via::Tcp);
    uint8_t adr = 0xFF;
    int32_t h1 = -1, h2 = -1;
    ASSERT_EQ(OpenNetPort(l.sim->port(), "127.0.0.1", &adr, &h1), 0);
    ASSERT_EQ(OpenNetPort(l.sim->port(), "127.0.0.1", &adr, &h2), 0);
    EXPECT_GT(h1, 65535);
    EXPECT_NE(h1, h2);
    int32_t mode = -1;
    // h2 answers before any close. The later 0 on h2 therefore shows that closing h1 left the
    // other link working.
    EXPECT_EQ(GetFhssMode(&adr, &mode, h2), 0);
    EXPECT_EQ(CloseNetPort(h1), 0) << "closing by handle";
    EXPECT_EQ(GetFhssMode(&adr, &mode, h1), 0x37);
    EXPECT_EQ(GetFhssMode(&adr, &mode, h2), 0) << "the other link stays";
    // h1 is already gone, so closing by the port removes h2, the last link to it. A second close
    // by the same port finds none and returns 0x36, the code for a COM number that is not open.
    EXPECT_EQ(CloseNetPort(l.sim->port()), 0) << "closing by TCP port number";
    EXPECT_EQ(GetFhssMode(&adr, &mode, h2), 0x37);
    EXPECT_EQ(CloseNetPort(l.sim->port()), 0x36);
    EXPECT_EQ(CloseNetPort(-5), 0x37);
    EXPECT_EQ(CloseNetPort(h2), 0x37) << "a handle already closed";

    // A bad address, a port above 65535 and port 0 must each fail with 0x38. The handle is preset
    // to 7 and must come back as -1, so a caller never keeps a stale value.
    const struct {
        int port;
        const char *ip;
        int32_t want;
    } bad[] = {{l.sim->port(), "not-an-address", 0x38}, {70000, "127.0.0.1", 0x38}, {0, "127.0.0.1", 0x38}};
    for (const auto &b : bad) {
        int32_t h = 7;
        EXPECT_EQ(OpenNetPort(b.port, b.ip, &adr, &h), b.want) << b.ip << ":" << b.port;
        EXPECT_EQ(h, -1);
    }
}

// Reads the calling thread's reason for its last failed open. The EXPECT also flags GetOpenError
// itself failing, in which case -1 would remain.
int32_t openError()
{
    int32_t e = -1;
    EXPECT_EQ(GetOpenError(&e), 0);
    return e;
}

// The reason is the calling thread's own: another thread's open leaves it.
TEST(Tcp, RefusedConnectionIsNoAnswerAndSaysRefused)
{
    // Bind a port and close it again: nothing listens there now.
    Linked l;
    // Starting the simulator yields a port that was just listening. Resetting it stops the
    // listener, so a connect there is refused at once instead of hanging.
    l.start(Via::Tcp);
    const int port = l.sim->port();
    l.sim.reset();
    uint8_t adr = 0xFF;
    int32_t h = 7;
    // A refused connect reports 0x30, the same code as a reader that does not answer. The cause is
    // kept apart for GetOpenError to report.
    EXPECT_EQ(OpenNetPort(port, "127.0.0.1", &adr, &h), 0x30);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(openError(), ECONNREFUSED);
    // A new thread starts with reason 0. Its own failed open sets EINVAL, and the check after join
    // shows the main thread still holds ECONNREFUSED.
    std::thread([] {
        EXPECT_EQ(openError(), 0) << "a thread that opened nothing";
        uint8_t a = 0xFF;
        int32_t hh = 7;
        EXPECT_EQ(OpenNetPort(1, "no address", &a, &hh), 0x38);
        EXPECT_EQ(openError(), EINVAL);
    }).join();
    EXPECT_EQ(openError(), ECONNREFUSED);
    // A null out pointer is refused with 0xFF instead of being written through.
    EXPECT_EQ(GetOpenError(nullptr), 0xFF);
}

// A listener whose queue is full lets a new connect hang: the open gives up
// after 3 T and says it timed out. A success clears the reason.
TEST(Tcp, AConnectNobodyAnswersTimesOut)
{
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back into a. A
    // backlog of 0 keeps the accept queue as short as possible, so few connects fill it.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len), 0);
    // Connects nobody accepts, until one no longer completes.
    std::vector<int> fillers;
    // Each filler is non-blocking, so connect returns at once. poll waits up to 200 ms for the
    // handshake to finish. The loop stops at the first connect that does not complete, or after 16
    // tries.
    for (bool completed = true; completed && fillers.size() < 16;) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        fillers.push_back(fd);
        connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        pollfd p{fd, POLLOUT, 0};
        completed = poll(&p, 1, 200) == 1;
    }
    // If all 16 connects completed, the queue never filled and no open could hang, so the test
    // stops here.
    ASSERT_LT(fillers.size(), 16u) << "the listener's queue never filled";
    // With T = 100 ms the open gives up after about 300 ms (3 T) instead of the default deadline.
    setenv("NORVEX_TIMEOUT_MS", "100", 1);
    uint8_t adr = 0xFF;
    int32_t h = 7;
    EXPECT_EQ(OpenNetPort(ntohs(a.sin_port), "127.0.0.1", &adr, &h), 0x30);
    EXPECT_EQ(openError(), ETIMEDOUT);
    // Setting 300 again matters because the setting lives in the process environment and later
    // tests rely on it.
    setenv("NORVEX_TIMEOUT_MS", "300", 1);
    for (int fd : fillers)
        close(fd);
    close(listener);

    // A successful open afterwards must reset this thread's reason to 0.
    Linked l;
    l.start(Via::Tcp);
    ASSERT_EQ(OpenNetPort(l.sim->port(), "127.0.0.1", &adr, &h), 0);
    EXPECT_EQ(openError(), 0);
    EXPECT_EQ(CloseNetPort(h), 0);
}

TEST(Serial, OpenCloseCodes)
{
    Linked l;
    l.start(Via::Pty);
    uint8_t adr = 0xFF;
    int32_t h = -1;
    // Rate code 6 does not match the simulated reader, so the line opens but nothing answers:
    // 0x30, with reason 0 because the device open itself succeeded.
    EXPECT_EQ(OpenComPort(1, &adr, 6, &h), 0x30) << "the reader is at 57600";
    EXPECT_EQ(h, -1);
    EXPECT_EQ(openError(), 0) << "the line opened; no reader answered";
    ASSERT_EQ(OpenComPort(1, &adr, 5, &h), 0);
    // A serial link's handle is its COM number, unlike TCP handles, which lie above 65535.
    EXPECT_EQ(h, 1);
    EXPECT_EQ(adr, 0x00) << "the answering reader's address";
    int32_t again = 99;
    // Opening a port that is already open fails with 0x35 and leaves the caller's handle variable
    // untouched.
    EXPECT_EQ(OpenComPort(1, &adr, 5, &again), 0x35);
    EXPECT_EQ(again, 99) << "an open link keeps its handle";
    const struct {
        int port;
        uint8_t rate;
        int32_t want, error;
    } bad[] = {{13, 5, 0x38, ENODEV}, {0, 5, 0x38, ENODEV}, {2, 5, 0x38, ENODEV} /* not in the map */, {1, 3, 0x35, 0}};
    for (const auto &b : bad) {
        int32_t hh = 7;
        EXPECT_EQ(OpenComPort(b.port, &adr, b.rate, &hh), b.want) << "COM" << b.port;
        EXPECT_EQ(openError(), b.error) << "COM" << b.port;
    }
    // A second close of the same port returns 0x36. An unmapped port returns 0x38.
    EXPECT_EQ(CloseSpecComPort(1), 0);
    EXPECT_EQ(CloseSpecComPort(1), 0x36);
    EXPECT_EQ(CloseSpecComPort(13), 0x38);
    int32_t mode;
    EXPECT_EQ(GetFhssMode(&adr, &mode, 1), 0x36);
    // COM1 is reopened so the cases below can check that other names for its line are refused.
    ASSERT_EQ(OpenComPort(1, &adr, 5, &h), 0);

    // Paths that are no line of their own.
    const std::string dir = testing::TempDir() + "norvex-ports-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string file = dir + "/file", fifo = dir + "/fifo", alias = dir + "/alias";
    std::fclose(std::fopen(file.c_str(), "w"));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(l.sim->pty().c_str(), alias.c_str()), 0);
    // Only an unheld terminal may open. A missing path, a regular file, a directory, a FIFO and a
    // non-terminal device all give 0x38. A symlink to COM1's pty, or the pty path itself, is the
    // same line and gives 0x35.
    const struct {
        int port;
        std::string path;
        int32_t want;
        const char *why;
    } paths[] = {
        {2, "/nonexistent/tty", 0x38, "a missing device"},
        {3, file, 0x38, "a regular file"},
        {4, dir, 0x38, "a directory"},
        {5, fifo, 0x38, "a FIFO"},
        {6, "/dev/null", 0x38, "a device that is no terminal"},
        {7, alias, 0x35, "another name of the line COM1 holds"},
        {8, l.sim->pty(), 0x35, "the very path COM1 holds"},
    };
    // COM1 keeps its entry, so its open link stays mapped while the other numbers are added.
    std::string map = "COM1=" + l.sim->pty();
    for (const auto &p : paths)
        map += ";COM" + std::to_string(p.port) + "=" + p.path;
    setenv("NORVEX_PORTS", map.c_str(), 1);
    for (const auto &p : paths) {
        int32_t hh = 7;
        EXPECT_EQ(OpenComPort(p.port, &adr, 5, &hh), p.want) << p.why;
        // Each port is closed afterwards, result ignored, so a case that did open cannot affect
        // the next one.
        CloseSpecComPort(p.port);
    }
    EXPECT_EQ(GetFhssMode(&adr, &mode, 1), 0) << "COM1 keeps its line";
    int32_t found = -1;
    // Every mapped path that is a terminal is COM1's line under some name, so the search finds
    // only held lines.
    EXPECT_EQ(AutoOpenComPort(&found, &adr, 5, &h), 0x35) << "the only line is taken, under every name";
    ASSERT_EQ(CloseSpecComPort(1), 0);
    // Once COM1 is closed, the same line opens through the symlink on COM7.
    EXPECT_EQ(OpenComPort(7, &adr, 5, &h), 0) << "free again once COM1 is closed";
    EXPECT_EQ(CloseSpecComPort(7), 0);
    // The entries are removed first, because rmdir only removes an empty directory.
    for (const auto &f : {file, fifo, alias})
        std::remove(f.c_str());
    rmdir(dir.c_str());
}

// The map as the open functions read it, one port at a time, never past the
// caller's buffer.
TEST(Serial, GetPortDeviceReadsTheMap)
{
    // Covers a lowercase key ("com12"), blanks around "=" that are dropped, and a space inside the
    // path that is kept.
    setenv("NORVEX_PORTS", "COM2=/dev/ttyX9;com12 = /tmp/a b", 1);
    char device[NORVEX_PATH_BUF];
    const struct {
        int32_t port, size;
        int32_t code;
        const char *path;
    } cases[] = {
        {2, NORVEX_PATH_BUF, 0x00, "/dev/ttyX9"},
        {12, NORVEX_PATH_BUF, 0x00, "/tmp/a b"},
        {1, NORVEX_PATH_BUF, 0x38, ""},
        {13, NORVEX_PATH_BUF, 0x38, ""},
        {2, 11, 0x00, "/dev/ttyX9"},
        {2, 10, 0xFF, ""}, // the NUL must fit too
        {2, 0, 0xFF, ""},
    };
    // device is filled with 'x' each time, so a missing terminator cannot yield the expected
    // string. With size 11, "/dev/ttyX9" (10 chars) plus its NUL fits; size 10 fails with 0xFF and
    // leaves an empty string. With size 0 nothing may be written, so nothing is checked.
    for (const auto &c : cases) {
        std::memset(device, 'x', sizeof device);
        EXPECT_EQ(GetPortDevice(c.port, device, c.size), c.code) << c.port << " " << c.size;
        if (c.size > 0)
            EXPECT_STREQ(device, c.path) << c.port << " " << c.size;
    }
    EXPECT_EQ(GetPortDevice(2, nullptr, 10), 0xFF);
    // Unset so later tests do not inherit this map.
    unsetenv("NORVEX_PORTS");
}

TEST(Serial, AutoOpenFindsTheReaderAndRateSearchFindsItsRate)
{
    Linked l;
    l.start(Via::Pty);
    // COM2 is a missing device and is passed over. The search settles on COM7, whose number is
    // also the handle.
    setenv("NORVEX_PORTS", ("COM2=/nonexistent/tty;COM7=" + l.sim->pty()).c_str(), 1);
    uint8_t adr = 0xFF;
    int32_t port = -1, h = -1;
    ASSERT_EQ(AutoOpenComPort(&port, &adr, 5, &h), 0);
    EXPECT_EQ(port, 7);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(AutoOpenComPort(&port, &adr, 5, &h), 0x35) << "the only reader is taken";
    // A line where nothing answers was tried in vain: 0x30, COM7 open or not.
    const int silent = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(silent, 0);
    ASSERT_EQ(grantpt(silent) | unlockpt(silent), 0);
    setenv("NORVEX_PORTS",
           ("COM2=/nonexistent/tty;COM3=" + std::string(ptsname(silent)) + ";COM7=" + l.sim->pty()).c_str(), 1);
    // COM3 was tried in silence, so the search reports 0x30 rather than COM7's 0x35. The missing
    // COM2 does not count as a line.
    EXPECT_EQ(AutoOpenComPort(&port, &adr, 5, &h), 0x30) << "COM3 was tried";
    EXPECT_EQ(h, -1);
    EXPECT_EQ(openError(), 0) << "COM3 opened in silence; a missing device is no line";
    close(silent);
    setenv("NORVEX_PORTS", ("COM7=" + l.sim->pty()).c_str(), 1);

    // Switch the reader to 115200; the link follows.
    uint8_t rate = 6;
    // Writebaud on handle 7 switches the reader, and the library's end of the link follows. The
    // next command then succeeds at the new rate.
    ASSERT_EQ(Writebaud(&adr, &rate, 7), 0);
    int32_t mode = -1;
    EXPECT_EQ(GetFhssMode(&adr, &mode, 7), 0) << "the link changed speed with the reader";
    EXPECT_NE(l.sim->command("state").find("baud=6"), std::string::npos);
    ASSERT_EQ(CloseSpecComPort(7), 0);

    // The tool's search order: 6 5 4 2 1 0; the reader now answers at code 6.
    rate = 5;
    int found = -1;
    // Only the matching rate code opens with 0. Codes 2 and 5 are tried and fail before 6
    // succeeds.
    for (uint8_t code : {2, 5, 6}) {
        if (OpenComPort(7, &adr, code, &h) == 0) {
            found = code;
            break;
        }
    }
    EXPECT_EQ(found, 6);
    // Writebaud with code 5 switches the reader back, and the command after it shows the link
    // followed again.
    ASSERT_EQ(Writebaud(&adr, &rate, 7), 0);
    EXPECT_EQ(GetFhssMode(&adr, &mode, 7), 0);
    EXPECT_EQ(CloseSpecComPort(7), 0);
}

} // namespace

namespace {

// NORVEX_TRACE is set before the open so the link writes a trace. It is unset after one command.
// Each line must start with a time of form HH:MM:SS.mmm. Exactly one request and one reply must
// match the two byte patterns, marked by " > " and " < ".
TEST(Trace, EveryFrameSentAndReceivedIsWrittenInHexWithTheTime)
{
    const std::string path = testing::TempDir() + "norvex-trace.txt";
    // Removing any old file ensures the counts come only from this run.
    std::remove(path.c_str());
    Linked l;
    l.start(Via::Tcp);
    setenv("NORVEX_TRACE", path.c_str(), 1);
    ASSERT_EQ(l.open(), 0);
    int32_t mode = -1;
    ASSERT_EQ(GetFhssMode(&l.adr, &mode, l.h), 0);
    unsetenv("NORVEX_TRACE");
    l.close();
    FILE *f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    int sent = 0, received = 0;
    while (std::fgets(line, sizeof line, f)) {
        int hh, mm, ss, ms;
        ASSERT_EQ(std::sscanf(line, "%2d:%2d:%2d.%3d", &hh, &mm, &ss, &ms), 4) << line;
        const std::string s = line;
        // The bool from each comparison adds as 0 or 1.
        sent += s.find(" > A5 02 00 FF 42") != std::string::npos;
        received += s.find(" < A5 04 00 00 42 00") != std::string::npos;
    }
    std::fclose(f);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(received, 1);
}

} // namespace

namespace {

// The scan time is set to 20 (2 s). The same 1200 ms delay is within the inventory's deadline,
// which yields 0x01. It is past GetFhssMode's deadline, which yields 0x30. rfind("ok", 0) == 0
// checks that the control reply starts with "ok".
TEST(Deadlines, AnInventoryWaitsForTheScanTimeAParameterCommandDoesNot)
{
    Linked l;
    l.start(Via::Tcp);
    ASSERT_EQ(l.open(), 0);
    uint8_t scan = 20; // 2 s
    ASSERT_EQ(WriteScanTime(&l.adr, &scan, l.h), 0);
    uint8_t buf[NORVEX_INVENTORY_BUF];
    int32_t total = 0, count = 0, mode = 0;
    // The same late answer: within an inventory's deadline, past a setting's.
    ASSERT_EQ(l.sim->command("fault delay ms=1200 cmd=01").rfind("ok", 0), 0u);
    EXPECT_EQ(Inventory_G2(&l.adr, 0, 0, 0, buf, &total, &count, l.h), 0x01);
    ASSERT_EQ(l.sim->command("fault delay ms=1200 cmd=42").rfind("ok", 0), 0u);
    EXPECT_EQ(GetFhssMode(&l.adr, &mode, l.h), 0x30);
}

// With T = 200 ms an answer after 260 ms is in time for a tag command (1.5 T)
// and too late for a parameter command (T).
TEST(Deadlines, ATagCommandWaitsHalfAsLongAgainAsAParameterCommand)
{
    // T is set before the open. 260 ms is past T = 200 but within 1.5 T = 300, so the read
    // succeeds and GetFhssMode gives 0x30. The default of 300 is restored afterwards.
    Linked l;
    l.start(Via::Tcp);
    setenv("NORVEX_TIMEOUT_MS", "200", 1);
    ASSERT_EQ(l.open(), 0);
    uint8_t buf[NORVEX_DATA_BUF];
    int32_t mode = 0, e = -1;
    const uint8_t epc[12] = {0xE2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, pwd[4] = {};
    ASSERT_EQ(l.sim->command("fault delay ms=260 cmd=02").rfind("ok", 0), 0u);
    EXPECT_EQ(ReadCard_G2(&l.adr, epc, 1, 2, 2, pwd, 0, 0, 0, buf, 12, &e, l.h), 0);
    ASSERT_EQ(l.sim->command("fault delay ms=260 cmd=42").rfind("ok", 0), 0u);
    EXPECT_EQ(GetFhssMode(&l.adr, &mode, l.h), 0x30);
    l.close();
    setenv("NORVEX_TIMEOUT_MS", "300", 1);
}

TEST(Deadlines, TheTimeoutSettingOutsideItsRange)
{
    // Unset, empty, non-numeric, trailing units, blanks inside the number, 0 and negatives all
    // fall back to 1000. 1 is kept, so 1 is the smallest value allowed. Anything above 60000
    // becomes 60000, including values too large for int or 64 bits.
    const struct {
        const char *text;
        int ms;
    } cases[] = {
        {nullptr, 1000},
        {"", 1000},
        {"abc", 1000},
        {"300ms", 1000},
        {"0", 1000},
        {"-5", 1000},
        {"-99999999999999999999", 1000},
        {"1", 1},
        {"300", 300},
        {"60000", 60000},
        {"60001", 60000},
        {"2147483648", 60000},
        {"99999999999999999999", 60000},
        // Blanks on either side are allowed, inside the number they are not.
        {" 300", 300},
        {"300 ", 300},
        {" \t300\n ", 300},
        {"   ", 1000},
        {"3 00", 1000},
        {"300 ms", 1000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(norvex::timeoutFromText(c.text), c.ms) << (c.text ? c.text : "unset");
}

TEST(Deadlines, AHugeTimeoutSettingIsCappedNotOverflowed)
{
    Linked l;
    l.start(Via::Tcp);
    ASSERT_EQ(l.open(), 0);
    // Set after the open, and still a 1200 ms delay is met. So the setting is read per command,
    // not fixed at open. Capped at 60000, every kind of command outlasts the delay.
    setenv("NORVEX_TIMEOUT_MS", "2147483647", 1);
    // Answers later than the default deadline: only a long one, not one that
    // overflowed, waits for them.
    uint8_t buf[NORVEX_INVENTORY_BUF];
    int32_t total = 0, count = 0, mode = 0, e = -1;
    const uint8_t epc[12] = {0xE2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, pwd[4] = {};
    ASSERT_EQ(l.sim->command("fault delay ms=1200 cmd=42").rfind("ok", 0), 0u);
    EXPECT_EQ(GetFhssMode(&l.adr, &mode, l.h), 0);
    ASSERT_EQ(l.sim->command("fault delay ms=1200 cmd=02").rfind("ok", 0), 0u);
    EXPECT_EQ(ReadCard_G2(&l.adr, epc, 1, 2, 2, pwd, 0, 0, 0, buf, 12, &e, l.h), 0);
    ASSERT_EQ(l.sim->command("fault delay ms=1200 cmd=01").rfind("ok", 0), 0u);
    EXPECT_EQ(Inventory_G2(&l.adr, 0, 0, 0, buf, &total, &count, l.h), 0x01);
    setenv("NORVEX_TIMEOUT_MS", "300", 1);
}

TEST(Serial, SeveralPortsAtOnce)
{
    Linked a, b;
    a.start(Via::Pty);
    // Two simulators, the second with seed 9. Setting power on h2 must reach only b, and a keeps
    // power=30. Closing COM1 must leave COM2 working.
    b.start(Via::Pty, {"--seed", "9"});
    setenv("NORVEX_PORTS", ("COM1=" + a.sim->pty() + ";COM2=" + b.sim->pty()).c_str(), 1);
    uint8_t adr = 0xFF;
    int32_t h1 = -1, h2 = -1;
    ASSERT_EQ(OpenComPort(1, &adr, 5, &h1), 0);
    ASSERT_EQ(OpenComPort(2, &adr, 5, &h2), 0);
    ASSERT_EQ(SetPowerDbm(&adr, 12, h2), 0);
    EXPECT_NE(b.sim->command("state").find("power=12"), std::string::npos);
    EXPECT_NE(a.sim->command("state").find("power=30"), std::string::npos) << "COM1 is another reader";
    EXPECT_EQ(CloseSpecComPort(1), 0);
    int32_t mode = -1;
    EXPECT_EQ(GetFhssMode(&adr, &mode, h2), 0) << "COM2 stays open";
    EXPECT_EQ(CloseSpecComPort(2), 0);
}

} // namespace
