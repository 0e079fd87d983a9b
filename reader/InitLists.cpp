// Start-up contents of the port list and of every selection list.
#include "InitLists.h"

#include "ops/FreqBand.h"
#include "platform/Forms.h"

#include <QComboBox>

namespace {

// Clears the list first, so a list filled again does not keep its old items. The index is set only
// after the items exist.
void fill(QComboBox *c, const QStringList &items, int index)
{
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(index);
}

// Runs from `from` through `to` in steps of `step`. For example, stepped(40, 300, 10, "ms") gives
// "40ms" to "300ms", 27 items, and index 1 selects "50ms".
QStringList stepped(int from, int to, int step, const QString &suffix)
{
    QStringList items;
    for (int i = from; i <= to; i += step)
        items << QString::number(i) + suffix;
    return items;
}

} // namespace

void InitComList(const ReaderControls &c)
{
    // Every item starts with a blank: " AUTO", then " COM1" to " COM12", 13 items in all. Index 0
    // selects AUTO.
    QStringList ports{QStringLiteral(" AUTO")};
    for (int i = 1; i <= 12; ++i)
        ports << QStringLiteral(" COM%1").arg(i);
    fill(c.ComboBox_COM, ports, 0);
}

void InitReaderList(const ReaderControls &c, const Gen2Controls &g, const Iso6BControls &b, const FrequencyControls &f)
{
    // At start-up the channel lists use the first band of kBands. The max list is set to that
    // band's last channel, so the full range is preselected.
    const freqband::Band &user = freqband::kBands[0];
    const QStringList channels = freqband::channelItems(user);
    fill(c.ComboBox_dminfre, channels, 0);
    fill(c.ComboBox_dmaxfre, channels, user.channels - 1);
    // The scan-time list's index is the scan time less readercore::kMinScanTime, the same rule
    // ReaderInfo uses to read and write it.
    fill(c.ComboBox_scantime, forms::numbered(3, 255, QStringLiteral("*100ms")), 7);

    // Lists of the hidden tag pages.
    fill(g.ComboBox_IntervalTime, stepped(40, 300, 10, QStringLiteral("ms")), 1);
    QStringList blocks;
    for (int k = 0; k <= 6; ++k)
        blocks << QStringLiteral("%1and%2").arg(2 * k).arg(2 * k + 1);
    fill(g.ComboBox_BlockNum, blocks, 0);
    fill(b.ComboBox_IntervalTime_6B, stepped(40, 300, 10, QStringLiteral("ms")), 1);

    fill(c.ComboBox1, forms::numbered(0, 255, QStringLiteral("*10ms")), 30);
    fill(c.ComboBox2, forms::numbered(1, 255, QStringLiteral("*10us")), 9);
    fill(c.ComboBox3, forms::numbered(1, 255, QStringLiteral("*100us")), 14);
    fill(c.ComboBox6, forms::numbered(0, 255, QStringLiteral("*1s")), 0);
    fill(c.ComboBox5, forms::numbered(1, 32), 0);
    fill(c.ComboBox4, {"Answer Mode", "Active mode", "Trigger mode(Low)", "Trigger mode(High)", "Password mode"}, 0);
    fill(c.ComboBox_PowerDbm, forms::numbered(0, 30), 30);
    fill(c.ComboBox7, forms::numbered(0, 8), 8);
    fill(f.ComboBox8, {"Random", "Adaptive"}, 0);
    fill(c.ComboBox_tigtime, forms::numbered(0, 254, QStringLiteral("*1s")), 0);
    fill(c.ComboBox_OffsetTime, forms::numbered(0, 100, QStringLiteral("*1ms")), 5);
}
