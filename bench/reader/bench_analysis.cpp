// bench_analysis [ROUNDS]: times a full "User band" analysis (63 channels, a
// channel setting and 30 inventories each: 1953 library calls) run by the
// tool's "Start" button, and the same 1953 calls made straight through the
// library, alternately in the same run against one simulated reader on
// 127.0.0.1. Prints the median of each and their ratio (goal: at most 1.3).
#include "Program.h"
#include "Zerbolt_DLL_Head.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"
#include "sim_process.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The analysis loop without the tool: channel n of the user band, then 30
// inventories, for every channel. Returns the calls made.
int libraryOnly(int32_t handle)
{
    uint8_t address = 0xFF;
    std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
    int calls = 0;
    for (int n = 0; n < 63; ++n) {
        uint8_t high = uint8_t(n), low = uint8_t(n);
        Writedfre(&address, &high, &low, handle);
        ++calls;
        for (int i = 0; i < 30; ++i) {
            int32_t total = 0, tags = 0;
            Inventory_G2(&address, 0, 0, 0, reply.data(), &total, &tags, handle);
            ++calls;
        }
    }
    return calls;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Dialogs::setHandler([](const Dialogs::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return int(Dialogs::Ok);
    });

    SimProcess sim({"--tcp", "127.0.0.1:0"});
    const QString port = QString::number(sim.port());

    // The library's own link for the baseline.
    uint8_t address = 0xFF;
    int32_t handle = -1;
    if (OpenNetPort(sim.port(), "127.0.0.1", &address, &handle) != 0) {
        std::fprintf(stderr, "no link to the simulator\n");
        return 1;
    }

    // The tool, linked over TCP/IP the way a user does it.
    TfrmZerboltdemomain *w = createForms();
    w->show(); // the list repaints as it would for a user
    w->ctl<QRadioButton>("RD_Net")->setChecked(true);
    w->ctl<QLineEdit>("Edit6")->setText(port);
    w->ctl<QLineEdit>("Edit7")->setText(QStringLiteral("127.0.0.1"));
    w->ctl<QAbstractButton>("opnet")->click();
    if (!w->link.LinkOpen) {
        std::fprintf(stderr, "the tool did not open the link\n");
        return 1;
    }
    w->ActionList1->update();
    auto *start = w->ctl<QAbstractButton>("Button19");
    auto *list = w->ctl<QListWidget>("ListBox1");

    std::vector<double> tool, lib;
    int libCalls = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        libCalls = libraryOnly(handle);
        lib.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        start->click();
        tool.push_back(t.nsecsElapsed() / 1e6);
        if (list->count() != 63) {
            std::fprintf(stderr, "the analysis listed %d channels\n", list->count());
            return 1;
        }
        QCoreApplication::processEvents();
    }
    const double toolMs = median(tool), libMs = median(lib);
    std::printf("calls per run: %d (library-only), 63 channels\n", libCalls);
    std::printf("library-only: %.1f ms (median of %d)\n", libMs, rounds);
    std::printf("tool (Start): %.1f ms (median of %d)\n", toolMs, rounds);
    std::printf("ratio: %.2f (goal <= 1.30) %s\n", toolMs / libMs, toolMs / libMs <= 1.3 ? "met" : "NOT met");
    CloseNetPort(handle);
    delete w;
    return 0;
}
