// analysis: on which channels of a band tags answer, 30 inventories a
// channel, with the reader's channel range put back at the end.
#include "Commands.h"
#include "ReaderValues.h"

#include "Zerbolt_DLL_Head.h"
#include "ops/ReaderCore.h"
#include "ops/AnalysisCore.h"

#include <unistd.h>

#include <iostream>

namespace cli {

namespace {

struct AnalysisOptions {
    Value band;
    bool quiet = false;
};

// A bar on standard error, only when it is a terminal.
class Progress {
public:
    Progress(std::ostream &err, bool quiet, int channels)
        : err_(err), on_(!quiet && isatty(STDERR_FILENO)), channels_(channels)
    {
    }
    ~Progress()
    {
        if (on_)
            err_ << '\r' << std::string(72, ' ') << '\r' << std::flush;
    }
    void show(int channel, double mhz)
    {
        if (!on_)
            return;
        constexpr int kWidth = 30;
        const int filled = channel * kWidth / channels_;
        err_ << "\r[" << std::string(size_t(filled), '#') << std::string(size_t(kWidth - filled), '.') << "] channel "
             << channel + 1 << "/" << channels_ << "  " << str(freqband::frequencyText(mhz)) << " MHz   " << std::flush;
    }

private:
    std::ostream &err_;
    bool on_;
    int channels_;
};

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

    std::vector<Json> rows;
    bool stopped = false, anyMeasured = false;
    std::vector<analysis::FailedRounds> failures;
    {
        StopSignal stop;
        Progress progress(run.err, o.quiet, band.channels);
        std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
        for (int n = 0; n < band.channels && !stopped; ++n) {
            progress.show(n, freqband::frequency(band, n));
            const analysis::ChannelSet set = analysis::setChannel(l, band, n, [] { return !StopSignal::requested(); });
            if (set == analysis::ChannelSet::Stopped)
                break;
            Json r;
            r["channel"] = n;
            r["mhz"] = mhz(band, n);
            analysis::ChannelCount count;
            int attempts = 0;
            if (set == analysis::ChannelSet::Set) {
                for (; attempts < analysis::kAttempts && !StopSignal::requested(); ++attempts)
                    count.add(analysis::inventoryRound(l, reply));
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
            rows.push_back(r);
            stopped = StopSignal::requested();
        }
        stopped = stopped || StopSignal::requested();
    }

    const int32_t put = analysis::restoreRange(l, before.high, before.low);
    run.print(rows, {"channel", "mhz", "answers", "attempts", "failed_rounds", "percent"});
    if (!failures.empty())
        run.note(str(analysis::failedRoundsText(failures).trimmed()));
    if (put != 0)
        throw Failure("the reader's channel range could not be put back: " + resultText(QStringLiteral("Writedfre"), put));
    if (stopped)
        throw Interrupted("stopped after " + std::to_string(rows.size()) + " of " + std::to_string(band.channels)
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
                             "channel); the reader's channel range is put back at the end, also after Ctrl-C",
                             [o](Run &run) { runAnalysis(run, *o); });
    addValue(cmd, "--band", o->band, "user, chinese2, us, korean, eu or 0 to 4; the reader's band when not given",
             "BAND");
    cmd->add_flag("-q,--quiet", o->quiet, "No progress bar on standard error");
}

} // namespace cli
