// Round trip of a library call against the simulator next to a bare echo of
// the same request over the same transport, in the same run: TCP loopback,
// a pseudo-terminal, and a pseudo-terminal paced at 57600 bit/s (against the
// time the bytes take on the line). Prints medians.
#include "Zerbolt_DLL_Head.h"
#include "frame.h"
#include "sim_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> &t)
{
    std::nth_element(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2), t.end());
    return t[t.size() / 2];
}

// Times a and b in turns, so load from the rest of the machine falls on both.
std::pair<double, double> medianUs(int n, const std::function<bool()> &a, const std::function<bool()> &b)
{
    std::vector<double> ta, tb;
    auto once = [](const std::function<bool()> &f, std::vector<double> *out) {
        const auto t0 = Clock::now();
        if (!f()) {
            std::fprintf(stderr, "bench_norvex: a round trip failed\n");
            std::exit(1);
        }
        if (out)
            out->push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    };
    for (int i = 0; i < n + n / 10; ++i) {
        const bool warm = i >= n / 10;
        once(a, warm ? &ta : nullptr);
        once(b, warm ? &tb : nullptr);
    }
    return {median(ta), median(tb)};
}

int tcpConnect(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
        std::exit(1);
    return fd;
}

int ptyOpen(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B57600);
    cfsetospeed(&t, B57600);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// Writes the bytes and reads as many back.
bool echo(int fd, const norvex::Bytes &out)
{
    if (write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
        return false;
    uint8_t buf[256];
    size_t got = 0;
    while (got < out.size()) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            return false;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

struct Row {
    const char *name;
    double call, base;
    const char *baseName;
    double goal;
};

}  // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    // One CPU for the bench and its simulators (they inherit it): round trips
    // are then context switches, not cross-CPU wake-ups that vary run to run.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);
    const int paced = n / 4 > 50 ? n / 4 : 50;
    // GetFhssMode: 7 bytes out, 9 back.
    const norvex::Bytes request = norvex::encode(0xFF, 0x42, nullptr, 0);
    const double answerBytes = 9;
    std::vector<Row> rows;
    uint8_t adr = 0xFF;
    int32_t h = -1, mode = 0;
    auto call = [&] { return GetFhssMode(&adr, &mode, h) == 0; };

    {
        SimProcess sim({"--tcp", "127.0.0.1:0"}), echoSim({"--tcp", "127.0.0.1:0", "--echo"});
        if (OpenNetPort(sim.port(), "127.0.0.1", &adr, &h) != 0)
            return 1;
        const int fd = tcpConnect(echoSim.port());
        const auto [c, e] = medianUs(n, call, [&] { return echo(fd, request); });
        rows.push_back({"TCP loopback", c, e, "bare echo", 1.5});
        close(fd);
        CloseNetPort(h);
    }
    {
        SimProcess sim({"--pty"}), echoSim({"--pty", "--echo"});
        setenv("NORVEX_PORTS", ("COM1=" + sim.pty()).c_str(), 1);
        if (OpenComPort(1, &adr, 5, &h) != 0)
            return 1;
        const int fd = ptyOpen(echoSim.pty());
        const auto [c, e] = medianUs(n, call, [&] { return echo(fd, request); });
        rows.push_back({"pty", c, e, "bare echo", 1.5});
        close(fd);
        CloseSpecComPort(1);
    }
    {
        SimProcess sim({"--pty", "--pace"}), echoSim({"--pty", "--pace", "--echo"});
        setenv("NORVEX_PORTS", ("COM1=" + sim.pty()).c_str(), 1);
        if (OpenComPort(1, &adr, 5, &h) != 0)
            return 1;
        const int fd = ptyOpen(echoSim.pty());
        const double line = (request.size() + answerBytes) * 10.0 / 57600 * 1e6;
        const auto [c, e] = medianUs(paced, call, [&] { return echo(fd, request); });
        rows.push_back({"pty paced 57600", c, line, "line time", 1.1});
        rows.push_back({"pty paced 57600 (echo)", e, request.size() * 2 * 10.0 / 57600 * 1e6, "line time", 1.1});
        close(fd);
        CloseSpecComPort(1);
    }

    std::printf("%-24s %12s %12s %-10s %7s %6s\n", "transport", "call us", "baseline us", "baseline", "ratio", "goal");
    bool met = true;
    for (const Row &r : rows) {
        const double ratio = r.call / r.base;
        met = met && ratio <= r.goal;
        std::printf("%-24s %12.1f %12.1f %-10s %7.3f %6.2f%s\n", r.name, r.call, r.base, r.baseName, ratio, r.goal,
                    ratio <= r.goal ? "" : "  (missed)");
    }
    std::printf("medians of %d calls (%d paced)\n", n, paced);
    return met ? 0 : 3;
}
