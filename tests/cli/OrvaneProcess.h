// Runs orvane as a child process with its standard output and error in
// pipes, and keeps what it writes. ORVANE_PATH names the program.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct Outcome {
    int status = -1; // exit status, or 128 + signal
    std::string out, err;
};

class OrvaneProcess {
public:
    // `child` runs in the child before the program starts: to give it other
    // standard streams, signal dispositions or another user.
    explicit OrvaneProcess(std::vector<std::string> args, const std::function<void()> &child = {})
    {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {out[0], out[1], err[0], err[1]})
                close(fd);
            if (child)
                child();
            std::vector<char *> argv;
            std::string exe = ORVANE_PATH;
            argv.push_back(exe.data());
            for (auto &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        fds_[0] = out[0];
        fds_[1] = err[0];
    }
    ~OrvaneProcess()
    {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : fds_)
            if (fd >= 0)
                close(fd);
    }
    OrvaneProcess(const OrvaneProcess &) = delete;
    OrvaneProcess &operator=(const OrvaneProcess &) = delete;

    // Reads until standard output holds `text`; false when the program ended
    // or said nothing of the kind for 20 s.
    bool waitForOutput(const std::string &text) { return waitFor(o_.out, text); }
    // The same for standard error.
    bool waitForError(const std::string &text) { return waitFor(o_.err, text); }

    void interrupt(int signal = SIGINT) { kill(pid_, signal); }
    // Stops reading standard output, as `| head -1` does after its line.
    void closeOutput()
    {
        close(fds_[0]);
        fds_[0] = -1;
    }

    // Everything it writes until it ends, and how it ended. A program that
    // runs for more than 60 s is killed (and reads as 128 + 9).
    Outcome finish()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (readSome(end)) {
        }
        if (fds_[0] >= 0 || fds_[1] >= 0)
            kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        o_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return o_;
    }

private:
    bool waitFor(const std::string &stream, const std::string &text)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (stream.find(text) == std::string::npos)
            if (!readSome(end))
                return false;
        return true;
    }
    bool readSome(std::chrono::steady_clock::time_point end)
    {
        std::vector<pollfd> p;
        for (int fd : fds_)
            if (fd >= 0)
                p.push_back({fd, POLLIN, 0});
        if (p.empty())
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(p.data(), p.size(), int(left.count())) <= 0)
            return false;
        for (const pollfd &x : p) {
            if (!(x.revents & (POLLIN | POLLHUP)))
                continue;
            char buf[4096];
            const ssize_t n = read(x.fd, buf, sizeof buf);
            const int which = x.fd == fds_[0] ? 0 : 1;
            if (n <= 0) {
                close(fds_[which]);
                fds_[which] = -1;
            } else {
                (which == 0 ? o_.out : o_.err).append(buf, size_t(n));
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int fds_[2] = {-1, -1};
    Outcome o_;
};

inline Outcome orvane(const std::vector<std::string> &args) { return OrvaneProcess(args).finish(); }
