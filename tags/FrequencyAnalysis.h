// Frequency analysis and hopping mode, the "Frequency Analysis" page:
// ListBox1, Button19 "Start", Button20 "Stop", Button18 "Clear", ComboBox8
// with Button21 "Set" and Button23 "Get". State: ReaderAddress, PortHandle,
// AnalysisStopRequested, CloseRequested. The run itself is
// analysis::Run (ops/AnalysisRun.h); this group shows it.
#pragma once
#include "FrequencyControls.h"
#include "ops/AnalysisRun.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QWidget;
class ReaderInfo;
class TAnalysisChart;
class PageServices;

class FrequencyAnalysis : public QObject {
    Q_OBJECT
public:
    FrequencyAnalysis(PageServices &w, const FrequencyControls &c, ReaderInfo &info);

    void Button19Click();
    void Button20Click();
    void Button18Click();
    void Button21Click();
    void Button23Click();

    bool running() const { return run_ != nullptr; }
    // Before the link changes, or before a write to the reader the analysis
    // runs on (`target` is the link the write goes to): a running analysis
    // ends first, its range put back on its own reader, and the command log
    // says it stopped and why.
    void stopForLinkChange(const QString &why);
    void stopForWrite(const LinkState &target, const QString &why);

    // The list's finished channels as analysis::records, with this run's
    // failed rounds.
    std::vector<std::vector<std::string>> records() const;

    // The chart window of the list, once it has been shown.
    QPointer<TAnalysisChart> chart;

    // The three forms of a channel's line and the percentage (AnalysisCore.h).
    static QString labelText(double mhz, int channel) { return analysis::labelText(mhz, channel); }
    static QString countText(const QString &label, int answers) { return analysis::countText(label, answers); }
    static QString doneText(const QString &label, int answers) { return analysis::doneText(label, answers); }
    static QString percentText(int answers) { return analysis::percentText(answers); }

signals:
    // A run began or ended (the chart draws an interrupted channel then).
    void runningChanged(bool running);

private:
    // Lets the window handle pending events; false when the run must end.
    bool pump();
    void measure(const freqband::Band &band);
    // The range put back and the log written, once a run; `why` names what
    // stopped it (empty: it ended by itself or by Stop).
    void finish(const QString &why);
    void setIdleButtons(bool idle);
    void showProgress(int channel, int rounds);
    // The count of the channel being measured on its line, at most once a
    // repaint period unless `now`.
    void showCount(bool now);

    PageServices &w;
    ReaderInfo &info;
    QListWidget *ListBox1;
    QWidget *Button19, *Button20, *Button21, *Button23;
    QComboBox *ComboBox8;
    QLabel *progress_;
    analysis::Run *run_ = nullptr;
    bool finished_ = false;
    analysis::End end_ = analysis::End::Completed;
    QElapsedTimer sincePump_, sinceStart_, sinceProgress_, sinceCount_;
    int channels_ = 0;
    // The line of the channel being measured; null once "Clear" took it.
    QListWidgetItem *line_ = nullptr;
    QString label_;
    int answers_ = 0, shownAnswers_ = 0;           // of the channel being measured
    std::vector<analysis::FailedRounds> failures_; // of the last run
};
