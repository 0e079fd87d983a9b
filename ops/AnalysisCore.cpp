/*
 * Builds the text lines the frequency analysis shows for a channel, and sorts inventory results
 * into rounds. labelText gives the label; countText and doneText add the running count and then
 * the final percentage to it. ChannelCount::add passes each result through roundOf and counts it
 * as an answer, a skipped no-tag round or a failure. failedRoundsText folds the failure counts of
 * a run into one command-log sentence that ends with the code of the last failed round.
 */
#include "AnalysisCore.h"

#include "CmdLog.h"
#include "Convert.h"
#include "Gen2Ops.h"
#include "ReaderCore.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace analysis {

namespace {
// Only the separator follows the locale; the digits stay 0 to 9.
QString localDecimal(QString text) { return text.replace(QLatin1Char('.'), QLocale().decimalPoint()); }
} // namespace

// The %-2d pads the channel on the right, so channel 0 reads "(0 )" and the count column lines up
// for channels 0 to 99.
QString labelText(double mhz, int channel)
{
    // Halves round up (920.125 shows as 920.13), whatever the binary value.
    return localDecimal(QString::asprintf("%.2fMHz(%-2d)", std::round(mhz * 100) / 100, channel));
}

QString countText(const QString &label, int answers)
{
    // The count is also padded to two places, so "7 /30" and "12/30" have the same width.
    return label + QString(12, QLatin1Char(' ')) + QString::asprintf("%-2d/30", answers);
}

QString doneText(const QString &label, int answers)
{
    // percentText always returns ".", so the locale's separator is put in only here. The command
    // line uses percentText directly and keeps the dot.
    return countText(label, answers) + QString(18, QLatin1Char(' ')) + localDecimal(percentText(answers));
}

QString notMeasuredText(const QString &label)
{
    return label + QString(12, QLatin1Char(' ')) + QStringLiteral("not measured");
}

// The two fixed ends keep their leading "00" and "100" forms. Every other count goes through text,
// so nothing is rounded up.
QString percentText(int answers)
{
    if (answers == kAttempts)
        return QStringLiteral("100.00%");
    if (answers == 0)
        return QStringLiteral("00.00%");
    // Up to 15 significant digits are kept, so the text reaches past the two decimals to be cut.
    // Example: 7 answers gives 23.3333333333333, and 2 answers gives 6.66666666666667.
    const QString q = QString::number(double(answers) / kAttempts * 100, 'g', 15);
    const int dot = q.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return q + QStringLiteral(".00%");
    // Keeps the integer part and the dot, then exactly two decimals. A single decimal is padded
    // with '0'. Example: "6.66666666666667" becomes "6.66%", cut rather than rounded; "50" takes
    // the branch above and becomes "50.00%".
    return q.left(dot + 1) + q.mid(dot + 1, 2).leftJustified(2, QLatin1Char('0')) + QLatin1Char('%');
}

int32_t inventoryRound(LinkState &l, std::vector<uint8_t> &reply)
{
    return gen2ops::inventory(l, tagcore::Tid{}, reply).code;
}

// Only the low byte decides. Any code other than 1 to 4 and the no-tag code counts as a failed
// round, 0 included.
Round roundOf(int32_t result)
{
    if (answered(result))
        return Round::Tags;
    return uint8_t(result) == kNoTag ? Round::NoTag : Round::Failed;
}

void ChannelCount::add(int32_t result)
{
    switch (roundOf(result)) {
    case Round::Tags: ++answers; break;
    case Round::NoTag: break;
    case Round::Failed:
        // failed counts only rounds that measured nothing. No-tag rounds change neither counter,
        // so a channel with 30 no-tag rounds is still measured with 0 answers.
        ++failed;
        lastFailure = result;
        break;
    }
}

QString failedRoundsText(const std::vector<FailedRounds> &where)
{
    // An empty list gives an empty string.
    if (where.empty())
        return {};
    QStringList at;
    for (const FailedRounds &f : where)
        at << QStringLiteral("%1 %2 of %3").arg(f.label).arg(f.count.failed).arg(kAttempts);
    // The code named is the last failure of the last entry, that is, of the channel reached
    // latest.
    const uint8_t code = uint8_t(where.back().count.lastFailure);
    return QStringLiteral(" \u201CInventory\u201D : rounds failed at %1; the last with 0x%2(%3)")
        .arg(at.join(QStringLiteral(", ")), IntToHex(code, 2), cmdlog::FormatResultText(code));
}

} // namespace analysis
