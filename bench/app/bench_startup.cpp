// bench_startup [ROUNDS [BASELINE]]: the time from process start to the first
// painted frame of orvane-config's main window, the processor time the whole
// process took to get there, and its peak memory, with and without
// --all-pages, beside two baselines run in turn in the same run: a bare Qt
// program showing one empty QMainWindow, and a bare QMainWindow holding the
// same widgets. BASELINE, another build's bench_startup_tool (an earlier
// commit's), runs in turn with them. Prints min/median/max of each (goals
// for the tool: at most 0.5 s and 80 MB; processor time at most 1.2x the
// same-widgets window and 3x the empty one). Without a display it runs them
// on Qt's offscreen platform;
// under xvfb-run they paint on the virtual X display.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char **environ;

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct Sample {
    double seconds = 0; // spawn to first painted frame
    double cpu = 0;     // the child's user and system time, in seconds
    double peakMB = 0;  // the child's peak resident memory
};

// Runs `path` once; false when it did not report a frame within 20 s.
bool runOnce(const char *path, const char *option, Sample &s)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Qt's platform notes would bury the table.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(path), const_cast<char *>(option), nullptr};
    pid_t pid = 0;
    const long long start = monotonicNs();
    const int spawned = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    pollfd p{out[0], POLLIN, 0};
    char buf[64];
    while (text.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, size_t(n));
    }
    close(out[0]);
    const bool reported = text.find('\n') != std::string::npos;
    if (!reported)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!reported)
        return false;
    s.seconds = double(std::atoll(text.c_str()) - start) / 1e9;
    s.peakMB = double(usage.ru_maxrss) / 1024.0; // kB on Linux
    s.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class F> std::vector<double> field(const std::vector<Sample> &samples, F f)
{
    std::vector<double> v;
    for (const Sample &s : samples)
        v.push_back(f(s));
    return v;
}

void print(const char *name, const std::vector<Sample> &samples)
{
    const auto t = field(samples, [](const Sample &s) { return s.seconds; });
    const auto c = field(samples, [](const Sample &s) { return s.cpu; });
    const auto m = field(samples, [](const Sample &s) { return s.peakMB; });
    const auto [tMin, tMax] = std::minmax_element(t.begin(), t.end());
    const auto [cMin, cMax] = std::minmax_element(c.begin(), c.end());
    std::printf("%-18s first frame %6.3f/%6.3f/%6.3f s   processor %6.3f/%6.3f/%6.3f s   "
                "peak memory median %6.1f MB\n",
                name, *tMin, median(t), *tMax, *cMin, median(c), *cMax, median(m));
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("platform %s, %d rounds, alternating\n", platform ? platform : "(display)", rounds);

    struct Program {
        const char *name, *path, *option;
        std::vector<Sample> samples;
    };
    std::vector<Program> programs = {{"orvane-config", TOOL_PATH, nullptr, {}},
                                     {"  --all-pages", TOOL_PATH, "--all-pages", {}},
                                     {"same widgets, bare", SAME_PATH, nullptr, {}},
                                     {"empty QMainWindow", BARE_PATH, nullptr, {}}};
    if (argc > 2) {
        programs.push_back({"baseline", argv[2], nullptr, {}});
        programs.push_back({"  --all-pages", argv[2], "--all-pages", {}});
    }
    const size_t n = programs.size();
    for (int r = 0; r < rounds; ++r) {
        // Rotate which goes first, so none always meets a warm cache.
        for (size_t i = 0; i < n; ++i) {
            Program &p = programs[(size_t(r) + i) % n];
            Sample s;
            if (!runOnce(p.path, p.option, s)) {
                std::fprintf(stderr, "%s reported no painted frame\n", p.name);
                return 1;
            }
            p.samples.push_back(s);
        }
    }
    std::printf("(min/median/max)\n");
    for (const Program &p : programs)
        print(p.name, p.samples);
    auto medianOf = [&](int i, double Sample::*f) {
        return median(field(programs[i].samples, [f](const Sample &s) { return s.*f; }));
    };
    const double t = medianOf(0, &Sample::seconds), m = medianOf(0, &Sample::peakMB);
    const double cpu = medianOf(0, &Sample::cpu);
    const double toSame = cpu / medianOf(2, &Sample::cpu), toEmpty = cpu / medianOf(3, &Sample::cpu);
    const double wallToSame = t / medianOf(2, &Sample::seconds), wallToEmpty = t / medianOf(3, &Sample::seconds);
    std::printf("processor time: %.2fx the same-widgets window, %.2fx the empty one (first frame %.2fx, %.2fx)\n",
                toSame, toEmpty, wallToSame, wallToEmpty);
    if (n > 4) {
        const double base = medianOf(4, &Sample::cpu);
        std::printf("baseline: processor time %.2fx the same-widgets window, %.2fx the empty one; "
                    "this build %.2fx the baseline\n",
                    base / medianOf(2, &Sample::cpu), base / medianOf(3, &Sample::cpu), cpu / base);
    }
    std::printf("goals (0.5 s, 80 MB, 1.2x same widgets, 3x empty): start-up %s, memory %s, %s, %s\n",
                t <= 0.5 ? "met" : "missed", m <= 80 ? "met" : "missed", toSame <= 1.2 ? "met" : "missed",
                toEmpty <= 3 ? "met" : "missed");
    return 0;
}
