// The frequency analysis read back from its list's lines, for what shows or
// saves the list (the chart, "Save as CSV..."): the lines are the record,
// so a line the user cleared is gone from both.
#pragma once
#include "ops/AnalysisCore.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace analysis {

struct ChannelLine {
    int band = 0; // band code
    int channel = 0;
    double mhz = 0;
    int answers = 0;          // so far
    bool done = false;        // all attempts made: the line shows its percentage
    bool notMeasured = false; // the reader could not be set to the channel
};

// A line as labelText, countText, doneText or notMeasuredText wrote it (in
// the locale the program runs in); null for any other text.
std::optional<ChannelLine> parseLine(const QString &line);

// The lines of a finished channel (measured or not) as the command line's
// analysis records: channel, mhz, answers, attempts, failed_rounds, percent,
// the failed rounds taken from `failures` (the run's, by label). A channel
// still running, or stopped before its last attempt, has no rate yet and is
// left out, as the command line leaves it out.
extern const std::vector<std::string> kRecordColumns;
std::vector<std::vector<std::string>> records(const QStringList &lines, const std::vector<FailedRounds> &failures);

} // namespace analysis
