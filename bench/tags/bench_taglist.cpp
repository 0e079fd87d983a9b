// bench_taglist [--hidden] [--rounds=N] [SIGHTINGS]: a dense field of 10,000
// Gen-2 tags. The query runs as a user starts it ("Query Tag"), its timer
// ticking as fast as the event loop lets it; each tick's Inventory_G2 (the
// recording fake library) hands over the next reply of 250 twelve-byte EPCs,
// merged by the handler into ListView_EPC and the six EPC choice lists, with
// the view painting at its own pace. Each round then merges the same replies
// into a bare QHash (the ID text, made the same way, to its count). Prints
// the medians of the rounds (default 5): sightings per second of both and
// their ratio (goals: >= 50,000/s, list <= 3x the bare merge), and the peak
// memory once the 10,000 tags are listed, after the first 1,000,000
// sightings and at the end. --hidden keeps the page hidden, as the program
// does; by default the page is on screen (offscreen platform).
#include "FakeNorvex.h"
#include "Program.h"
#include "ops/HexText.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kTags = 10000;
constexpr int kPerReply = 250;
constexpr int kEpcBytes = 12;
constexpr int kRecord = 1 + kEpcBytes;

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Replies as the reader would fill its 5001-byte buffer: the first ones list
// every tag once, the rest pick tags at random.
std::vector<std::vector<uint8_t>> makeReplies(int sightings)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pick(0, kTags - 1);
    std::vector<std::vector<uint8_t>> replies;
    for (int n = 0; n < sightings; n += kPerReply) {
        std::vector<uint8_t> r(size_t(kPerReply) * kRecord);
        for (int i = 0; i < kPerReply; ++i) {
            const int tag = n + i < kTags ? n + i : pick(rng);
            uint8_t *p = r.data() + size_t(i) * kRecord;
            p[0] = kEpcBytes;
            const uint8_t head[] = {0xE2, 0x00, 0x34, 0x12, 0x01, 0x40, 0x00, 0x00};
            std::memcpy(p + 1, head, sizeof head);
            for (int b = 0; b < 4; ++b)
                p[1 + 8 + b] = uint8_t(tag >> (8 * (3 - b)));
        }
        replies.push_back(std::move(r));
    }
    return replies;
}

// Wall time and this thread's processor time, so a machine busy with other
// work shows in the first and hardly in the second.
class Stopwatch {
public:
    void start()
    {
        wall_.start();
        cpu0_ = cpuNow();
    }
    double wall() const { return wall_.nsecsElapsed() / 1e9; }
    double cpu() const { return cpuNow() - cpu0_; }

private:
    static double cpuNow()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec + ts.tv_nsec / 1e9;
    }
    QElapsedTimer wall_;
    double cpu0_ = 0;
};

struct Time {
    double wall, cpu;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The bare merge: each record's ID text counted in a hash map.
Time bareMerge(const std::vector<std::vector<uint8_t>> &replies, int &distinct)
{
    Stopwatch t;
    t.start();
    QHash<QString, int> seen;
    for (const auto &r : replies)
        for (size_t pos = 0; pos + kRecord <= r.size(); pos += kRecord)
            ++seen[hextext::getHexStr(hextext::getStr(r.data() + pos + 1, r[pos]))];
    distinct = int(seen.size());
    return {t.wall(), t.cpu()};
}

} // namespace

