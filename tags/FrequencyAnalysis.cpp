#include "FrequencyAnalysis.h"

#include "AnalysisLines.h"
#include "app/ListExport.h"

#include "app/PageServices.h"
#include "ops/CmdLog.h"
#include "ops/FreqBand.h"
#include "ops/ReaderCore.h"
#include "reader/ReaderInfo.h"
#include "Zerbolt_DLL_Head.h"
#include "platform/Vcl.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <vector>

FrequencyAnalysis::FrequencyAnalysis(PageServices &services, const FrequencyControls &c, ReaderInfo &i)
    : QObject(services.owner()), w(services), info(i), ListBox1(c.ListBox1), Button19(c.Button19), Button20(c.Button20),
      Button21(c.Button21), Button23(c.Button23), ComboBox8(c.ComboBox8), progress_(c.Label_AnalysisProgress)
{
    const std::pair<QPushButton *, void (FrequencyAnalysis::*)()> buttons[] = {
        {c.Button19, &FrequencyAnalysis::Button19Click}, {c.Button20, &FrequencyAnalysis::Button20Click},
        {c.Button18, &FrequencyAnalysis::Button18Click}, {c.Button21, &FrequencyAnalysis::Button21Click},
        {c.Button23, &FrequencyAnalysis::Button23Click},
    };
    for (const auto &[button, handler] : buttons)
        vcl::onClick(button, [this, h = handler] { (this->*h)(); });
    // "Clear" (or anything else) took the line being measured: it is not
    // written again.
    QAbstractItemModel *m = ListBox1->model();
    connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] { line_ = nullptr; });
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (line_ && ListBox1->row(line_) >= first && ListBox1->row(line_) <= last)
            line_ = nullptr;
    });
    w.onLinkChange = [this](const QString &why) { stopForLinkChange(why); };
    w.onReaderWrite = [this](const LinkState &target, const QString &why) { stopForWrite(target, why); };
}

bool FrequencyAnalysis::pump()
{
    // Against a reader that answers within microseconds, handling events at
    // every call would cost more than the calls; every 5 ms keeps the window
    // just as responsive. The stop flag is still read before each call.
    if (!sincePump_.isValid() || sincePump_.nsecsElapsed() >= 5000000) {
        vcl::processMessages();
        sincePump_.start();
    }
    if (!w.link.AnalysisStopRequested)
        return true;
    w.link.AnalysisStopRequested = false;
    return false;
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
    if (run_)
        return;
    // Bound to the link of this moment, whatever the user changes meanwhile.
    analysis::Run run(w.link);
    // The range to put back at the end. A reader that cannot tell it is not
    // fixed on one channel after another, or it would be left on the last.
    const readercore::Information before = run.begin();
    ops::record(w.link, before.result);
    if (before.result != 0) {
        w.AddCmdLog(readercore::kGetReaderInformation, before.result, -1);
        return;
    }
    run_ = &run;
    finished_ = false;
    emit runningChanged(true);
    // The band is fixed for the run, labels included, so every line names the
    // channel that was measured.
    measure(freqband::kBands[info.checkedBand()]);
    finish(QString());
    if (run.targets(w.link))
        ops::record(w.link, run.lastResult());
    run_ = nullptr;
    progress_->clear();
    emit runningChanged(false);
    // A stop request meant for this run must not end the next one.
    w.link.AnalysisStopRequested = false;
    if (end_ != analysis::End::Stopped)
        setIdleButtons(true);
    else if (w.link.CloseRequested)
        w.requestClose();
}

void FrequencyAnalysis::measure(const freqband::Band &band)
{
    setIdleButtons(false);
    ListBox1->clear();
    sincePump_.invalidate();
    sinceStart_.start();
    sinceProgress_.invalidate();
    channels_ = band.channels;
    failures_.clear();

    analysis::Observer o;
    o.keepGoing = [this] { return pump(); };
    o.channelStarted = [this](int n, const QString &label) {
        ListBox1->addItem(label);
        line_ = ListBox1->item(ListBox1->count() - 1);
        label_ = label;
        answers_ = shownAnswers_ = 0;
        showProgress(n, 0);
    };
    o.roundDone = [this](int n, int rounds, const analysis::ChannelCount &count, bool answered) {
        answers_ = count.answers;
        if (answered)
            showCount(false);
        showProgress(n, rounds);
    };
    o.channelEnded = [this](const analysis::ChannelEnd &e) {
        // The line of an interrupted channel keeps the count it reached.
        if (e.interrupted) {
            showCount(true);
            return;
        }
        if (line_)
            line_->setText(e.measured() ? doneText(label_, e.count.answers) : analysis::notMeasuredText(label_));
        line_ = nullptr;
        if (ListBox1->count() > 0)
            ListBox1->setCurrentRow(ListBox1->count() - 1);
    };
    end_ = run_->measure(band, o);
    line_ = nullptr;
}

