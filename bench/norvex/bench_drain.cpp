// Draining a backlog: a loopback peer answers a first request and then sends
// 256 KB, 1 MB or 4 MB of reports or of noise (A5 00 20 repeated: every third
// byte opens a frame that claims 8192 bytes). Timed: a request queued behind
// the backlog, and ReadActiveModeData calls until the report sent after the
// backlog comes out. A bare read of the same bytes is the baseline. The time
// of the same run with no backlog (connection, first request, thread wake-ups)
// is printed as the fixed cost and taken off, so what is divided by the size
// is the time the backlog itself costs. Prints that time per MB for each size
// side by side, as wall time and as CPU time of the calling thread (the
// library's own work, without the peer's or other processes' share of the
// CPU); the goal is that it stays within 1.5x across sizes (linear). Each
// figure is the best of N runs: the machine is shared.
#include "Zerbolt_DLL_Head.h"
#include "frame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using norvex::Bytes;

constexpr uint8_t kPrime = 0x3D; // SetRelay: its answer is followed by the backlog
constexpr double kLimitS = 120;  // a row slower than this is reported as such

Bytes report(uint8_t fill)
{
    Bytes p{0x00, 0x00, 12};
    p.resize(p.size() + 12, fill);
    return norvex::encode(0x00, 0xE0, p.data(), p.size());
}

