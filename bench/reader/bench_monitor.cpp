// bench_monitor [ROUNDS]: how fast the active-mode monitor takes reports.
// A loopback peer stands for a reader in active mode and sends reports of
// 12-byte EPCs, each different. Two loads, each through the tool's monitor
// (its 20 ms timer in the event loop, one memo line per report) and, as the
// baseline in the same run, through bare ReadActiveModeData calls:
//   backlog: 20000 reports sent at once; reports per second until the last
//            one is shown (goal: at least 20,000/s);
//   stream:  3000 reports, one each millisecond (1000/s); the lag between
//            the last one sent and its line (goal: it keeps up).
// Prints min, median and max over the rounds, and the longest time the
// event loop did not come round while the monitor ran: the window stays
// alive when that is no longer than the monitor's 20 ms tick.
#include "Program.h"
#include "Zerbolt_DLL_Head.h"
#include "fZerboltdemomain.h"
#include "frame.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using norvex::Bytes;

Bytes report(int n)
{
    Bytes p{0x00, 0x00, 12, 0xE2, 0x00};
    for (int i = 0; i < 10; ++i)
        p.push_back(uint8_t(i < 6 ? 0 : n >> (8 * (9 - i))));
    return norvex::encode(0x00, 0xE0, p.data(), p.size());
}

// Accepts one connection per load; send() hands it a load to write.
class Peer {
public:
    Peer()
    {
        lfd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(lfd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(lfd_, 4);
        socklen_t len = sizeof a;
        getsockname(lfd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Peer() { close(lfd_); }
    int port() const { return port_; }
    int accept() { return ::accept(lfd_, nullptr, nullptr); }

private:
    int lfd_ = -1, port_ = 0;
};

// Writes `count` reports on fd from another thread: all at once, or one
// each millisecond. Returns when the last byte is written (its time in *done).
std::thread load(int fd, int count, bool paced, std::atomic<long long> *done)
{
    return std::thread([=] {
        Bytes all;
        const auto t0 = Clock::now();
        for (int i = 0; i < count; ++i) {
            const Bytes r = report(i);
            if (!paced) {
                all.insert(all.end(), r.begin(), r.end());
                continue;
            }
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(i));
            send(fd, r.data(), r.size(), MSG_NOSIGNAL);
        }
        for (size_t at = 0; at < all.size();) {
            const ssize_t n = send(fd, all.data() + at, all.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            at += size_t(n);
        }
        *done = Clock::now().time_since_epoch().count();
    });
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double lowest(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }
double highest(const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); }

struct Result {
    double seconds = 0;   // from the first byte sent to the last report taken
    double lagMs = 0;     // from the last byte sent to the last report taken
    double longestMs = 0; // the longest time the event loop did not come round
    bool whole = false;   // every report, in order, one each
};

double since(long long t)
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch() - Clock::duration(t)).count();
}

Result bare(int32_t handle, int fd, int count, bool paced)
{
    std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF);
    std::atomic<long long> done{0};
    const auto t0 = Clock::now();
    std::thread t = load(fd, count, paced, &done);
    int got = 0;
    bool inOrder = true;
    while (got < count && Clock::now() - t0 < std::chrono::seconds(60)) {
        int32_t len = 0;
        if (ReadActiveModeData(buf.data(), &len, handle) != 0)
            break;
        if (len == 0)
            continue;
        const Bytes want = report(got++);
        inOrder = inOrder && size_t(len) == want.size() && std::equal(want.begin(), want.end(), buf.begin());
    }
    Result r;
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    t.join();
    r.lagMs = since(done) * 1000;
    r.whole = inOrder && got == count;
    return r;
}

