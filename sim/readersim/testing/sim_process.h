// For tests and benchmarks: starts orvane-readersim as a child with a control
// pipe, waits for its readiness lines, and stops it again (by its own pid,
// never by name). READERSIM_PATH names the executable.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<char *> argv;
            std::string exe = READERSIM_PATH;
            argv.push_back(exe.data());
            args.push_back("--control");
            for (auto &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toSim_ = in[1];
        fromSim_ = out[0];
        bool wantTcp = false, wantPty = false;
        for (auto &a : args) {
            wantTcp = wantTcp || a == "--tcp";
            wantPty = wantPty || a == "--pty" || a == "--pty-link";
        }
        while ((wantTcp && port_ == 0) || (wantPty && pty_.empty())) {
            const std::string l = line();
            if (l.rfind("ready tcp ", 0) == 0)
                port_ = std::stoi(l.substr(l.rfind(':') + 1));
            else if (l.rfind("ready pty ", 0) == 0)
                pty_ = l.substr(10, l.find(' ', 10) - 10);
        }
    }
    ~SimProcess()
    {
        if (pid_ <= 0)
            return;
        close(toSim_); // the simulator ends when its control pipe closes
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                close(fromSim_);
                return;
            }
            poll(nullptr, 0, 10);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(fromSim_);
    }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    int port() const { return port_; }
    const std::string &pty() const { return pty_; }

    // Sends a control command and returns the simulator's one-line reply.
    std::string command(const std::string &cmd)
    {
        const std::string l = cmd + "\n";
        if (write(toSim_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
            throw std::runtime_error("simulator gone");
        return line();
    }

    // Every tag's state line (the `tags` reply, whose first line counts them).
    std::vector<std::string> tags()
    {
        const std::string head = command("tags");
        if (head.rfind("tags ", 0) != 0)
            throw std::runtime_error("unexpected reply to tags: " + head);
        std::vector<std::string> out(std::stoul(head.substr(5)));
        for (auto &l : out)
            l = line();
        return out;
    }

    // VALUE of " KEY=VALUE" in a state line; empty when the key is absent.
    static std::string value(const std::string &stateLine, const std::string &key)
    {
        const auto at = stateLine.find(" " + key + "=");
        if (at == std::string::npos)
            return {};
        const auto from = at + key.size() + 2;
        return stateLine.substr(from, stateLine.find(' ', from) - from);
    }

private:
    std::string line()
    {
        for (;;) {
            const auto nl = buf_.find('\n');
            if (nl != std::string::npos) {
                std::string l = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return l;
            }
            pollfd p{fromSim_, POLLIN, 0};
            // A simulator that says nothing for this long is broken, not slow.
            if (poll(&p, 1, 20000) <= 0)
                throw std::runtime_error("simulator did not answer");
            char c[512];
            const ssize_t n = read(fromSim_, c, sizeof c);
            if (n <= 0)
                throw std::runtime_error("simulator exited");
            buf_.append(c, static_cast<size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int toSim_ = -1, fromSim_ = -1;
    int port_ = 0;
    std::string pty_;
    std::string buf_;
};
