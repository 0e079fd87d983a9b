// The frequency analysis without widgets: a channel at a time, 30 Gen-2
// inventories, and how often tags answered. The analysis page and the
// command line both measure and word it this way.
#pragma once
#include "LinkState.h"
#include "FreqBand.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace analysis {

constexpr int kAttempts = 30;
constexpr int kDfreTries = 4;

// The three forms of a channel's line: "902.60MHz(0 )", then twelve blanks
// and "7 /30", then eighteen blanks and the percentage. Their decimal
// separator is the one of the locale the program runs in.
QString labelText(double mhz, int channel);
QString countText(const QString &label, int answers);
QString doneText(const QString &label, int answers);
// The line of a channel the reader could not be set to: twelve blanks and
// "not measured" after the label.
QString notMeasuredText(const QString &label);
// answers of 30 as a percentage, cut (not rounded) after two decimals; always
// with ".", as the command line prints it.
QString percentText(int answers);

// An inventory found at least one tag: result codes 1 to 4.
inline bool answered(int32_t result)
{
    const uint8_t code = uint8_t(result);
    return code >= 1 && code <= 4;
}

enum class ChannelSet {
    Set,     // the reader works on the channel
    Failed,  // every call failed: the channel cannot be measured
    Stopped, // `keepGoing` said no
};

// Fixes the reader on channel n of `band` (both frequency bytes name it):
// Writedfre, called again while it fails, at most kDfreTries calls in all.
// `keepGoing` runs before each further call; false ends the attempt there.
ChannelSet setChannel(LinkState &l, const freqband::Band &band, int n, const std::function<bool()> &keepGoing);

// Puts the reader back on the range it had before a run (the two frequency
// bytes of its information), tried as often as a channel; the last result.
int32_t restoreRange(LinkState &l, uint8_t high, uint8_t low);

// One inventory without TID into `reply` (NORVEX_INVENTORY_BUF bytes):
// whether a tag answered. Stores the result in LastResult.
bool inventoryAnswered(LinkState &l, std::vector<uint8_t> &reply);

} // namespace analysis
