/*
 * Runs one frequency analysis on a copy of the link taken at construction. begin() reads the
 * reader's current range. measure() sets each channel of a band in turn and runs the inventories
 * on it. restore() writes the range read by begin() back. Every library result goes through
 * heard(), which counts results that activeLinkGone flags in a row. proceed() checks that count
 * and the stop flag before each call, so a silent reader or a stop ends the run between calls.
 * failures_ collects channels with failed rounds, and current_ holds the channel being measured.
 */
#include "AnalysisRun.h"

namespace analysis {

Run::Run(const LinkState &current) : link_(current), address_(current.ReaderAddress) {}

const readercore::Information &Run::begin()
{
    before_ = readercore::readInformation(link_);
    heard(before_.result);
    return before_;
}

bool Run::targets(const LinkState &l) const
{
    return l.PortHandle == link_.PortHandle
        && (l.ReaderAddress == address_ || l.ReaderAddress == 0xFF || address_ == 0xFF);
}

// One result that is not flagged resets the count to 0. Only kSilentCalls flagged results in a row
// end the run.
void Run::heard(int32_t result) { silent_ = readercore::activeLinkGone(result) ? silent_ + 1 : 0; }

bool Run::proceed(const Observer &o)
{
    // Once the run is stopped or silent, keepGoing is not asked again.
    if (stop_ || silent_ >= kSilentCalls)
        return false;
    if (o.keepGoing && !o.keepGoing())
        stop_ = true;
    // keepGoing may have run a handler that stopped this run.
    return !stop_;
}

End Run::measure(const freqband::Band &band, const Observer &o)
{
    // A channel with failed rounds moves from current_ into failures_ before current_ is cleared,
    // so failures() never counts it twice.
    const auto ended = [&](ChannelEnd &e) {
        if (e.count.failed > 0)
            failures_.push_back({e.label, e.count});
        current_.reset();
        if (o.channelEnded)
            o.channelEnded(e);
    };
    // When silence and a stop both hold, the run reports Silent.
    const auto end = [&] { return silent_ >= kSilentCalls ? End::Silent : End::Stopped; };
    // A single buffer serves every inventory of the run.
    std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
    for (int n = 0; n < band.channels; ++n) {
        if (!proceed(o))
            return end();
        ChannelEnd e;
        e.channel = n;
        e.label = labelText(freqband::frequency(band, n), n);
        if (o.channelStarted)
            o.channelStarted(n, e.label);
        current_ = FailedRounds{e.label, {}};
        const readercore::ChannelRange range{freqband::highByte(band.code, n), freqband::lowByte(band.code, n)};
        bool &broken = e.interrupted;
        // Up to kDfreTries attempts to set the channel. The first attempt skips proceed, because
        // the channel loop has just called it.
        for (int tries = 0; tries < kDfreTries; ++tries) {
            if (tries > 0 && !proceed(o)) {
                broken = true;
                break;
            }
            const int32_t result = readercore::writeChannels(link_, range).code;
            heard(result);
            // Counting answers on whatever channel the reader is left on would
            // credit them to this one.
            if ((e.set = result == 0))
                break;
        }
        // Rounds run only on a channel the reader took. e.rounds ends at 30, or at the number of
        // rounds made before a stop.
        for (; e.set && e.rounds < kAttempts; ++e.rounds) {
            if (!proceed(o)) {
                broken = true;
                break;
            }
            const int32_t result = inventoryRound(link_, reply);
            heard(result);
            // The observer's answered flag is whether this round raised the answer count.
            const int before = e.count.answers;
            e.count.add(result);
            current_->count = e.count;
            if (o.roundDone)
                o.roundDone(n, e.rounds + 1, e.count, e.count.answers > before);
        }
        ended(e);
        // An interrupted channel has already been reported through ended before the run returns.
        if (broken)
            return end();
    }
    return End::Completed;
}

int32_t Run::restore()
{
    if (before_.result != 0)
        return before_.result; // nothing was read, so nothing was changed
    // restored_ holds the code of the last try, 0 when one succeeded, so a later call sends
    // nothing, even after four failures.
    if (!restored_) {
        for (int tries = 0; tries < kDfreTries; ++tries) {
            if ((restored_ = readercore::writeChannels(link_, {before_.high, before_.low}).code) == 0)
                break;
        }
    }
    return *restored_;
}

std::vector<FailedRounds> Run::failures() const
{
    std::vector<FailedRounds> all = failures_;
    // ended clears current_, so it is set only while measure is inside a channel. An observer
    // calling failures() mid-channel then sees that channel's failures too.
    if (current_ && current_->count.failed > 0)
        all.push_back(*current_);
    return all;
}

} // namespace analysis
