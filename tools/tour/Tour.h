// A scripted walk through the tool's main jobs against the simulators, saving
// a screenshot of each step. Each subsystem writes its own steps.
#pragma once
#include <QString>
#include <functional>

class QAbstractItemView;
class QPixmap;
class QRect;
class QWidget;
class TfrmZerboltdemomain;

class TourContext {
public:
    TourContext(TfrmZerboltdemomain &w, QString outDir);

    TfrmZerboltdemomain &w;

    // Saves a PNG of `widget` (the main window when null) as NN-name.png and
    // prints its path.
    void shot(const QString &name, QWidget *widget = nullptr);
    // Saves what the screen shows in `area` (global coordinates): popups too.
    void shotOfScreen(const QString &name, const QRect &area);
    // Runs `trigger` with message boxes shown for real, and saves a picture
    // of the first one before answering it with OK.
    void shotOfMessage(const QString &name, const std::function<void()> &trigger);
    // Clicks the named button as a user would.
    void click(const char *name);
    // Processes events until `done` holds or `ms` pass; false on time-out.
    bool waitUntil(const std::function<bool()> &done, int ms);
    // Lets the window settle (layout, repaint, idle-time updates).
    void settle(int ms = 150);
    // A step that failed: printed, and the tour's exit code becomes 1.
    void fail(const QString &what);
    bool failed() const { return failed_; }

private:
    // Saves `picture` as the next NN-name.png and prints its path.
    void save(const QString &name, const QPixmap &picture);
    QString outDir_;
    int shotNo_ = 0;
    bool failed_ = false;
};

void runReaderTour(TourContext &tour); // ReaderTour.cpp
void runNetTour(TourContext &tour);    // NetTour.cpp
// ExtrasTour.cpp: the analysis list's chart, and a list's context menu over
// its window.
void analysisChart(TourContext &tour, const QString &name = QStringLiteral("analysis-chart"));
void contextMenu(TourContext &tour, QAbstractItemView *list, const QString &name);