QString lineOf(const Bytes &b)
{
    QString s;
    for (uint8_t x : b)
        s += QStringLiteral("%1 ").arg(x, 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

Result tool(TfrmZerboltdemomain &w, int fd, int count, bool paced)
{
    auto *memo = w.ctl<QPlainTextEdit>("Memo1");
    auto *start = w.ctl<QAbstractButton>("SpeedButton2");
    start->setEnabled(true);
    start->click(); // empties the memo and starts the timer
    std::atomic<long long> done{0};
    const auto t0 = Clock::now();
    std::thread t = load(fd, count, paced, &done);
    Result r;
    // A probe that asks for a turn of the event loop every millisecond: the
    // longest gap between two turns is the longest the window did not answer.
    QTimer probe;
    auto last = Clock::now();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        r.longestMs = std::max(r.longestMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    probe.setTimerType(Qt::PreciseTimer);
    probe.start(1);
    while (memo->blockCount() < count + (memo->document()->firstBlock().text().isEmpty() ? 1 : 0)
           && Clock::now() - t0 < std::chrono::seconds(60))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    probe.stop();
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    t.join();
    r.lagMs = since(done) * 1000;
    start->click();
    r.whole = memo->blockCount() == count && memo->document()->lastBlock().text() == lineOf(report(count - 1))
        && memo->document()->firstBlock().text() == lineOf(report(0));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    Dialogs::setHandler([](const Dialogs::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return int(Dialogs::Ok);
    });
    TfrmZerboltdemomain *w = createForms();
    w->show();

    Peer peer;
    const struct {
        const char *name;
        int count;
        bool paced;
    } loads[] = {{"backlog of 20000", 20000, false}, {"stream of 3000 at 1000/s", 3000, true}};
    bool allWhole = true;
    for (const auto &l : loads) {
        std::vector<double> toolRate, bareRate, toolLag, bareLag, longest;
        for (int r = 0; r < rounds; ++r) {
            for (bool viaTool : {false, true}) {
                uint8_t adr = 0xFF;
                int32_t h = -1;
                std::thread opener([&] { OpenNetPort(peer.port(), "127.0.0.1", &adr, &h); });
                const int fd = peer.accept();
                opener.join();
                if (h < 0 || fd < 0) {
                    std::fprintf(stderr, "no link\n");
                    return 1;
                }
                w->link.PortHandle = h;
                w->link.LinkOpen = true;
                const Result res = viaTool ? tool(*w, fd, l.count, l.paced) : bare(h, fd, l.count, l.paced);
                allWhole = allWhole && res.whole;
                if (!res.whole)
                    std::fprintf(stderr, "%s, %s: reports lost, merged or out of order\n", l.name,
                                 viaTool ? "monitor" : "bare");
                (viaTool ? toolRate : bareRate).push_back(l.count / res.seconds);
                (viaTool ? toolLag : bareLag).push_back(res.lagMs);
                if (viaTool)
                    longest.push_back(res.longestMs);
                CloseNetPort(h);
                close(fd);
            }
        }
        std::printf("%-26s  bare calls (baseline): %7.0f reports/s (%.0f-%.0f), last shown %5.1f ms after sent\n",
                    l.name, median(bareRate), lowest(bareRate), highest(bareRate), median(bareLag));
        std::printf("%-26s  monitor:               %7.0f reports/s (%.0f-%.0f), last shown %5.1f ms after sent\n", "",
                    median(toolRate), lowest(toolRate), highest(toolRate), median(toolLag));
        if (l.paced)
            std::printf("%-26s  goal: keeps up with 1000/s: %s\n", "", median(toolRate) >= 990 ? "met" : "MISSED");
        else
            std::printf("%-26s  goal: >= 20000 reports/s: %s\n", "", median(toolRate) >= 20000 ? "met" : "MISSED");
        std::printf("%-26s  event loop away at most: %.1f ms (%.1f-%.1f) (goal <= 20 ms: %s)\n", "", median(longest),
                    lowest(longest), highest(longest), median(longest) <= 20 ? "met" : "MISSED");
    }
    std::printf("every report shown once, whole and in order: %s\n", allWhole ? "yes" : "NO");
    delete w;
    return allWhole ? 0 : 1;
}
