// analysis: on which channels of a band tags answer, 30 inventories a
// channel, with the reader's channel range put back at the end.
#include "Commands.h"
#include "ReaderValues.h"
#include "TagOptions.h"

#include "Zerbolt_DLL_Head.h"
#include "ops/ReaderCore.h"
#include "ops/AnalysisCore.h"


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
    LinkState &l = run.link();
    // The range to put back, and the band unless one is given.
    const readercore::Information before = readercore::readInformation(l);
    check("GetReaderInformation", before.result);
    if (!code) {
        if (!before.band())
            throw UsageError("the reader's band code is " + std::to_string(before.bandCode()) + ": give --band");
        code = before.bandCode();
    }
    const freqband::Band &band = freqband::kBands[*code];

    // Each channel's row as soon as it is measured, so a long analysis shows
    // its way and a stopped one keeps what it measured.
    RecordStream rows(run.out, run.format(),
                      {{"channel", 7}, {"mhz", 5}, {"answers", 7}, {"attempts", 8}, {"failed_rounds", 13}, {"percent", 0}});
    int listed = 0;
    bool stopped = false, anyMeasured = false;
    std::vector<analysis::FailedRounds> failures;
    {
        StopSignal stop;
        StatusLine status(run.err, o.quiet, o.progress);
        std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
        for (int n = 0; n < band.channels && !stopped; ++n) {
            status.show([&] { return progressText(band, n, 0); });
            const analysis::ChannelSet set = analysis::setChannel(l, band, n, [] { return !StopSignal::requested(); });
            if (set == analysis::ChannelSet::Stopped)
                break;
            Json r;
            r["channel"] = n;
            r["mhz"] = mhz(band, n);
            analysis::ChannelCount count;
            int attempts = 0;
            if (set == analysis::ChannelSet::Set) {
                for (; attempts < analysis::kAttempts && !StopSignal::requested(); ++attempts) {
                    count.add(analysis::inventoryRound(l, reply));
                    status.show([&] { return progressText(band, n, attempts + 1); });
                }
                if (attempts < analysis::kAttempts)
                    break; // an interrupted channel has no rate
            }
            const bool measured = set == analysis::ChannelSet::Set && count.measured();
            r["answers"] = measured ? Json(count.answers) : Json();
            r["attempts"] = attempts;
            r["failed_rounds"] = count.failed;
            r["percent"] = measured ? str(analysis::percentText(count.answers)) : "not measured";
            if (count.failed > 0)
                failures.push_back({analysis::labelText(freqband::frequency(band, n), n), count});
            anyMeasured = anyMeasured || measured;
            status.clear();
            rows.add(r);
            ++listed;
            stopped = StopSignal::requested();
        }
        stopped = stopped || StopSignal::requested();
    }

    const int32_t put = analysis::restoreRange(l, before.high, before.low);
    if (!failures.empty())
        run.note(str(analysis::failedRoundsText(failures).trimmed()));
    if (put != 0)
        throw Failure("the reader's channel range could not be put back: " + resultText(QStringLiteral("Writedfre"), put));
    if (stopped)
        throw Interrupted("stopped after " + std::to_string(listed) + " of " + std::to_string(band.channels)
                          + " channels; the reader's channel range was put back");
    if (!anyMeasured)
        throw Failure("no channel could be measured: every inventory failed or no channel could be set");
}

} // namespace

void addAnalysisCommands(Registry &r)
{
    auto o = std::make_shared<AnalysisOptions>();
    CLI::App *cmd = r.reader(r.app(), "analysis",
                             "Measure how often tags answer on each channel of a band (30 Gen-2 inventories a "
                             "channel), a row as each channel ends (JSON: one object a line), a status line on "
                             "standard error; the reader's channel range is put back at the end, also after Ctrl-C",
                             [o](Run &run) { runAnalysis(run, *o); });
    addValue(cmd, "--band", o->band, "user, chinese2, us, korean, eu or 0 to 4; the reader's band when not given",
             "BAND");
    addStatusOptions(cmd, o->quiet, o->progress);
}

} // namespace cli
