#include "FrequencyAnalysis.h"

#include "AnalysisLines.h"
#include "app/ListExport.h"

#include "app/fZerboltdemomain.h"
#include "ops/FreqBand.h"
#include "ops/ReaderCore.h"
#include "reader/ReaderInfo.h"
#include "Zerbolt_DLL_Head.h"
#include "platform/Vcl.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <vector>

FrequencyAnalysis::FrequencyAnalysis(TfrmZerboltdemomain &win, ReaderInfo &i)
    : QObject(&win), w(win), info(i), ListBox1(w.ctl<QListWidget>("ListBox1")), Button19(w.ctl<QWidget>("Button19")),
      Button20(w.ctl<QWidget>("Button20")), Button21(w.ctl<QWidget>("Button21")),
      Button23(w.ctl<QWidget>("Button23")), ComboBox8(w.ctl<QComboBox>("ComboBox8"))
{
    const std::pair<const char *, void (FrequencyAnalysis::*)()> buttons[] = {
        {"Button19", &FrequencyAnalysis::Button19Click}, {"Button20", &FrequencyAnalysis::Button20Click},
        {"Button18", &FrequencyAnalysis::Button18Click}, {"Button21", &FrequencyAnalysis::Button21Click},
        {"Button23", &FrequencyAnalysis::Button23Click},
    };
    for (const auto &[name, handler] : buttons)
        vcl::onClick(w.ctl<QPushButton>(name), [this, h = handler] { (this->*h)(); });
}

bool FrequencyAnalysis::pump()
{
    // Against a reader that answers within microseconds, handling events at
    // every call would cost more than the calls; every millisecond keeps the
    // window just as responsive. The stop flag is still read before each call.
    if (!sincePump_.isValid() || sincePump_.nsecsElapsed() >= 1000000) {
        vcl::processMessages();
        sincePump_.start();
    }
    if (!w.link.AnalysisStopRequested)
        return true;
    w.link.AnalysisStopRequested = false;
    return false;
}

void FrequencyAnalysis::replaceLine(const QString &from, const QString &to)
{
    for (int row = ListBox1->count() - 1; row >= 0; --row)
        if (QListWidgetItem *item = ListBox1->item(row); item->text() == from) {
            item->setText(to);
            return;
        }
}

void FrequencyAnalysis::setIdleButtons(bool idle)
{
    Button19->setEnabled(idle);
    Button20->setEnabled(!idle);
    Button21->setEnabled(idle);
    Button23->setEnabled(idle);
}

void FrequencyAnalysis::Button19Click()
{
    // A Start clicked while a stopped run has not yet seen its stop is ignored,
    // or the old run would go on with the flag the new one cleared.
    if (running_)
        return;
    LinkState &l = w.link;
    // The range to put back at the end. A reader that cannot tell it is not
    // fixed on one channel after another, or it would be left on the last.
    const readercore::Information before = readercore::readInformation(l);
    if (before.result != 0) {
        w.AddCmdLog(QStringLiteral("GetReaderInformation"), l.LastResult, -1);
        return;
    }
    running_ = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{running_};

    // The band is fixed for the run, labels included, so every line names the
    // channel that was measured.
    const bool completed = measure(freqband::kBands[info.checkedBand()]);
    // The log shows its last line: a range not put back outweighs failed rounds.
    const int32_t put = analysis::restoreRange(l, before.high, before.low);
    const QString failed = analysis::failedRoundsText(failures_);
    if (!failed.isEmpty() && put != 0)
        w.writeLogLine(failed);
    w.AddCmdLog(QStringLiteral("Restore channel range"), put, -1);
    if (!failed.isEmpty() && put == 0)
        w.writeLogLine(failed);
    if (completed)
        setIdleButtons(true);
    else if (l.CloseRequested)
        w.close();
}

bool FrequencyAnalysis::measure(const freqband::Band &band)
{
    setIdleButtons(false);
    ListBox1->clear();
    sincePump_.invalidate();
    failures_.clear();

    LinkState &l = w.link;
    std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
    for (int n = 0; n < band.channels; ++n) {
        if (!pump())
            return false;
        const QString label = labelText(freqband::frequency(band, n), n);
        ListBox1->addItem(label);
        const analysis::ChannelSet set = analysis::setChannel(l, band, n, [this] { return pump(); });
        if (set == analysis::ChannelSet::Stopped)
            return false;
        if (set == analysis::ChannelSet::Failed) {
            replaceLine(label, analysis::notMeasuredText(label));
        } else {
            analysis::ChannelCount count;
            for (int attempt = 0; attempt < analysis::kAttempts; ++attempt) {
                if (!pump())
                    return false;
                const int before = count.answers;
                count.add(analysis::inventoryRound(l, reply));
                if (count.answers > before)
                    replaceLine(before == 0 ? label : countText(label, before), countText(label, count.answers));
            }
            const QString shown = count.answers == 0 ? label : countText(label, count.answers);
            replaceLine(shown, count.measured() ? doneText(label, count.answers) : analysis::notMeasuredText(label));
            if (count.failed > 0)
                failures_.push_back({label, count});
        }
        if (ListBox1->count() > 0)
            ListBox1->setCurrentRow(ListBox1->count() - 1);
    }
    return true;
}

void FrequencyAnalysis::Button20Click()
{
    w.link.AnalysisStopRequested = true;
    setIdleButtons(true);
}

std::vector<std::vector<std::string>> FrequencyAnalysis::records() const
{
    return analysis::records(listexport::listLines(ListBox1, false), failures_);
}

void FrequencyAnalysis::Button18Click() { ListBox1->clear(); }

void FrequencyAnalysis::Button21Click()
{
    const ops::CommandResult r = readercore::writeHopping(w.link, uint8_t(ComboBox8->currentIndex()));
    w.AddCmdLog(readercore::kSetHopping, r.code, -1);
}

void FrequencyAnalysis::Button23Click()
{
    const readercore::Hopping r = readercore::readHopping(w.link);
    if (r.ok())
        ComboBox8->setCurrentIndex(r.mode); // past the list: no selection
    w.AddCmdLog(readercore::kGetHopping, r.code, -1);
}
