// bench_config_read: how long "Configuration" takes to read a module that
// answers at once, next to what it cannot go below in the same run: the
// read's own fixed pauses plus one loopback round trip per exchange.
// Goal: read <= 1.05 x pauses + exchanges x round trip. Runs itself inside
// scripts/lab with orvane-devsim.
#include "DeviceProtocol.h"
#include "Program.h"
#include "Setdlg.h"
#include "ops/UdpEndpoint.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

// Sorts a copy and returns 0 when empty; with an even count it takes the upper middle value, so
// for four values it returns index 2.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Pumps the event loop until `done` holds or `ms` has passed. The 10 ms timer wakes
// WaitForMoreEvents, so the clock is checked even when nothing else happens.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// One request to the module and its answer, on a plain socket.
double roundTripMs(QUdpSocket &s)
{
    QElapsedTimer t;
    t.start();
    s.writeDatagram("GBR|12", QHostAddress(QStringLiteral("192.168.1.7")), 65535);
    // Gives -1 if no datagram arrives within a second.
    if (!s.waitForReadyRead(1000))
        return -1;
    // Empties every pending datagram so a late answer is not counted as the reply to the next
    // probe.
    while (s.hasPendingDatagrams())
        s.receiveDatagram();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Outside the lab, execv replaces this process with the lab script, passing this program's own
    // path so it runs again inside the lab; execv only returns on failure.
    if (qEnvironmentVariableIntValue("ORVANE_IN_LAB") != 1) {
        execv(ORVANE_LAB, std::vector<char *>{const_cast<char *>(ORVANE_LAB), argv[0], nullptr}.data());
        std::perror("scripts/lab");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reads = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    QProcess sim;
    // The simulator is killed if this process dies, so it never outlives an aborted bench.
    sim.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    sim.start(QStringLiteral(ORVANE_DEVSIM), {});
    const QRegularExpression ready(QStringLiteral("^ready devsim"));
    bool up = false;
    // Reads the simulator's lines until one starts with "ready devsim", giving up after 5 s with
    // no output.
    while (!up && sim.waitForReadyRead(5000))
        while (sim.canReadLine())
            up = up || ready.match(QString::fromUtf8(sim.readLine())).hasMatch();
    if (!up) {
        std::fprintf(stderr, "orvane-devsim did not start\n");
        return 1;
    }
    int shown = 0;
    // Every message box is answered Ok and counted; any message makes the run fail at the end.
    Dialogs::setHandler([&](const Dialogs::Message &m) {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return int(Dialogs::Ok);
    });

    TfrmZerboltdemomain *w = createForms();
    auto *list = w->ctl<QTreeWidget>("ListView1");
    w->ctl<QPushButton>("Button11")->click();
    // The search must list exactly two modules within 5 s before the first one is selected for
    // reading.
    if (!waitUntil([&] { return list->topLevelItemCount() == 2; }, 5000)) {
        std::fprintf(stderr, "search found %d modules\n", list->topLevelItemCount());
        return 1;
    }
    list->topLevelItem(0)->setSelected(true);

    std::vector<double> readMs, pauseMs, rttMs;
    int exchanges = 0;
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    // The round-trip median uses 50 probes before the reads plus one after each read.
    for (int i = 0; i < 50; ++i)
        rttMs.push_back(roundTripMs(probe));
    for (int i = 0; i < reads; ++i) {
        int pauses = 0;
        // Reset each read, so the goal uses the last read's exchange count.
        exchanges = 0;
        // A "pause N" trace adds N to the pause total, later taken as milliseconds, and each
        // "send" counts one exchange.
        protocol::setTrace([&](const QString &e) {
            if (e.startsWith(QLatin1String("pause ")))
                pauses += e.mid(6).toInt();
            else if (e.startsWith(QLatin1String("send ")))
                ++exchanges;
        });
        QElapsedTimer t;
        t.start();
        w->ctl<QPushButton>("Button13")->click();
        // Timed as the click's own duration, so it covers only the read done inside the click.
        readMs.push_back(double(t.nsecsElapsed()) / 1e6);
        protocol::setTrace({});
        pauseMs.push_back(pauses);
        // A read counts only if it opened the Property Setting dialog, whose Button3 is clicked
        // before the next read.
        if (!fSetdlg->isVisible()) {
            std::fprintf(stderr, "read %d did not open Property Setting\n", i + 1);
            return 1;
        }
        fSetdlg->Button3->click();
        rttMs.push_back(roundTripMs(probe));
    }
    const double read = median(readMs), pauses = median(pauseMs), rtt = median(rttMs);
    // For example, pauses 400 ms, 10 exchanges and a 0.2 ms round trip give a floor of 402 ms and
    // a goal of 420 + 2 = 422 ms.
    const double floor = pauses + exchanges * rtt;
    const double goal = 1.05 * pauses + exchanges * rtt;
    std::printf("bench_config_read: %d reads, %d exchanges each\n", reads, exchanges);
    std::printf("  read (median)            %8.1f ms  (min %.1f, max %.1f)\n", read,
                *std::min_element(readMs.begin(), readMs.end()), *std::max_element(readMs.begin(), readMs.end()));
    std::printf("  fixed pauses             %8.1f ms\n", pauses);
    std::printf("  loopback round trip      %8.3f ms  (median of %zu)\n", rtt, rttMs.size());
    std::printf("  pauses + round trips     %8.1f ms\n", floor);
    std::printf("  goal 1.05 x pauses + rt  %8.1f ms  -> %s (read/pauses = %.3f)\n", goal,
                read <= goal ? "met" : "MISSED", read / pauses);
    sim.kill();
    sim.waitForFinished();
    delete w;
    // Exit 0 only when the goal is met and no message was shown.
    return read <= goal && shown == 0 ? 0 : 1;
}
