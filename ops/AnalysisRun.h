// The frequency analysis as one procedure for both faces: bound to the link
// it was started on (handle and reader address), a channel at a time, with
// the reader's range put back exactly once however the run ends.
#pragma once
#include "AnalysisCore.h"
#include "ReaderCore.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace analysis {

// Library calls in a row without an answer after which the reader counts as
// gone: two channels' worth of setting tries, so a reader that drops an
// answer now and then is not taken for gone, while one that went silent ends
// the run after eight timeouts instead of 34 a channel.
constexpr int kSilentCalls = 8;

// How one channel of a run ended.
struct ChannelEnd {
    int channel = 0;
    QString label;
    bool set = false;         // the reader took the channel
    bool interrupted = false; // the run ended before the channel did
    int rounds = 0;           // inventories made
    ChannelCount count;

    // A channel that ended is measured, or not measured (not set, or no round
    // measured anything).
    bool measured() const { return !interrupted && set && count.measured(); }
};

enum class End {
    Completed, // every channel of the band
    Stopped,   // stop() or the face's keepGoing
    Silent,    // kSilentCalls calls in a row found no reader
};

// What a face hears from a run; every member may be empty.
struct Observer {
    // Before every library call of the band: false ends the run there.
    std::function<bool()> keepGoing;
    std::function<void(int channel, const QString &label)> channelStarted;
    // After each inventory: the channel's rounds so far; `answered` when it
    // found tags.
    std::function<void(int channel, int rounds, const ChannelCount &count, bool answered)> roundDone;
    // Every channel started ends here once, also the one a stop interrupts.
    std::function<void(const ChannelEnd &)> channelEnded;
};

class Run {
public:
    // Bound to the link current now.
    explicit Run(const LinkState &current);

    // GetReaderInformation on the bound reader: the range to put back, and its
    // band. Nothing else is sent unless its result is 0.
    const readercore::Information &begin();
    // The channels of `band` in turn, 30 inventories each.
    End measure(const freqband::Band &band, const Observer &o);

    // Ends the run before its next library call.
    void stop() { stop_ = true; }
    bool stopRequested() const { return stop_; }
    // Puts the range read by begin() back on the bound reader, tried as often
    // as a channel; only the first call sends anything, later ones give its
    // result.
    int32_t restore();
    bool restored() const { return restored_.has_value(); }

    // A call to the link `l` reaches the reader of this run: the same handle,
    // and the same address unless one of them is 0xFF (any reader).
    bool targets(const LinkState &l) const;
    const LinkState &link() const { return link_; }
    int32_t lastResult() const { return link_.LastResult; }

    // The channels whose rounds failed, with the one the run ended in.
    std::vector<FailedRounds> failures() const;

private:
    bool proceed(const Observer &o);
    // Counts calls in a row without an answer.
    void heard(int32_t result);

    LinkState link_;
    uint8_t address_; // as started: the library may rewrite the link's
    readercore::Information before_;
    bool stop_ = false;
    int silent_ = 0;
    std::optional<int32_t> restored_;
    std::vector<FailedRounds> failures_;
    std::optional<FailedRounds> current_; // the channel being measured
};

} // namespace analysis
