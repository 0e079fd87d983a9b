/*
 * Builds the text forms of an analysis line and makes the two reader calls a channel measurement
 * uses. labelText, countText and doneText produce the exact strings parseLine compares against, so
 * their spacing and widths must change together with it.
 */
#include "AnalysisCore.h"

#include "Zerbolt_DLL_Head.h"

#include <cmath>

namespace analysis {

QString labelText(double mhz, int channel)
{
    // Halves round up (920.125 shows as 920.13), whatever the binary value.
    return QString::asprintf("%.2fMHz(%-2d)", std::round(mhz * 100) / 100, channel);
}

QString countText(const QString &label, int answers)
{
    return label + QString(12, QLatin1Char(' ')) + QString::asprintf("%-2d/30", answers);
}

QString doneText(const QString &label, int answers)
{
    return countText(label, answers) + QString(18, QLatin1Char(' ')) + percentText(answers);
}

// Decimals are cut after two places, not rounded: a quotient of 23.3333… shows as "23.33%", and a
// whole 50 as "50.00%".
QString percentText(int answers)
{
    if (answers == kAttempts)
        return QStringLiteral("100.00%");
    if (answers == 0)
        return QStringLiteral("00.00%");
    const QString q = QString::number(double(answers) / kAttempts * 100, 'g', 15);
    const int dot = q.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return q + QStringLiteral(".00%");
    return q.left(dot + 1) + q.mid(dot + 1, 2).leftJustified(2, QLatin1Char('0')) + QLatin1Char('%');
}

// Retries Writedfre up to kDfreTries times while keepGoing holds. It returns false only when
// keepGoing stops it; otherwise it returns true even after a failed last write, whose code stays
// in LastResult.
bool setChannel(LinkState &l, const freqband::Band &band, int n, const std::function<bool()> &keepGoing)
{
    uint8_t high = freqband::highByte(band.code, n);
    uint8_t low = freqband::lowByte(band.code, n);
    for (int tries = 0;;) {
        l.LastResult = Writedfre(&l.ReaderAddress, &high, &low, l.PortHandle);
        if (l.LastResult == 0 || ++tries == kDfreTries)
            return true; // a channel that could not be set is measured all the same
        if (!keepGoing())
            return false;
    }
}

bool inventoryAnswered(LinkState &l, std::vector<uint8_t> &reply)
{
    int32_t totalLen = 0, tags = 0;
    l.LastResult = Inventory_G2(&l.ReaderAddress, 0, 0, 0, reply.data(), &totalLen, &tags, l.PortHandle);
    // The inventory's result code stays in LastResult, and answered alone decides the return
    // value.
    return answered(l.LastResult);
}

} // namespace analysis
