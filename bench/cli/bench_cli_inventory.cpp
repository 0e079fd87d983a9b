// bench_cli_inventory [ROUNDS] [REPEATS] [MEMORY_SECONDS]
//
// Against one simulated reader on 127.0.0.1 with a fixed field of 20 tags:
// 1. ROUNDS (default 20000) inventories as a bare loop of Inventory_G2 calls,
//    and `orvane inventory --rounds ROUNDS --format csv` as a process,
//    alternately REPEATS (default 5) times. Prints the medians: the bare
//    loop, orvane's loop (its summary's time, from the open link to the last
//    round) and orvane's whole run (process start to exit), and the ratio of
//    the loops (goal: at most 1.1).
// 2. `orvane inventory --duration MEMORY_SECONDS` (default 60): its resident
//    memory sampled every second (goal: flat once the field is listed).
#include "Zerbolt_DLL_Head.h"
#include "proc_stats.h"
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

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
        args.insert(args.begin(), ORVANE_PATH);
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, ORVANE_PATH, &fa, nullptr, argv.data(), environ) != 0)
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

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int memorySeconds = argc > 3 ? std::max(2, std::atoi(argv[3])) : 60;

    SimProcess sim({"--tcp", "127.0.0.1:0", "--scenario", BENCH_FIELD});
    const std::string tcp = "127.0.0.1:" + std::to_string(sim.port());
    uint8_t address = 0xFF;
    int32_t handle = -1;
    if (OpenNetPort(sim.port(), "127.0.0.1", &address, &handle) != 0) {
        std::fprintf(stderr, "no link to the simulator\n");
        return 1;
    }

    const std::regex summary(R"((\d+) tags, (\d+) sightings in ([0-9.]+) s)");
    std::vector<double> bare, loop, whole;
    for (int r = 0; r < repeats; ++r) {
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
        std::printf("round %d: bare %.1f ms, orvane loop %.1f ms, orvane whole run %.1f ms (%s tags, %s sightings)\n",
                    r + 1, bare.back(), loop.back(), whole.back(), m[1].str().c_str(), m[2].str().c_str());
    }
    CloseNetPort(handle);
    const double b = median(bare), l = median(loop), w = median(whole);
    std::printf("\n%d inventories of 20 tags, medians of %d:\n", rounds, repeats);
    std::printf("  bare Inventory_G2 loop   %8.1f ms  %7.1f inventories/s\n", b, rounds * 1000 / b);
    std::printf("  orvane inventory loop    %8.1f ms  %7.1f inventories/s  ratio %.3f (goal <= 1.1)\n", l,
                rounds * 1000 / l, l / b);
    std::printf("  orvane whole process     %8.1f ms  ratio %.3f\n", w, w / b);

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
    return 0;
}
