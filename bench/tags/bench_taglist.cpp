// bench_taglist [--hidden] [--rounds=N] [--tags=N] [SIGHTINGS]: a dense
// field of N Gen-2 tags (default 10,000). The query runs as a user starts it
// ("Query Tag"), its timer ticking as fast as the event loop lets it; each
// tick's Inventory_G2 (the recording fake library) hands over the next reply
// of 250 twelve-byte EPCs, merged by the handler into ListView_EPC and the
// six EPC choice lists, with the view painting at its own pace. Each round
// then merges the same replies into two yardsticks: a bare QHash (the ID
// text, made the same way, to its count) and the floor, a flat table keyed
// by the twelve raw bytes with the count inline (no text at all).
//
// Prints processor and wall time of the three, min, median and max over the
// rounds (default 5), and the ratios with their goals: the list path at most
// 1.0x the bare merge up to 10,000 tags and 1.2x at more; listing all N new
// tags at most 1.5x per tag of listing the first 10,000 (when N > 10,000);
// memory per listed tag at most 1 KB. --hidden keeps the page hidden, as the
// program does; by default the page is on screen (offscreen platform).
#include "FakeNorvex.h"
#include "Program.h"
#include "ops/HexText.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QTabWidget>
#include <QTimer>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kPerReply = 250;
constexpr int kEpcBytes = 12;
constexpr int kRecord = 1 + kEpcBytes;
constexpr int kFirstTags = 10000; // the listing the longer ones are held against

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Replies as the reader would fill its 5001-byte buffer: the first ones list
// every tag once, the rest pick tags at random.
std::vector<std::vector<uint8_t>> makeReplies(int tags, int sightings)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pick(0, tags - 1);
    std::vector<std::vector<uint8_t>> replies;
    for (int n = 0; n < sightings; n += kPerReply) {
        std::vector<uint8_t> r(size_t(kPerReply) * kRecord);
        for (int i = 0; i < kPerReply; ++i) {
            const int tag = n + i < tags ? n + i : pick(rng);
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

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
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
    QElapsedTimer wall_;
    double cpu0_ = 0;
};

struct Time {
    double wall, cpu;
};

// Min, median and max of one figure over the rounds.
struct Spread {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double min() const { return *std::min_element(v.begin(), v.end()); }
    double max() const { return *std::max_element(v.begin(), v.end()); }
    double median() const
    {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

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

// The floor: the raw bytes of this field's 12-byte IDs as the key of an
// open-addressed table, the count beside the key in the same slot.
Time floorMerge(const std::vector<std::vector<uint8_t>> &replies, int tags, int &distinct)
{
    struct Slot {
        uint8_t key[kEpcBytes];
        uint32_t count;
    };
    static_assert(sizeof(Slot) == 16, "a slot is a quarter of a cache line");
    Stopwatch t;
    t.start();
    size_t capacity = 16;
    while (capacity < size_t(tags) * 2)
        capacity *= 2;
    std::vector<Slot> table(capacity);
    const size_t mask = capacity - 1;
    distinct = 0;
    for (const auto &r : replies)
        for (size_t pos = 0; pos + kRecord <= r.size(); pos += kRecord) {
            const uint8_t *key = r.data() + pos + 1;
            uint64_t a, b;
            uint32_t c;
            std::memcpy(&a, key, 8);
            std::memcpy(&c, key + 8, 4);
            b = c;
            uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
            for (size_t i = h & mask;; i = (i + 1) & mask) {
                Slot &s = table[i];
                if (s.count == 0) {
                    std::memcpy(s.key, key, kEpcBytes);
                    s.count = 1;
                    ++distinct;
                    break;
                }
                if (std::memcmp(s.key, key, kEpcBytes) == 0) {
                    ++s.count;
                    break;
                }
            }
        }
    return {t.wall(), t.cpu()};
}

const char *met(bool ok) { return ok ? "met" : "MISSED"; }

} // namespace

int main(int argc, char **argv)
{
    bool hidden = false;
    int sightings = 1000000;
    int rounds = 5;
    int tags = 10000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hidden") == 0)
            hidden = true;
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--tags=", 7) == 0)
            tags = std::max(kPerReply, atoi(argv[i] + 7) / kPerReply * kPerReply);
        else
            sightings = atoi(argv[i]);
    }
    sightings = std::max(sightings, tags);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int messages = 0;
    Dialogs::setHandler([&](const Dialogs::Message &m) {
        ++messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return int(Dialogs::Ok);
    });

    const auto replies = makeReplies(tags, sightings);
    sightings = int(replies.size()) * kPerReply;

    TfrmZerboltdemomain *w = createForms();
    auto *listView = w->ctl<QAbstractItemView>("ListView_EPC");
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

    const size_t firstReplies = size_t(std::min(tags, kFirstTags) / kPerReply);
    const size_t allNewReplies = size_t(tags / kPerReply);
    size_t next = 0;
    long listedKb = 0;
    Stopwatch t;
    // When the first reply was asked for, and when the first 10,000 and all
    // new tags had been merged.
    double firstCallCpu = 0, firstListedCpu = 0, listedCpu = 0;
    fake::on.Inventory_G2 = [&](uint8_t *, uint8_t, uint8_t, uint8_t, uint8_t *buffer, int32_t *total, int32_t *count,
                                int32_t) {
        fake::calls.clear(); // the recording fake would otherwise keep every call
        if (next == 0)
            firstCallCpu = t.cpu();
        if (next == firstReplies)
            firstListedCpu = t.cpu();
        if (next == allNewReplies) {
            if (!listedKb)
                listedKb = peakKb();
            listedCpu = t.cpu();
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
    // Rounds alternate the paths, so a busy machine slows them alike.
    Spread listWall, listCpu, bareWall, bareCpu, floorWall, floorCpu, ratioCpu, ratioWall, floorRatioCpu, laterRate,
        firstPerTag, allPerTag, growth;
    int distinct = 0, floorDistinct = 0;
    long firstRoundKb = 0;
    for (int round = 0; round < rounds; ++round) {
        next = 0;
        t.start();
        query->click();                 // starting empties the list
        w->Timer_Test_->setInterval(0); // as fast as the loop allows
        while (next < replies.size() && query->isChecked())
            QApplication::processEvents();
        const Time l{t.wall(), t.cpu()};
        query->click();
        QApplication::processEvents();
        if (round == 0)
            firstRoundKb = peakKb();
        const Time b = bareMerge(replies, distinct);
        const Time f = floorMerge(replies, tags, floorDistinct);
        listWall.add(l.wall);
        listCpu.add(l.cpu);
        bareWall.add(b.wall);
        bareCpu.add(b.cpu);
        floorWall.add(f.wall);
        floorCpu.add(f.cpu);
        ratioCpu.add(l.cpu / b.cpu);
        ratioWall.add(l.wall / b.wall);
        floorRatioCpu.add(l.cpu / f.cpu);
        if (sightings > tags)
            laterRate.add((sightings - tags) / (l.cpu - listedCpu));
        const double first = (firstListedCpu - firstCallCpu) / std::min(tags, kFirstTags);
        const double all = (listedCpu - firstCallCpu) / tags;
        firstPerTag.add(first * 1e6);
        allPerTag.add(all * 1e6);
        growth.add(all / first);
    }
    const long endKb = peakKb();

    // Every figure through the view's model, whatever kind of view it is.
    QApplication::processEvents();
    const QAbstractItemModel *model = listView->model();
    long times = 0;
    for (int i = 0; i < model->rowCount(); ++i)
        times += model->index(i, 3).data().toString().toLong();
    const int rows = model->rowCount();
    const bool whole = rows == tags && times == sightings && distinct == tags && floorDistinct == tags
        && choices->count() == tags && messages == 0;
    const double goal = tags <= kFirstTags ? 1.0 : 1.2;
    const double perTagBytes = (listedKb - startKb) * 1024.0 / tags;

    std::printf("%s list, %d sightings of %d tags in %zu replies, %d rounds (min / median / max)\n",
                hidden ? "hidden" : "shown", sightings, tags, replies.size(), rounds);
    auto row = [&](const char *name, const Spread &cpu, const Spread &wall) {
        std::printf("%-36s processor %.3f / %.3f / %.3f s (%9.0f/s)   wall %.3f / %.3f / %.3f s\n", name, cpu.min(),
                    cpu.median(), cpu.max(), sightings / cpu.median(), wall.min(), wall.median(), wall.max());
    };
    row("list path (query -> ListView_EPC):", listCpu, listWall);
    row("bare QHash<QString> merge (yardstick):", bareCpu, bareWall);
    row("raw-byte table merge (floor):", floorCpu, floorWall);
    std::printf("ratio list/bare, processor:          %.2f / %.2f / %.2f (goal <= %.2f: %s)\n", ratioCpu.min(),
                ratioCpu.median(), ratioCpu.max(), goal, met(ratioCpu.median() <= goal));
    std::printf("ratio list/bare, wall:               %.2f / %.2f / %.2f\n", ratioWall.min(), ratioWall.median(),
                ratioWall.max());
    std::printf("ratio list/floor, processor:         %.1f / %.1f / %.1f\n", floorRatioCpu.min(),
                floorRatioCpu.median(), floorRatioCpu.max());
    std::printf("listing, processor per new tag:      first %d %.2f us, all %d %.2f us", std::min(tags, kFirstTags),
                firstPerTag.median(), tags, allPerTag.median());
    if (tags > kFirstTags)
        std::printf(", ratio %.2f / %.2f / %.2f (goal <= 1.50: %s)\n", growth.min(), growth.median(), growth.max(),
                    met(growth.median() <= 1.5));
    else
        std::printf("\n");
    if (sightings > tags)
        std::printf("list path once the %d tags are listed: %.0f sightings per processor second\n", tags,
                    laterRate.median());
    std::printf("memory per listed tag: %.0f bytes (goal <= 1024: %s)\n", perTagBytes, met(perTagBytes <= 1024));
    std::printf("peak memory: %ld KB before, %ld KB with %d tags listed, %ld KB after round 1, %ld KB at the end\n",
                startKb, listedKb, tags, firstRoundKb, endKb);
    std::printf("rows %d, sightings counted %ld, choice list items %d: %s\n", rows, times, choices->count(),
                whole ? "all merged" : "NOT all merged");
    if (!hidden)
        delete page;
    delete w;
    return whole ? 0 : 1;
}