Bytes backlog(bool noise, size_t size)
{
    Bytes b;
    b.reserve(size + 32);
    if (noise) {
        // Zeros at the end let the last false starts run out, so the frame
        // after the noise is found without waiting for a silence.
        const size_t pad = 8200;
        while (b.size() + pad < size)
            b.insert(b.end(), {0xA5, 0x00, 0x20});
        b.resize(size, 0x00);
    } else {
        const Bytes r = report(0x11);
        while (b.size() + r.size() <= size)
            b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

class Peer {
public:
    explicit Peer(const Bytes &content) : content_(content), marker_(report(0xEE))
    {
        lfd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(lfd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(lfd_, 1) != 0)
            std::exit(1);
        socklen_t len = sizeof a;
        getsockname(lfd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~Peer()
    {
        thread_.join();
        close(lfd_);
    }
    int port() const { return port_; }
    const Bytes &marker() const { return marker_; }

private:
    static bool send(int fd, const Bytes &b)
    {
        size_t done = 0;
        while (done < b.size()) {
            const ssize_t n = ::send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    void serve()
    {
        const int fd = accept(lfd_, nullptr, nullptr);
        norvex::FrameReader rx;
        uint8_t buf[4096];
        for (;;) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            rx.feed(buf, static_cast<size_t>(n));
            norvex::Frame f;
            while (rx.next(f)) {
                const uint8_t ok[2] = {0x00, 0x00};
                const Bytes ans = norvex::encode(0x00, f.cmd, ok, f.cmd == 0x42 ? 2 : 1);
                if (!send(fd, ans))
                    break;
                if (f.cmd == kPrime && !(send(fd, content_) && send(fd, marker_)))
                    break;
            }
        }
        close(fd);
    }
    const Bytes &content_;
    Bytes marker_;
    int lfd_ = -1, port_ = 0;
    std::thread thread_;
};

struct Timing {
    double wall = -1, cpu = 0; // seconds; wall < 0: the run failed
};

double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Timing bareRead(const Bytes &content)
{
    Peer peer(content);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(peer.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
        std::exit(1);
    const Bytes prime = norvex::encode(0xFF, kPrime, Bytes{0}.data(), 1);
    const size_t want = 8 + content.size() + peer.marker().size();
    const auto t0 = Clock::now();
    const double c0 = threadCpu();
    if (write(fd, prime.data(), prime.size()) != static_cast<ssize_t>(prime.size()))
        std::exit(1);
    std::vector<uint8_t> buf(1 << 16);
    size_t got = 0;
    while (got < want) {
        const ssize_t n = read(fd, buf.data(), buf.size());
        if (n <= 0)
            std::exit(1);
        got += static_cast<size_t>(n);
    }
    const Timing t{std::chrono::duration<double>(Clock::now() - t0).count(), threadCpu() - c0};
    close(fd);
    return t;
}

Timing libraryRun(const Bytes &content, bool viaActive)
{
    Peer peer(content);
    uint8_t adr = 0xFF;
    int32_t h = -1;
    if (OpenNetPort(peer.port(), "127.0.0.1", &adr, &h) != 0)
        std::exit(1);
    std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF);
    const Bytes &m = peer.marker();
    const auto t0 = Clock::now();
    const double c0 = threadCpu();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    double s = -1;
    if (SetRelay(&adr, 0, h) != 0) {
        std::fprintf(stderr, "bench_drain: the first request failed\n");
        std::exit(1);
    }
    if (!viaActive) {
        int32_t mode = -1;
        const int32_t r = GetFhssMode(&adr, &mode, h);
        s = elapsed();
        if (r != 0) {
            std::fprintf(stderr, "bench_drain: the request behind the backlog gave %02X\n", r);
            s = -1;
        }
    } else {
        while (elapsed() < kLimitS) {
            int32_t len = 0;
            if (ReadActiveModeData(buf.data(), &len, h) != 0)
                break;
            if (static_cast<size_t>(len) >= m.size()
                && std::memcmp(buf.data() + len - m.size(), m.data(), m.size()) == 0) {
                s = elapsed();
                break;
            }
        }
    }
    const double cpu = threadCpu() - c0;
    CloseNetPort(h);
    return {s, cpu};
}

double best(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

} // namespace
int main(int argc, char **argv)
{
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // The library and the peer share one CPU (threads inherit it): the peer
    // fills the line while the library is not reading, on a loaded machine too.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);
    // Long enough that no row is cut by a deadline: what is timed is the work.
    setenv("NORVEX_TIMEOUT_MS", "60000", 1);
    const size_t sizes[] = {256u << 10, 1u << 20, 4u << 20};
    struct Row {
        const char *name;
        bool noise;
        std::function<Timing(const Bytes &)> run;
    };
    const Row rows[] = {
        {"bare read of reports (baseline)", false, bareRead},
        {"bare read of noise (baseline)", true, bareRead},
        {"request behind reports", false, [](const Bytes &c) { return libraryRun(c, false); }},
        {"request behind noise", true, [](const Bytes &c) { return libraryRun(c, false); }},
        {"ReadActiveModeData: reports", false, [](const Bytes &c) { return libraryRun(c, true); }},
        {"ReadActiveModeData: noise", true, [](const Bytes &c) { return libraryRun(c, true); }},
    };
    // Per row: fixed cost, then ms per MB for each size; wall and CPU.
    struct Result {
        bool failed = false;
        double fixed[2] = {};
        std::vector<double> perMb[2];
    };
    std::vector<Result> results;
    for (const Row &row : rows) {
        Result res;
        for (size_t size : {size_t{0}, sizes[0], sizes[1], sizes[2]}) {
            const Bytes content = backlog(row.noise, size);
            std::vector<double> t[2];
            for (int i = 0; i < reps && !res.failed; ++i) {
                const Timing r = row.run(content);
                res.failed = r.wall < 0;
                t[0].push_back(r.wall);
                t[1].push_back(r.cpu);
            }
            if (res.failed)
                break;
            for (int k = 0; k < 2; ++k) {
                if (size == 0)
                    res.fixed[k] = best(t[k]);
                else
                    res.perMb[k].push_back(std::max(0.0, best(t[k]) - res.fixed[k]) * 1000
                                           / (static_cast<double>(size) / (1 << 20)));
            }
        }
        results.push_back(res);
    }
    bool met = true;
    for (int k = 0; k < 2; ++k) {
        std::printf("%-34s %9s %10s %10s %10s %8s %5s\n",
                    k == 0 ? "wall ms per MB of backlog" : "CPU ms per MB (calling thread)", "fixed ms", "256 KB",
                    "1 MB", "4 MB", "max/min", "goal");
        for (size_t i = 0; i < results.size(); ++i) {
            const Result &res = results[i];
            std::printf("%-34s", rows[i].name);
            if (res.failed) {
                met = false;
                std::printf(" %9s\n", "failed");
                continue;
            }
            std::printf(" %9.2f", res.fixed[k] * 1000);
            for (double v : res.perMb[k])
                std::printf(" %10.2f", v);
            const auto [lo, hi] = std::minmax_element(res.perMb[k].begin(), res.perMb[k].end());
            if (*lo <= 0) { // lost in the fixed cost: too small to compare
                std::printf(" %8s %5s\n", "-", i < 2 ? "-" : "1.5");
                met = met && i < 2;
                continue;
            }
            const double ratio = *hi / *lo;
            met = met && (ratio <= 1.5 || i < 2); // the baselines have no goal
            std::printf(" %7.2fx %5s%s\n", ratio, i < 2 ? "-" : "1.5", i < 2 || ratio <= 1.5 ? "" : "  (missed)");
        }
        std::printf("\n");
    }
    std::printf("best of %d runs per size\n", reps);
    return met ? 0 : 3;
}
