// The frequency analysis as a bar chart: the answer rate of each channel of
// the band, drawn from the analysis list's lines as they change, with the
// chart saved as PNG or SVG and its numbers as CSV.
#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class FrequencyAnalysis;
class QListWidget;
class QPainter;

namespace analysis {

struct ChartBar {
    enum State { Waiting, Running, Done, NotMeasured, Interrupted };
    int channel = 0;
    double mhz = 0;
    int answers = 0;
    State state = Waiting;
};
// One bar for every channel of the band the lines name (none for no lines);
// a channel without a line waits. Once no run is under way, a channel whose
// line has no percentage was interrupted, not being measured.
struct ChartData {
    int band = -1;
    std::vector<ChartBar> bars;
};
ChartData chartData(const QStringList &lines, bool running);

// Draws the chart into `area` of any paint device (screen, image, SVG).
void paintChart(QPainter &p, const QRectF &area, const ChartData &data);

} // namespace analysis

class TAnalysisChart : public QWidget {
    Q_OBJECT
public:
    // The chart of `source`, the list `analysis` fills.
    TAnalysisChart(QWidget *owner, QListWidget *source, FrequencyAnalysis &analysis);

    analysis::ChartData data() const;
    QWidget *chartView() const { return view_; }

    // The three saves, each to a chosen file (ListExport's chooser).
    void savePng();
    void saveSvg();
    void saveCsv();
    // Renders into a file without asking; false when it could not be written.
    bool writePng(const QString &path) const;
    bool writeSvg(const QString &path) const;

protected:
    void keyPressEvent(QKeyEvent *event) override; // Escape closes

private:
    QListWidget *source_;
    FrequencyAnalysis &analysis_;
    QWidget *view_;
};

// Shows the chart of `list`, which `analysis` fills: a window of `owner`
// made at its first use, which the analysis keeps.
TAnalysisChart *showAnalysisChart(QWidget &owner, QListWidget *list, FrequencyAnalysis &analysis);
