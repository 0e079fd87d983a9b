// bench_cli_rates [REPEATS]
//
// The serial rate search: `orvane info --serial PTY` without --baud beside
// the same command with --baud, alternately REPEATS (default 5) times each,
// against a paced simulated reader on a pseudo-terminal at 57600 and at
// 9600 bit/s, and against a pseudo-terminal with no reader behind it.
// Prints the median wall times and their ratio (goal for a reader: at most
// 10).
#include "sim_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One orvane run with its output to /dev/null: wall time in ms and status.
double timed(std::vector<std::string> args, int *status)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), ORVANE_PATH);
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, ORVANE_PATH, &fa, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("spawn orvane");
    posix_spawn_file_actions_destroy(&fa);
    int st = 0;
    waitpid(pid, &st, 0);
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The field with the reader's rate code set.
std::string fieldAt(int code)
{
    std::ifstream in(BENCH_FIELD);
    std::stringstream text;
    text << in.rdbuf();
    const std::string path = "/tmp/bench_cli_rates_" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << std::regex_replace(text.str(), std::regex("baud=[0-9]+"), "baud=" + std::to_string(code));
    return path;
}

void compare(const char *what, const std::string &pty, const std::string &rate, int repeats)
{
    std::vector<double> search, given;
    int searchStatus = -1, givenStatus = -1;
    for (int i = 0; i < repeats; ++i) {
        search.push_back(timed({"info", "--serial", pty}, &searchStatus));
        given.push_back(timed({"info", "--serial", pty, "--baud", rate}, &givenStatus));
    }
    const double s = median(search), g = median(given);
    std::printf("%-24s without --baud %8.1f ms (exit %d)   --baud %-6s %8.1f ms (exit %d)   ratio %5.1f\n", what, s,
                searchStatus, rate.c_str(), g, givenStatus, s / g);
}

} // namespace

int main(int argc, char **argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    unsetenv("NORVEX_TIMEOUT_MS");
    for (const auto &[code, rate] : {std::pair<int, const char *>{5, "57600"}, {0, "9600"}}) {
        const std::string field = fieldAt(code);
        SimProcess sim({"--pty", "--pace", "--scenario", field});
        compare((std::string("reader at ") + rate).c_str(), sim.pty(), rate, repeats);
        unlink(field.c_str());
    }
    // A line nobody answers: a pseudo-terminal whose other end stays silent.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return 1;
    const std::string silent = ptsname(master);
    const int slave = open(silent.c_str(), O_RDWR | O_NOCTTY); // keeps the line up between opens
    compare("no reader", silent, "57600", repeats);
    close(slave);
    close(master);
    return 0;
}
