// bench_startup [ROUNDS]: the time from process start to the first painted
// frame of orvane-config's main window, and the program's peak memory, with
// and without --all-pages, beside a bare Qt program showing one empty
// QMainWindow, run in turn in the same run. Prints median and best of each (goals for the tool: at most
// 0.5 s and 80 MB). Without a display it runs them on Qt's offscreen platform;
// under xvfb-run they paint on the virtual X display.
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
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void print(const char *name, const std::vector<Sample> &samples)
{
    std::vector<double> t, m;
    for (const Sample &s : samples) {
        t.push_back(s.seconds);
        m.push_back(s.peakMB);
    }
    std::printf("%-16s start-up median %6.3f s  best %6.3f s   peak memory median %6.1f MB  best %6.1f MB\n", name,
                median(t), *std::min_element(t.begin(), t.end()), median(m), *std::min_element(m.begin(), m.end()));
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
    Program programs[] = {{"orvane-config", TOOL_PATH, nullptr, {}},
                          {"  --all-pages", TOOL_PATH, "--all-pages", {}},
                          {"bare QMainWindow", BARE_PATH, nullptr, {}}};
    for (int r = 0; r < rounds; ++r) {
        // Rotate which goes first, so none always meets a warm cache.
        for (int i = 0; i < 3; ++i) {
            Program &p = programs[(r + i) % 3];
            Sample s;
            if (!runOnce(p.path, p.option, s)) {
                std::fprintf(stderr, "%s reported no painted frame\n", p.name);
                return 1;
            }
            p.samples.push_back(s);
        }
    }
    for (const Program &p : programs)
        print(p.name, p.samples);
    const std::vector<Sample> &tool = programs[0].samples;
    const double t = median([&] {
        std::vector<double> v;
        for (const Sample &s : tool)
            v.push_back(s.seconds);
        return v;
    }());
    const double m = median([&] {
        std::vector<double> v;
        for (const Sample &s : tool)
            v.push_back(s.peakMB);
        return v;
    }());
    std::printf("goals (0.5 s, 80 MB): start-up %s, memory %s\n", t <= 0.5 ? "met" : "missed",
                m <= 80 ? "met" : "missed");
    return 0;
}
