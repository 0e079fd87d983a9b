// The frequency analysis without widgets: a channel at a time, 30 Gen-2
// inventories, and how often tags answered. The analysis page and the
// command line both measure and word it this way.
#pragma once
#include "FreqBand.h"
#include "LinkState.h"
#include "Zerbolt_DLL_Head.h"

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

// What one inventory of a channel tells. Only an answer with tags or "no tag"
// (0xFB) measures the channel; a refused or lost inventory (a reader in
// active mode, a broken link) says nothing about it and is no "no tag".
enum class Round { Tags, NoTag, Failed };
constexpr uint8_t kNoTag = NORVEX_NO_TAG;
Round roundOf(int32_t result);

// The rounds of one channel.
struct ChannelCount {
    int answers = 0;         // rounds with tags
    int failed = 0;          // rounds that measured nothing
    int32_t lastFailure = 0; // the result of the last failed round

    void add(int32_t result);
    // A channel none of whose rounds answered is not measured.
    bool measured() const { return failed < kAttempts; }
};

// Where rounds failed in a run, and the command-log text that says so:
// " “Inventory” : rounds failed at 902.60MHz(0 ) 30 of 30, 903.00MHz(1 ) 5 of 30;
// the last with 0xEE(Return command error)".
struct FailedRounds {
    QString label;
    ChannelCount count;
};
QString failedRoundsText(const std::vector<FailedRounds> &where);

// One inventory without TID into `reply` (NORVEX_INVENTORY_BUF bytes): its
// result.
[[nodiscard]] int32_t inventoryRound(LinkState &l, std::vector<uint8_t> &reply);

} // namespace analysis