void FrequencyAnalysis::showCount(bool now)
{
    // A round takes microseconds against a near reader: a line written each
    // round would cost more than the round, and no eye sees it.
    if (!line_ || answers_ == shownAnswers_ || (!now && sinceCount_.isValid() && sinceCount_.elapsed() < 40))
        return;
    sinceCount_.start();
    shownAnswers_ = answers_;
    line_->setText(countText(label_, answers_));
}

void FrequencyAnalysis::showProgress(int channel, int rounds)
{
    // A few times a second is enough for the eye and costs nothing beside the calls.
    if (sinceProgress_.isValid() && sinceProgress_.elapsed() < 250)
        return;
    sinceProgress_.start();
    QString text = QStringLiteral("channel %1 of %2").arg(channel + 1).arg(channels_);
    const qint64 done = qint64(channel) * analysis::kAttempts + rounds;
    if (done > 0) {
        const qint64 left = sinceStart_.elapsed() * (qint64(channels_) * analysis::kAttempts - done) / done / 1000;
        text += left >= 60 ? QStringLiteral("\nabout %1 min %2 s left").arg(left / 60).arg(left % 60)
            : left >= 1    ? QStringLiteral("\nabout %1 s left").arg(left)
                           : QStringLiteral("\nless than 1 s left");
    }
    progress_->setText(text);
}

void FrequencyAnalysis::finish(const QString &why)
{
    if (finished_)
        return;
    finished_ = true;
    // Only a reader that was changed is put back; the same one it started on.
    const int32_t put = run_->restore();
    failures_ = run_->failures();
    QString restored = cmdlog::lineText(QStringLiteral("Restore channel range"), put, -1);
    if (!why.isEmpty())
        restored = QStringLiteral(" Frequency analysis stopped by %1:").arg(why) + restored;
    else if (end_ == analysis::End::Silent)
        restored = QStringLiteral(" Frequency analysis stopped, the reader does not answer:") + restored;
    // The log shows its last line: a range not put back outweighs failed rounds.
    const QString failed = analysis::failedRoundsText(failures_);
    if (!failed.isEmpty() && put != 0)
        w.writeLogLine(failed);
    w.writeLogLine(restored);
    if (!failed.isEmpty() && put == 0)
        w.writeLogLine(failed);
}

void FrequencyAnalysis::stopForLinkChange(const QString &why)
{
    if (!run_ || finished_)
        return;
    run_->stop();
    finish(why);
    setIdleButtons(true);
}

void FrequencyAnalysis::stopForWrite(const LinkState &target, const QString &why)
{
    if (run_ && run_->targets(target))
        stopForLinkChange(why);
}

void FrequencyAnalysis::Button20Click()
{
    w.link.AnalysisStopRequested = true;
    setIdleButtons(true);
}

std::vector<std::vector<std::string>> FrequencyAnalysis::records() const
{
    return analysis::records(listexport::listLines(ListBox1, false), run_ ? run_->failures() : failures_);
}

void FrequencyAnalysis::Button18Click() { ListBox1->clear(); }

void FrequencyAnalysis::Button21Click()
{
    w.beforeReaderWrite(cmdlog::quoted(readercore::kSetHopping) + QStringLiteral(" (hopping mode)"));
    const ops::CommandResult r = readercore::writeHopping(w.link, uint8_t(ComboBox8->currentIndex()));
    w.logResult(r);
}

void FrequencyAnalysis::Button23Click()
{
    const readercore::Hopping r = readercore::readHopping(w.link);
    if (r.ok())
        ComboBox8->setCurrentIndex(r.mode); // past the list: no selection
    w.logResult(r);
}
