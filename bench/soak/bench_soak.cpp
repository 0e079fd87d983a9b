// bench_soak [SECONDS] [ROWS]: a soak run, by default 60 s (3600 for an hour).
//
// Four clients at once, each against its own simulated reader on 127.0.0.1
// with the 20 tags of bench/cli/field.txt, all answering:
//   monitor    the window's active-mode monitor ("Start" on TabSheet3), the
//              reader in active mode reporting every tag each 200 ms (100/s);
//              every second the memo's lines are counted, checked to be whole
//              reports and cleared, as a user pressing "Clear" would;
//   query      the window's Gen-2 query ("Query Tag", its 100 ms timer);
//   active     `orvane active --format json`, reports as for the monitor;
//   inventory  `orvane inventory`, the reader answering each inventory 20 ms
//              late so the run stays light (about 45 inventories a second).
// The window's two clients run as child processes of this program. Every
// SECONDS/ROWS it prints a row: each client's resident memory (VmRSS) and
// open descriptors, and what each side counted so far: reports the
// simulator wrote whole and reports shown, or the records its inventory
// answers carried and the sightings the client counted. At the end the
// reports stop (the tags leave the field), what is still on its way is taken
// in, and it says whether memory stayed flat (at most 1 MiB more than a
// quarter into the run) and whether every report and record sent was shown.
#include "Program.h"
#include "Zerbolt_DLL_Head.h"
#include "fZerboltdemomain.h"
#include "frame.h"
#include "platform/Dialogs.h"
#include "proc_stats.h"
#include "sim_process.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTags = 20;

// ---- the window's side, in a child process ---------------------------------

// One line of the memo is one whole report: hex bytes that make a frame.
bool wholeReport(const QString &line)
{
    norvex::Bytes b;
    for (const QString &x : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        b.push_back(uint8_t(x.toUInt(&ok, 16)));
        if (!ok)
            return false;
    }
    norvex::Frame f;
    const auto r = norvex::parse(b.data(), b.size(), &f);
    return r.kind == norvex::Parse::Frame && r.used == b.size() && f.cmd == 0xE0;
}

// Runs the monitor or the query on the link to PORT; prints its count once a
// second ("count N whole N") and once more after "stop" on standard input.
int windowSide(QApplication &app, const std::string &what, int port)
{
    Dialogs::setHandler([](const Dialogs::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return int(Dialogs::Ok);
    });
    TfrmZerboltdemomain *w = createForms();
    w->show();
    uint8_t adr = 0xFF;
    int32_t h = -1;
    if (OpenNetPort(port, "127.0.0.1", &adr, &h) != 0)
        return 1;
    w->link.PortHandle = h;
    w->link.OpenedHandle = h;
    w->link.LinkOpen = true;
    const bool monitor = what == "monitor";
    auto *button = monitor ? w->ctl<QAbstractButton>("SpeedButton2") : w->ctl<QAbstractButton>("SpeedButton_Query");
    auto *memo = w->ctl<QPlainTextEdit>("Memo1");
    auto *clear = w->ctl<QAbstractButton>("Button9");
    const QAbstractItemModel *list = w->ctl<QTreeView>("ListView_EPC")->model();
    button->setEnabled(true);
    button->click();
    long long shown = 0, whole = 0;
    auto count = [&] {
        if (monitor) {
            for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next()) {
                if (b.text().isEmpty())
                    continue;
                ++shown;
                whole += wholeReport(b.text());
            }
            clear->setEnabled(true);
            clear->click();
        } else {
            shown = 0;
            for (int i = 0; i < list->rowCount(); ++i)
                shown += list->index(i, 3).data().toLongLong();
            whole = list->rowCount();
        }
        std::printf("count %lld whole %lld\n", shown, whole);
        std::fflush(stdout);
    };
    QTimer every;
    QObject::connect(&every, &QTimer::timeout, count);
    every.start(1000);
    QSocketNotifier in(0, QSocketNotifier::Read);
    QObject::connect(&in, &QSocketNotifier::activated, [&] {
        char c[64];
        if (read(0, c, sizeof c) > 0 && c[0] == 's') { // "stop"
            count();
            button->click();
        }
        app.quit();
    });
    app.exec();
    CloseNetPort(h);
    delete w;
    return 0;
}

// ---- the runner -------------------------------------------------------------

