// bench_norvex [CALLS] [ROUNDS]
//
// Round trip of a library call against the simulator next to a bare echo of
// the same request over the same transport, in the same run: TCP loopback,
// a pseudo-terminal, and a pseudo-terminal paced at 57600 bit/s (against the
// time the bytes take on the line). Each of ROUNDS (default 5) rounds times
// CALLS (default 2000; a quarter paced) calls of each, alternately; a row
// gives the medians over all rounds and the ratio's min, median and max over
// the rounds, and the goal holds when the median ratio meets it. The bench
// and its simulators keep to one processor.
#include "Zerbolt_DLL_Head.h"
#include "frame.h"
#include "one_processor.h"
#include "sim_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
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
            std::fprintf(stderr, "bench_norvex: a round trip failed after %.1f ms\n",
                         std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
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
    std::vector<double> call, base; // per round: medians, us
    const char *baseName;
    double goal;
};

// Over the rounds: the median of a row's medians, and the ratios.
double midOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int cpu = pinToOneProcessor();
    const int paced = n / 4 > 50 ? n / 4 : 50;
    // GetFhssMode: 7 bytes out, 9 back.
    const norvex::Bytes request = norvex::encode(0xFF, 0x42, nullptr, 0);
    const double answerBytes = 9;
    std::vector<Row> rows;
    uint8_t adr = 0xFF;
    int32_t h = -1, mode = 0;
    auto call = [&] {
        const int32_t r = GetFhssMode(&adr, &mode, h);
        if (r != 0)
            std::fprintf(stderr, "bench_norvex: GetFhssMode gave 0x%02X\n", unsigned(r));
        return r == 0;
    };
    auto timeRounds = [&](Row &row, int calls, int fd) {
        for (int r = 0; r < rounds; ++r) {
            const auto [c, e] = medianUs(calls, call, [&] { return echo(fd, request); });
            row.call.push_back(c);
            row.base.push_back(e);
        }
    };

    {
        SimProcess sim({"--tcp", "127.0.0.1:0"}), echoSim({"--tcp", "127.0.0.1:0", "--echo"});
        if (OpenNetPort(sim.port(), "127.0.0.1", &adr, &h) != 0)
            return 1;
        const int fd = tcpConnect(echoSim.port());
        rows.push_back({"TCP loopback", {}, {}, "bare echo", 1.1});
        timeRounds(rows.back(), n, fd);
        close(fd);
        CloseNetPort(h);
    }
    {
        SimProcess sim({"--pty"}), echoSim({"--pty", "--echo"});
        setenv("NORVEX_PORTS", ("COM1=" + sim.pty()).c_str(), 1);
        if (OpenComPort(1, &adr, 5, &h) != 0)
            return 1;
        const int fd = ptyOpen(echoSim.pty());
        rows.push_back({"pty", {}, {}, "bare echo", 1.5});
        timeRounds(rows.back(), n, fd);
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
        const double echoLine = request.size() * 2 * 10.0 / 57600 * 1e6;
        Row timed{"", {}, {}, "", 0};
        timeRounds(timed, paced, fd);
        rows.push_back({"pty paced 57600", timed.call, std::vector<double>(timed.call.size(), line), "line time", 1.1});
        rows.push_back(
            {"pty paced 57600 (echo)", timed.base, std::vector<double>(timed.base.size(), echoLine), "line time", 1.1});
        close(fd);
        CloseSpecComPort(1);
    }

    std::printf("%-24s %10s %12s %-10s %23s %6s\n", "transport", "call us", "baseline us", "baseline",
                "ratio min / median / max", "goal");
    bool met = true;
    for (const Row &r : rows) {
        std::vector<double> ratios;
        for (size_t i = 0; i < r.call.size(); ++i)
            ratios.push_back(r.call[i] / r.base[i]);
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        const double ratio = midOf(ratios);
        met = met && ratio <= r.goal;
        std::printf("%-24s %10.1f %12.1f %-10s %7.3f / %5.3f / %5.3f %6.2f%s\n", r.name, midOf(r.call), midOf(r.base),
                    r.baseName, *lo, ratio, *hi, r.goal, ratio <= r.goal ? "  met" : "  (missed)");
    }
    std::printf("%d rounds of %d calls (%d paced), on processor %d%s\n", rounds, n, paced, cpu,
                cpu < 0 ? " (not pinned)" : "");
    return met ? 0 : 3;
}
