// bench_analysis [ROUNDS]: times a full "User band" analysis (63 channels, a
// channel setting and 30 inventories each: 1953 library calls) run by the
// tool's "Start" button, and the same 1953 calls made straight through the
// library, alternately in the same run against one simulated reader on
// 127.0.0.1. The bench and the simulator are pinned to one processor: the
// run is round-trip bound, and unpinned its figures follow whatever else the
// machine does. Prints min, median and max of each, and the ratio of the
// medians (goal: at most 1.05). A third turn runs the analysis with its chart
// window open, which repaints as the list changes: the difference to the
// second is the chart's cost.
#include "Program.h"
#include "Zerbolt_DLL_Head.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"
#include "sim_process.h"
#include "tags/AnalysisChart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kGoal = 1.05;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void printSpread(const char *what, const std::vector<double> &ms)
{
    const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
    std::printf("%s: %.1f ms median, min %.1f, max %.1f (%zu rounds)\n", what, median(ms), *lo, *hi, ms.size());
}

// Pins this process, and the simulator it starts, to the processor it runs
// on now; -1 when that is not allowed.
int pinToOneProcessor()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return -1;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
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

// Counts the paints of the chart's view.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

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

    const int cpu = pinToOneProcessor();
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

    TAnalysisChart *chart = showAnalysisChart(*w, list, *w->analysis);
    chart->hide();
    PaintCount counter;
    chart->chartView()->installEventFilter(&counter);

    std::vector<double> tool, lib, charted;
    std::vector<int> paints;
    int libCalls = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        libCalls = libraryOnly(handle);
        lib.push_back(t.nsecsElapsed() / 1e6);

        for (bool withChart : {false, true}) {
            chart->setVisible(withChart);
            QCoreApplication::processEvents();
            counter.paints = 0;
            t.restart();
            start->click();
            (withChart ? charted : tool).push_back(t.nsecsElapsed() / 1e6);
            if (withChart)
                paints.push_back(counter.paints);
            if (list->count() != 63) {
                std::fprintf(stderr, "the analysis listed %d channels\n", list->count());
                return 1;
            }
            QCoreApplication::processEvents();
        }
    }
    // One repaint of the finished User band chart at the window's size.
    QImage frame(chart->chartView()->size(), QImage::Format_RGB32);
    QElapsedTimer t;
    t.start();
    constexpr int kFrames = 200;
    for (int i = 0; i < kFrames; ++i) {
        QPainter p(&frame);
        analysis::paintChart(p, frame.rect(), chart->data());
    }
    const double frameMs = t.nsecsElapsed() / 1e6 / kFrames;

    const double toolMs = median(tool), libMs = median(lib), chartMs = median(charted);
    if (cpu >= 0)
        std::printf("pinned to processor %d (the simulator too)\n", cpu);
    else
        std::printf("NOT pinned: the figures follow the machine's load\n");
    std::printf("calls per run: %d (library-only), 63 channels\n", libCalls);
    printSpread("library-only", lib);
    printSpread("tool (Start)", tool);
    std::printf("ratio: %.2f (goal <= %.2f) %s\n", toolMs / libMs, kGoal, toolMs / libMs <= kGoal ? "met" : "NOT met");
    std::sort(paints.begin(), paints.end());
    std::printf("tool with the chart open: %.1f ms (median of %d), %+.1f ms beside it closed; %d chart repaints a run "
                "(median); one repaint (parse the list and draw, %dx%d): %.3f ms\n",
                chartMs, rounds, chartMs - toolMs, paints[paints.size() / 2], frame.width(), frame.height(), frameMs);
    CloseNetPort(handle);
    delete w;
    return 0;
}