// A client process with standard input, output and error on pipes.
class Child {
public:
    Child(const std::string &exe, std::vector<std::string> args)
    {
        int in[2], out[2], err[2];
        if (pipe(in) || pipe(out) || pipe(err))
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&fa, fd);
        args.insert(args.begin(), exe);
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("spawn " + exe);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~Child()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_})
            if (fd >= 0)
                close(fd);
    }
    pid_t pid() const { return pid_; }
    void say(const std::string &s)
    {
        if (write(in_, s.data(), s.size()) < 0)
            std::perror("write to client");
    }
    // Takes in what the child wrote; each whole line of standard output goes to onLine.
    void drain(const std::function<void(const std::string &)> &onLine)
    {
        char buf[65536];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) {
            outBuf_.append(buf, size_t(n));
            size_t from = 0, nl;
            while ((nl = outBuf_.find('\n', from)) != std::string::npos) {
                onLine(outBuf_.substr(from, nl - from));
                from = nl + 1;
            }
            outBuf_.erase(0, from);
        }
        while ((n = read(err_, buf, sizeof buf)) > 0) {
            err += std::string(buf, size_t(n));
            if (err.size() > 8192)
                err.erase(0, err.size() - 4096);
        }
    }
    int wait(const std::function<void(const std::string &)> &onLine)
    {
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            drain(onLine);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                drain(onLine);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    std::string err;

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string outBuf_;
};

long long countOf(const std::string &countsLine, const std::string &key)
{
    const std::string v = SimProcess::value(countsLine, key);
    return v.empty() ? -1 : std::atoll(v.c_str());
}

void allTags(SimProcess &sim, const char *where)
{
    for (int i = 0; i < kTags; ++i)
        sim.command("move gen2 #" + std::to_string(i) + " " + where);
}

