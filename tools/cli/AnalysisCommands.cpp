// analysis: on which channels of a band tags answer, 30 inventories a
// channel, with the reader's channel range put back at the end.
#include "Commands.h"
#include "ReaderValues.h"
#include "TagOptions.h"

#include "Zerbolt_DLL_Head.h"
#include "ops/ReaderCore.h"
#include "ops/AnalysisRun.h"

namespace cli {

namespace {

struct AnalysisOptions {
    Value band;
    bool quiet = false, progress = false;
};

// The status line: a bar, the channel and the round under way.
std::string progressText(const freqband::Band &band, int channel, int round)
{
    constexpr int kWidth = 30;
    const int filled = channel * kWidth / band.channels;
    return "[" + std::string(size_t(filled), '#') + std::string(size_t(kWidth - filled), '.') + "] channel "
        + std::to_string(channel + 1) + "/" + std::to_string(band.channels) + "  "
        + str(freqband::frequencyText(freqband::frequency(band, channel))) + " MHz  round " + std::to_string(round)
        + "/" + std::to_string(analysis::kAttempts);
}

void runAnalysis(Run &run, const AnalysisOptions &o)
{
    std::optional<int> code;
    if (o.band.given())
        code = bandCode(o.band);
    // Every stop signal only raises a flag from here on, the restore included,
    // and a reader of the output that went away is a write error.
    StopSignal stop;
    analysis::Run a(run.link());
    // The range to put back, and the band unless one is given.
    const readercore::Information before = a.begin();
    check(readercore::kGetReaderInformation, before.result);
    if (!code) {
        if (!before.band())
            throw UsageError("the reader's band code is " + std::to_string(before.bandCode()) + ": give --band");
        code = before.bandCode();
    }
    const freqband::Band &band = freqband::kBands[*code];

    // Each channel's row as soon as it is measured, so a long analysis shows
    // its way and a stopped one keeps what it measured.
    RecordStream rows(
        run.out, run.format(),
        {{"channel", 7}, {"mhz", 5}, {"answers", 7}, {"attempts", 8}, {"failed_rounds", 13}, {"percent", 0}});
    int listed = 0, lastChannel = 0;
    bool anyMeasured = false;
    analysis::End end = analysis::End::Stopped;
    // What the restore did, in words; the range goes back on every way out.
    const auto putBack = [&a] {
        const int32_t put = a.restore();
        return put == 0
            ? std::string("the reader's channel range was put back")
            : "the reader's channel range could not be put back: " + resultText(QStringLiteral("Writedfre"), put);
    };
    try {
        StatusLine status(run.err, o.quiet, o.progress);
        analysis::Observer watch;
        watch.keepGoing = [] { return !StopSignal::requested(); };
        watch.channelStarted = [&](int n, const QString &) {
            lastChannel = n;
            status.show([&] { return progressText(band, n, 0); });
        };
        watch.roundDone = [&](int n, int rounds, const analysis::ChannelCount &, bool) {
            status.show([&] { return progressText(band, n, rounds); });
        };
        watch.channelEnded = [&](const analysis::ChannelEnd &e) {
            if (e.interrupted)
                return; // an interrupted channel has no rate
            Json r;
            r["channel"] = e.channel;
            r["mhz"] = mhz(band, e.channel);
            const bool measured = e.measured();
            r["answers"] = measured ? Json(e.count.answers) : Json();
            r["attempts"] = e.rounds;
            r["failed_rounds"] = e.count.failed;
            r["percent"] = measured ? str(analysis::percentText(e.count.answers)) : "not measured";
            anyMeasured = anyMeasured || measured;
            status.clear();
            rows.add(r);
            ++listed;
        };
        end = a.measure(band, watch);
    } catch (const OutputLost &) {
        run.note(putBack());
        throw;
    }

    const std::vector<analysis::FailedRounds> failures = a.failures();
    if (!failures.empty())
        run.note(str(analysis::failedRoundsText(failures).trimmed()));
    const std::string restored = putBack();
    if (a.restore() != 0)
        throw Failure(restored);
    const std::string after =
        " after " + std::to_string(listed) + " of " + std::to_string(band.channels) + " channels; ";
    if (end == analysis::End::Silent)
        throw Failure("the reader stopped answering at channel " + std::to_string(lastChannel) + after + restored);
    if (end == analysis::End::Stopped) {
        const std::string by = StopSignal::name() == "Ctrl-C" ? "" : " by " + StopSignal::name();
        throw Interrupted("stopped" + by + after + restored);
    }
    if (!anyMeasured)
        throw Failure("no channel could be measured: every inventory failed or no channel could be set; " + restored);
    run.note(restored);
}

} // namespace

void addAnalysisCommands(Registry &r)
{
    auto o = std::make_shared<AnalysisOptions>();
    CLI::App *cmd =
        r.reader(r.app(), "analysis",
                 "Measure how often tags answer on each channel of a band (30 Gen-2 inventories a "
                 "channel), a row as each channel ends (JSON: one object a line), a status line on "
                 "standard error; the reader's channel range is put back on every way out (the end, Ctrl-C, SIGTERM, "
                 "SIGHUP, SIGQUIT, a write error or closed pipe, a reader that stops answering), and "
                 "standard error says whether it was: only SIGKILL can leave the reader on one channel",
                 [o](Run &run) { runAnalysis(run, *o); });
    addValue(cmd, "--band", o->band, "user, chinese2, us, korean, eu or 0 to 4; the reader's band when not given",
             "BAND");
    addStatusOptions(cmd, o->quiet, o->progress);
}

} // namespace cli
