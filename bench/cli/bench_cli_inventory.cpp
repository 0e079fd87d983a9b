// bench_cli_inventory [ROUNDS] [REPEATS] [MEMORY_SECONDS]
//
// Against one simulated reader on 127.0.0.1 with a fixed field of 20 tags,
// the bench, the simulator and orvane kept to one processor:
// 1. ROUNDS (default 5000) inventories as a bare loop of Inventory_G2 calls,
//    and `orvane inventory --rounds ROUNDS --format csv` as a process, side
//    by side REPEATS (default 15) times, each time in the other order. For
//    the bare loop, orvane's loop (its summary's time, from the open link to
//    the last round) and orvane's whole run (process start to exit): the
//    medians, and the ratio to the bare loop of the same repeat as min,
//    median and max (goal for the loops: a median of at most 1.05).
// 2. `orvane inventory --duration MEMORY_SECONDS` (default 60): its resident
//    memory sampled every second (goal: flat once the field is listed).
// BENCH_ORVANE names another orvane to time in place of the one built here.
#include "Zerbolt_DLL_Head.h"
#include "one_processor.h"
#include "proc_stats.h"
#include "side_by_side.h"
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = BenchClock;

double bareLoop(int32_t handle, int rounds)
{
    uint8_t address = 0xFF;
    std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        int32_t total = 0, count = 0;
        Inventory_G2(&address, 0, 0, 0, reply.data(), &total, &count, handle);
    }
    return ms(Clock::now() - start);
}

const char *orvanePath()
{
    const char *other = std::getenv("BENCH_ORVANE");
    return other && *other ? other : ORVANE_PATH;
}

// orvane with its standard output to /dev/null and its standard error kept.
class Orvane {
public:
    explicit Orvane(std::vector<std::string> args)
    {
        int err[2];
        if (pipe(err) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        posix_spawn_file_actions_addclose(&fa, err[0]);
        posix_spawn_file_actions_addclose(&fa, err[1]);
        args.insert(args.begin(), orvanePath());
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("spawn orvane");
        posix_spawn_file_actions_destroy(&fa);
        close(err[1]);
        err_ = err[0];
    }
    ~Orvane()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(err_);
    }
    pid_t pid() const { return pid_; }

    // Reads standard error for up to `ms`; false once it has closed.
    bool drain(int ms)
    {
        pollfd p{err_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return true;
        char buf[4096];
        const ssize_t n = read(err_, buf, sizeof buf);
        if (n <= 0)
            return false;
        text_.append(buf, size_t(n));
        return true;
    }
    // Waits for the end; its exit status.
    int finish()
    {
        while (drain(1000)) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string &err() const { return text_; }

private:
    pid_t pid_ = -1;
    int err_ = -1;
    std::string text_;
};

// "min / median / max" of a ratio over the repeats.
std::string spread(std::vector<double> r)
{
    std::sort(r.begin(), r.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.3f / %.3f / %.3f", r.front(), r[r.size() / 2], r.back());
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const int memorySeconds = argc > 3 ? std::max(2, std::atoi(argv[3])) : 60;
    const double goal = 1.05;
    const int cpu = pinToOneProcessor();

    SimProcess sim({"--tcp", "127.0.0.1:0", "--scenario", BENCH_FIELD});
    const std::string tcp = "127.0.0.1:" + std::to_string(sim.port());
    uint8_t address = 0xFF;
    int32_t handle = -1;
    if (OpenNetPort(sim.port(), "127.0.0.1", &address, &handle) != 0) {
        std::fprintf(stderr, "no link to the simulator\n");
        return 1;
    }

    const std::regex summary(R"((\d+) tags, (\d+) sightings in ([0-9.]+) s)");
    std::vector<double> bare, loop, whole, loopRatio, wholeRatio;
    for (int r = 0; r < repeats; ++r) {
        // Every other repeat runs orvane first, so a change of load in
        // between falls on each side alike.
        const bool bareFirst = r % 2 == 0;
        if (bareFirst)
            bare.push_back(bareLoop(handle, rounds));
        const auto start = Clock::now();
        Orvane o({"inventory", "--tcp", tcp, "--rounds", std::to_string(rounds), "--format", "csv", "--quiet"});
        const int status = o.finish();
        whole.push_back(ms(Clock::now() - start));
        std::smatch m;
        if (status != 0 || !std::regex_search(o.err(), m, summary)) {
            std::fprintf(stderr, "orvane inventory failed (%d): %s\n", status, o.err().c_str());
            return 1;
        }
        loop.push_back(std::stod(m[3]) * 1000);
        if (!bareFirst)
            bare.push_back(bareLoop(handle, rounds));
        loopRatio.push_back(loop.back() / bare.back());
        wholeRatio.push_back(whole.back() / bare.back());
        std::printf("repeat %2d: bare %.1f ms, orvane loop %.1f ms (%.3f), orvane whole run %.1f ms (%s tags, %s "
                    "sightings)\n",
                    r + 1, bare.back(), loop.back(), loopRatio.back(), whole.back(), m[1].str().c_str(),
                    m[2].str().c_str());
    }
    CloseNetPort(handle);
    const double b = median(bare), l = median(loop), w = median(whole);
    const double ratio = median(loopRatio);
    std::printf("\n%d inventories of 20 tags, %d repeats, on processor %d%s:\n", rounds, repeats, cpu,
                cpu < 0 ? " (not pinned)" : "");
    std::printf("  %-24s %8s %12s  %s\n", "", "median", "inventories/s", "ratio min / median / max");
    std::printf("  %-24s %8.1f ms %9.1f\n", "bare Inventory_G2 loop", b, rounds * 1000 / b);
    std::printf("  %-24s %8.1f ms %9.1f  %s  goal %.2f%s\n", "orvane inventory loop", l, rounds * 1000 / l,
                spread(loopRatio).c_str(), goal, ratio <= goal ? "  met" : "  (missed)");
    std::printf("  %-24s %8.1f ms %9s  %s\n", "orvane whole process", w, "", spread(wholeRatio).c_str());

    std::printf("\nmemory of orvane inventory over %d s (VmRSS, KiB):\n", memorySeconds);
    Orvane o({"inventory", "--tcp", tcp, "--duration", std::to_string(memorySeconds), "--format", "csv", "--quiet"});
    std::vector<long> samples;
    auto next = Clock::now() + std::chrono::seconds(1);
    while (o.drain(50)) {
        if (Clock::now() < next)
            continue;
        next += std::chrono::seconds(1);
        const long kib = residentKiB(o.pid());
        if (kib < 0)
            break;
        samples.push_back(kib);
        if (samples.size() <= 3 || samples.size() % 10 == 0)
            std::printf("  %3zu s  %ld\n", samples.size(), kib);
    }
    const int status = o.finish();
    if (status != 0 || samples.size() < 2) {
        std::fprintf(stderr, "orvane inventory failed (%d): %s\n", status, o.err().c_str());
        return 1;
    }
    const auto [lo, hi] = std::minmax_element(samples.begin() + 1, samples.end());
    std::printf("  from 2 s to the end: min %ld, max %ld, last %ld KiB (growth %ld KiB)\n  %s", *lo, *hi,
                samples.back(), samples.back() - samples[1], o.err().c_str());
    return ratio <= goal ? 0 : 3;
}