struct Side {
    const char *name;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<Child> client;
    const char *sentKey;  // what the simulator counted: "reports" or "records"
    long long shown = 0;  // what the client counted
    long long whole = -1; // monitor: lines that were whole reports
    std::vector<long> rss;
    std::vector<int> fds;
    std::function<void(const std::string &)> onLine;
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::string(argv[1]) == "--window") {
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        QApplication app(argc, argv);
        return windowSide(app, argv[2], std::atoi(argv[3]));
    }
    const int total = argc > 1 ? std::max(10, std::atoi(argv[1])) : 60;
    const int rows = argc > 2 ? std::max(2, std::atoi(argv[2])) : 6;
    signal(SIGPIPE, SIG_IGN);
    char self[4096];
    const ssize_t selfLen = readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLen <= 0)
        return 1;
    self[selfLen] = 0;

    Side sides[4] = {{"monitor", {}, {}, "reports"},
                     {"query", {}, {}, "records"},
                     {"active", {}, {}, "reports"},
                     {"inventory", {}, {}, "records"}};
    for (Side &s : sides) {
        // The inventory's reader notes every delayed answer on standard error.
        const int keep = dup(2), null = open("/dev/null", O_WRONLY);
        if (&s == &sides[3])
            dup2(null, 2);
        s.sim =
            std::make_unique<SimProcess>(std::vector<std::string>{"--tcp", "127.0.0.1:0", "--scenario", SOAK_FIELD});
        dup2(keep, 2);
        close(keep);
        close(null);
    }
    // Active mode, every tag each round (filtering time 0), EPC words 2..7;
    // the tags stay out of the field until the client's link is up.
    for (Side *s : {&sides[0], &sides[2]}) {
        allTags(*s->sim, "out");
        uint8_t adr = 0xFF;
        int32_t h = -1;
        const uint8_t active[6] = {1, 0, 1, 2, 6, 0};
        if (OpenNetPort(s->sim->port(), "127.0.0.1", &adr, &h) != 0 || SetWorkMode(&adr, active, h) != 0) {
            std::fprintf(stderr, "cannot set the simulator's work mode\n");
            return 1;
        }
        CloseNetPort(h);
    }
    sides[3].sim->command("fault delay ms=20 count=1000000000 cmd=01");

    const auto tcp = [](Side &s) { return "127.0.0.1:" + std::to_string(s.sim->port()); };
    const std::regex countLine(R"(count (\d+) whole (\d+))");
    for (Side *s : {&sides[0], &sides[1]}) {
        s->client =
            std::make_unique<Child>(self,
                                    std::vector<std::string>{"--window", s->name, std::to_string(s->sim->port())});
        s->onLine = [s, &countLine](const std::string &l) {
            std::smatch m;
            if (std::regex_match(l, m, countLine)) {
                s->shown = std::stoll(m[1]);
                s->whole = std::stoll(m[2]);
            }
        };
    }
    sides[2].client =
        std::make_unique<Child>(ORVANE_PATH,
                                std::vector<std::string>{"active", "--tcp", tcp(sides[2]), "--format", "json"});
    sides[2].onLine = [s = &sides[2]](const std::string &l) { s->shown += l.rfind("{\"time\"", 0) == 0; };
    sides[3].client = std::make_unique<Child>(ORVANE_PATH,
                                              std::vector<std::string>{"inventory", "--tcp", tcp(sides[3]), "--format",
                                                                       "csv", "--quiet"});
    sides[3].onLine = [](const std::string &) {};

    // Reports begin once each active-mode client is linked.
    for (Side *s : {&sides[0], &sides[2]}) {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (countOf(s->sim->command("counts"), "links") < 1 && Clock::now() < until) {
            s->client->drain(s->onLine);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        allTags(*s->sim, "in");
    }

    std::printf("soak of %d s: resident memory (KiB) and open descriptors of each client; sent/shown:\n"
                "reports the simulator wrote whole / shown, or records its inventory answers carried / "
                "sightings counted (orvane inventory: at the end)\n\n",
                total);
    std::printf("%7s", "");
    for (const Side &s : sides)
        std::printf(" | %-29s", s.name);
    std::printf("\n%7s", "t (s)");
    for (int i = 0; i < 4; ++i)
        std::printf(" | %7s %3s %17s", "RSS", "fd", "sent/shown");
    std::printf("\n");
    const auto t0 = Clock::now();
    for (int row = 0; row <= rows; ++row) {
        const auto due = t0 + std::chrono::milliseconds(1000LL * total * row / rows);
        while (Clock::now() < due) {
            for (Side &s : sides)
                s.client->drain(s.onLine);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::printf("%7.0f", seconds(Clock::now() - t0));
        for (Side &s : sides) {
            s.rss.push_back(residentKiB(s.client->pid()));
            s.fds.push_back(openFds(s.client->pid()));
            const long long sent = countOf(s.sim->command("counts"), s.sentKey);
            char pair[40];
            if (&s == &sides[3])
                std::snprintf(pair, sizeof pair, "%lld/-", sent);
            else
                std::snprintf(pair, sizeof pair, "%lld/%lld", sent, s.shown);
            std::printf(" | %7ld %3d %17s", s.rss.back(), s.fds.back(), pair);
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    // The end: no more reports; what is on its way is taken in; the clients stop.
    for (Side *s : {&sides[0], &sides[2]})
        allTags(*s->sim, "out");
    const auto settle = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < settle) {
        for (Side &s : sides)
            s.client->drain(s.onLine);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sides[0].client->say("stop\n");
    sides[1].client->say("stop\n");
    kill(sides[2].client->pid(), SIGINT);
    kill(sides[3].client->pid(), SIGINT);
    int status[4];
    for (int i = 0; i < 4; ++i)
        status[i] = sides[i].client->wait(sides[i].onLine);
    std::smatch m;
    const std::regex summary(R"((\d+) tags, (\d+) sightings in)");
    if (std::regex_search(sides[3].client->err, m, summary))
        sides[3].shown = std::stoll(m[2]);
    else
        sides[3].shown = -1;

    bool allFlat = true, allShown = true;
    std::printf("\n%-10s %12s %12s %10s %8s %12s %12s %s\n", "client", "RSS at 1/4", "RSS at end", "growth", "fds",
                "sent", "shown", "");
    for (int i = 0; i < 4; ++i) {
        Side &s = sides[i];
        const long quarter = s.rss[size_t(std::max(1, rows / 4))], last = s.rss.back();
        const bool flat = last - quarter <= 1024 && s.fds[1] == s.fds.back();
        const long long sent = countOf(s.sim->command("counts"), s.sentKey);
        const bool shown = sent == s.shown && (s.whole < 0 || i != 0 || s.whole == s.shown) && status[i] == 0;
        allFlat = allFlat && flat;
        allShown = allShown && shown;
        std::printf("%-10s %12ld %12ld %10ld %3d->%-3d %12lld %12lld %s%s%s\n", s.name, quarter, last, last - quarter,
                    s.fds[1], s.fds.back(), sent, s.shown, flat ? "flat" : "GREW", shown ? ", all shown" : ", LOST",
                    status[i] == 0 ? "" : (", exit " + std::to_string(status[i])).c_str());
        if (status[i] != 0 && !s.client->err.empty())
            std::fprintf(stderr, "%s: %s\n", s.name, s.client->err.c_str());
    }
    std::printf("memory and descriptors flat: %s; every report and record sent was shown: %s\n", allFlat ? "yes" : "NO",
                allShown ? "yes" : "NO");
    return allFlat && allShown ? 0 : 1;
}
