/*
 * Reads back lines in the forms AnalysisCore writes, and turns the finished ones into CSV rows.
 * parseLine accepts a line only when it equals one exact form for some band: the label alone, not
 * measured, a count, or a count with its percentage. Any other text in the list is therefore
 * ignored by both the chart and the export.
 */
#include "AnalysisLines.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace analysis {

std::optional<ChannelLine> parseLine(const QString &line)
{
    // Finds the channel number after "MHz(", allowing the single space that the two-place label
    // leaves.
    static const QRegularExpression head(QStringLiteral("MHz\\((\\d+) ?\\)"));
    const QRegularExpressionMatch m = head.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    ChannelLine c;
    c.channel = m.captured(1).toInt();
    // The channel and its frequency name the band: no two bands share a label.
    for (const freqband::Band &b : freqband::kBands) {
        if (c.channel >= b.channels)
            continue;
        const QString label = labelText(freqband::frequency(b, c.channel), c.channel);
        if (!line.startsWith(label))
            continue;
        c.band = b.code;
        c.mhz = freqband::frequency(b, c.channel);
        const QString rest = line.mid(label.size());
        // A bare label is a channel that has been announced but not yet counted.
        if (rest.isEmpty())
            return c;
        if (line == notMeasuredText(label)) {
            c.notMeasured = true;
            return c;
        }
        // The count must follow exactly 12 spaces, as countText writes it.
        static const QRegularExpression count(QStringLiteral("^ {12}(\\d+) ?/30"));
        const QRegularExpressionMatch k = count.match(rest);
        if (!k.hasMatch())
            return std::nullopt;
        c.answers = k.captured(1).toInt();
        if (c.answers > kAttempts)
            return std::nullopt;
        // Comparing against the fully rebuilt text rejects lines whose spacing or percentage
        // differ from what doneText or countText would write.
        if (line == doneText(label, c.answers))
            c.done = true;
        else if (line != countText(label, c.answers))
            return std::nullopt;
        return c;
    }
    return std::nullopt;
}

const std::vector<std::string> kRecordColumns = {"channel", "mhz", "answers", "attempts", "failed_rounds", "percent"};

std::vector<std::vector<std::string>> records(const QStringList &lines, const std::vector<FailedRounds> &failures)
{
    std::vector<std::vector<std::string>> rows;
    for (const QString &text : lines) {
        const std::optional<ChannelLine> c = parseLine(text);
        // Only finished or not-measured channels become rows; counts still under way are left out.
        if (!c || !(c->done || c->notMeasured))
            continue;
        // As the command line writes its numbers: MHz to three decimals, no
        // trailing zeros, always with ".".
        const std::string mhz = QString::number(std::round(c->mhz * 1000) / 1000, 'g', 15).toStdString();
        const QString label = labelText(c->mhz, c->channel);
        // Failed rounds are matched to the line by its label text.
        const auto f = std::find_if(failures.begin(), failures.end(),
                                    [&label](const FailedRounds &r) { return r.label == label; });
        const int failed = f == failures.end() ? 0 : f->count.failed;
        // A channel the reader could not be set to was never tried.
        const int attempts = c->notMeasured && failed == 0 ? 0 : kAttempts;
        rows.push_back({std::to_string(c->channel), mhz, c->notMeasured ? "" : std::to_string(c->answers),
                        std::to_string(attempts), std::to_string(failed),
                        c->notMeasured ? "not measured" : percentText(c->answers).toStdString()});
    }
    return rows;
}

} // namespace analysis
