// bench_cli_encode [TAGS] [REPEATS] [--pace]
//
// Commissioning TAGS (default 100) tags through `orvane encode` against a
// bare loop of the same library calls, side by side in the same run,
// alternately REPEATS (default 7) times, each against a fresh simulated
// reader on 127.0.0.1 whose field is a conveyor (the scenario's conveyor=1):
// one tag in the field, which moves on at the first inventory after its EPC
// was written, and the next comes in. The tags share one EPC and differ in
// their TIDs. Per tag both make the same calls: the inventory with TID, the
// inventory of EPCs, Write EPC, the EPC read back, the TID read back.
//
// Prints the medians of the bare loop, of orvane's loop (its summary's time,
// from the open link to the last tag) and of orvane's whole run (process start
// to exit), and the ratio of the loops, min, median and max (goal: at most
// 1.05). orvane's journal is written to JOURNAL_DIR (default /tmp), synced
// twice a tag as always. All of it keeps to one processor (one_processor.h).
// --pace runs the simulator at its serial line rate (57600 bit/s), so a call
// takes as long as on a reader behind that line; without it the simulator
// answers at once and the ratio shows orvane's own cost per tag (the journal's
// two syncs, the records), which a reader's time hides.
#include "Zerbolt_DLL_Head.h"
#include "one_processor.h"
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
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = BenchClock;

std::string scenario(const std::string &dir, int tags)
{
    const std::string path = dir + "/conveyor.txt";
    std::ofstream f(path);
    f << "reader conveyor=1\n";
    char tid[32];
    for (int i = 0; i < tags; ++i) {
        std::snprintf(tid, sizeof tid, "E28011002000000000%06X", i);
        f << "gen2 epc=111111111111111111111111 tid=" << tid << " width=1000 peak=1 infield=" << (i == 0) << "\n";
    }
    return path;
}

// The SGTIN-96 of 0614141.812345, filter 3, serial `n` (below 2^32).
void sgtin(uint32_t n, uint8_t *epc)
{
    static const uint8_t head[8] = {0x30, 0x74, 0x25, 0x7B, 0xF7, 0x19, 0x4E, 0x40};
    std::memcpy(epc, head, 8);
    for (int i = 0; i < 4; ++i)
        epc[8 + i] = uint8_t(n >> (24 - 8 * i));
}

// The same library calls as orvane encode makes for each tag, without the
// journal, the records or any check beyond "one tag answered".
double bareLoop(int port, int tags)
{
    uint8_t address = 0xFF;
    int32_t handle = -1;
    if (OpenNetPort(port, "127.0.0.1", &address, &handle) != 0)
        throw std::runtime_error("no link to the simulator");
    std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
    uint8_t password[4] = {0, 0, 0, 0}, data[NORVEX_DATA_BUF], epc[12];
    const auto start = Clock::now();
    for (int done = 0; done < tags;) {
        int32_t total = 0, count = 0, error = 0;
        Inventory_G2(&address, 0, 6, 1, reply.data(), &total, &count, handle);
        if (count != 1)
            continue;
        Inventory_G2(&address, 0, 0, 0, reply.data(), &total, &count, handle);
        if (count != 1)
            continue;
        sgtin(uint32_t(1000 + done), epc);
        if (WriteEPC_G2(&address, password, epc, 12, &error, handle) != 0)
            throw std::runtime_error("Write EPC failed");
        ReadCard_G2(&address, epc, 1, 2, 6, password, 0, 0, 0, data, 12, &error, handle);
        ReadCard_G2(&address, epc, 2, 0, 6, password, 0, 0, 0, data, 12, &error, handle);
        ++done;
    }
    const double t = ms(Clock::now() - start);
    CloseNetPort(handle);
    return t;
}

// orvane with its standard output to /dev/null and its standard error kept.
int runOrvane(std::vector<std::string> args, std::string &err)
{
    int pipeErr[2];
    if (pipe(pipeErr) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, pipeErr[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipeErr[0]);
    posix_spawn_file_actions_addclose(&fa, pipeErr[1]);
    args.insert(args.begin(), ORVANE_PATH);
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, ORVANE_PATH, &fa, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("spawn orvane");
    posix_spawn_file_actions_destroy(&fa);
    close(pipeErr[1]);
    char buf[4096];
    for (ssize_t n; (n = read(pipeErr[0], buf, sizeof buf)) > 0;)
        err.append(buf, size_t(n));
    close(pipeErr[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char **argv)
{
    const int tags = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const bool pace = argc > 3 && std::string(argv[3]) == "--pace";
    const char *journalDir = std::getenv("JOURNAL_DIR") ? std::getenv("JOURNAL_DIR") : "/tmp";
    const int cpu = pinToOneProcessor(); // with the simulators and orvane: see one_processor.h
    char dirName[] = "/tmp/bench-encode-XXXXXX";
    const std::string dir = mkdtemp(dirName);
    const std::string field = scenario(dir, tags);
    const std::regex summary(R"((\d+) tags? encoded, 0 failures in ([0-9.]+) s)");
    std::vector<double> bare, loop, whole, ratio;
    for (int r = 0; r < repeats; ++r) {
        // Alternate which side goes first, so neither always meets a warm machine.
        double b = 0, o = 0, w = 0;
        for (int side = 0; side < 2; ++side) {
            std::vector<std::string> simArgs = {"--tcp", "127.0.0.1:0", "--scenario", field};
            if (pace)
                simArgs.push_back("--pace");
            SimProcess sim(simArgs);
            if ((side == 0) == (r % 2 == 0)) {
                b = bareLoop(sim.port(), tags);
                continue;
            }
            const std::string journal =
                std::string(journalDir) + "/bench-encode-" + std::to_string(getpid()) + ".jsonl";
            std::remove(journal.c_str());
            std::string err;
            const auto start = Clock::now();
            const int status =
                runOrvane({"encode", "--tcp", "127.0.0.1:" + std::to_string(sim.port()), "--company-prefix", "0614141",
                           "--item-reference", "812345", "--first-serial", "1000", "--count", std::to_string(tags),
                           "--journal", journal, "--format", "csv", "--quiet"},
                          err);
            w = ms(Clock::now() - start);
            std::remove(journal.c_str());
            std::smatch m;
            if (status != 0 || !std::regex_search(err, m, summary) || std::stoi(m[1]) != tags) {
                std::fprintf(stderr, "orvane encode (status %d) said: %s\n", status, err.c_str());
                return 1;
            }
            o = std::stod(m[2]) * 1000;
        }
        bare.push_back(b);
        loop.push_back(o);
        whole.push_back(w);
        ratio.push_back(o / b);
        std::printf("run %d: bare %.1f ms, orvane loop %.1f ms (%.3fx), whole %.1f ms\n", r + 1, b, o, o / b, w);
    }
    std::sort(ratio.begin(), ratio.end());
    std::printf("on processor %d, simulator %s: %d tags, journal in %s, medians of %d: bare loop %.1f ms, orvane "
                "encode loop %.1f ms, whole run "
                "%.1f ms\nratio orvane/bare: min %.3f, median %.3f, max %.3f (goal: at most 1.05)\n",
                cpu, pace ? "at 57600 bit/s" : "unpaced", tags, journalDir, repeats, median(bare), median(loop),
                median(whole), ratio.front(), ratio[ratio.size() / 2], ratio.back());
    std::remove(field.c_str());
    rmdir(dir.c_str());
    return 0;
}