int main(int argc, char **argv)
{
    bool hidden = false;
    int sightings = 1000000;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hidden") == 0)
            hidden = true;
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, atoi(argv[i] + 9));
        else
            sightings = std::max(kTags, atoi(argv[i]));
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int messages = 0;
    Dialogs::setHandler([&](const Dialogs::Message &m) {
        ++messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return int(Dialogs::Ok);
    });

    const auto replies = makeReplies(sightings);
    sightings = int(replies.size()) * kPerReply;

    TfrmZerboltdemomain *w = createForms();
    auto *listView = w->ctl<QTreeWidget>("ListView_EPC");
    auto *query = w->ctl<QAbstractButton>("SpeedButton_Query");
    auto *choices = w->ctl<QComboBox>("ComboBox_EPC6");
    QWidget *page = w->TabSheet_EPCC1G2;
    if (!hidden) {
        // The program never shows the page; here it stands on its own.
        page->setParent(nullptr);
        page->resize(w->size());
        page->show();
    }
    w->link.LinkOpen = true;
    w->link.PortHandle = 3;

    size_t next = 0;
    long listedKb = 0;
    Stopwatch t;
    Time listed{}; // when the last new tag had been merged
    fake::on.Inventory_G2 = [&](uint8_t *, uint8_t, uint8_t, uint8_t, uint8_t *buffer, int32_t *total,
                                int32_t *count, int32_t) {
        fake::calls.clear(); // the recording fake would otherwise keep every call
        if (next == size_t(kTags / kPerReply)) {
            if (!listedKb)
                listedKb = peakKb();
            listed = {t.wall(), t.cpu()};
        }
        if (next >= replies.size())
            return 0xFB;
        const auto &r = replies[next++];
        std::memcpy(buffer, r.data(), r.size());
        *total = int32_t(r.size());
        *count = kPerReply;
        return 0x01;
    };

    QApplication::processEvents();
    const long startKb = peakKb();
    // Rounds alternate the two paths, so a busy machine slows both alike.
    std::vector<double> listWall, listCpu, bareWall, bareCpu, ratioWall, ratioCpu, laterCpu;
    int distinct = 0;
    long firstRoundKb = 0;
    for (int round = 0; round < rounds; ++round) {
        next = 0;
        t.start();
        query->click(); // starting empties the list
        w->Timer_Test_->setInterval(0); // as fast as the loop allows
        while (next < replies.size() && query->isChecked())
            QApplication::processEvents();
        const Time l{t.wall(), t.cpu()};
        query->click();
        QApplication::processEvents();
        if (round == 0)
            firstRoundKb = peakKb();
        const Time b = bareMerge(replies, distinct);
        listWall.push_back(l.wall);
        listCpu.push_back(l.cpu);
        bareWall.push_back(b.wall);
        bareCpu.push_back(b.cpu);
        ratioWall.push_back(l.wall / b.wall);
        ratioCpu.push_back(l.cpu / b.cpu);
        laterCpu.push_back((sightings - kTags) / (l.cpu - listed.cpu));
    }
    const long endKb = peakKb();

    long times = 0;
    for (int i = 0; i < listView->topLevelItemCount(); ++i)
        times += listView->topLevelItem(i)->text(3).toLong();
    const bool whole = listView->topLevelItemCount() == kTags && times == sightings && distinct == kTags
                       && choices->count() == kTags && messages == 0;
    std::printf("%s list, %d sightings of %d tags in %zu replies, medians of %d rounds\n",
                hidden ? "hidden" : "shown", sightings, kTags, replies.size(), rounds);
    std::printf("                                  wall time            processor time\n");
    std::printf("list path (query -> ListView_EPC): %.3f s %9.0f/s   %.3f s %9.0f/s (goal >= 50000/s)\n",
                median(listWall), sightings / median(listWall), median(listCpu), sightings / median(listCpu));
    std::printf("bare QHash merge, same records:    %.3f s %9.0f/s   %.3f s %9.0f/s\n", median(bareWall),
                sightings / median(bareWall), median(bareCpu), sightings / median(bareCpu));
    std::printf("ratio list/bare:                   %.2f (%.2f-%.2f)      %.2f (%.2f-%.2f) (goal <= 3.00)\n",
                median(ratioWall), *std::min_element(ratioWall.begin(), ratioWall.end()),
                *std::max_element(ratioWall.begin(), ratioWall.end()), median(ratioCpu),
                *std::min_element(ratioCpu.begin(), ratioCpu.end()), *std::max_element(ratioCpu.begin(), ratioCpu.end()));
    std::printf("list path once the %d tags are listed: %.0f sightings per processor second\n", kTags,
                median(laterCpu));
    std::printf("peak memory: %ld KB before, %ld KB with %d tags listed, %ld KB after round 1, %ld KB at the end\n",
                startKb, listedKb, kTags, firstRoundKb, endKb);
    std::printf("rows %d, sightings counted %ld, choice list items %d: %s\n", listView->topLevelItemCount(), times,
                choices->count(), whole ? "all merged" : "NOT all merged");
    if (!hidden)
        delete page;
    delete w;
    return whole ? 0 : 1;
}
