// Frequency analysis and hopping mode, the "Frequency Analysis" page:
// ListBox1, Button19 "Start", Button20 "Stop", Button18 "Clear", ComboBox8
// with Button21 "Set" and Button23 "Get". State: ReaderAddress, PortHandle,
// LastResult, AnalysisStopRequested, CloseRequested.
#pragma once
#include "ops/AnalysisCore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QWidget;
class ReaderInfo;
class TfrmZerboltdemomain;

class FrequencyAnalysis : public QObject {
    Q_OBJECT
public:
    FrequencyAnalysis(TfrmZerboltdemomain &w, ReaderInfo &info);

    void Button19Click();
    void Button20Click();
    void Button18Click();
    void Button21Click();
    void Button23Click();

    bool running() const { return running_; }
    // The list's finished channels as analysis::records, with this run's
    // failed rounds.
    std::vector<std::vector<std::string>> records() const;

    // The three forms of a channel's line and the percentage (AnalysisCore.h).
    static QString labelText(double mhz, int channel) { return analysis::labelText(mhz, channel); }
    static QString countText(const QString &label, int answers) { return analysis::countText(label, answers); }
    static QString doneText(const QString &label, int answers) { return analysis::doneText(label, answers); }
    static QString percentText(int answers) { return analysis::percentText(answers); }

private:
    // Lets the window handle pending events; false when the run must end.
    bool pump();
    // The channels of `band` in turn; false when the run was stopped.
    bool measure(const freqband::Band &band);
    // Replaces the line that reads `from`; a line the user cleared stays gone.
    void replaceLine(const QString &from, const QString &to);
    void setIdleButtons(bool idle);

    TfrmZerboltdemomain &w;
    ReaderInfo &info;
    QListWidget *ListBox1;
    QWidget *Button19, *Button20, *Button21, *Button23;
    QComboBox *ComboBox8;
    bool running_ = false;
    QElapsedTimer sincePump_;
    std::vector<analysis::FailedRounds> failures_; // of the current run
};
