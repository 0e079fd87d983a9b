/*
 * Turns the analysis list's lines into one bar per channel, paints those bars, and wraps the
 * painting in a tool window that repaints as the list changes and saves the picture or the
 * records. chartData parses the lines on every call. paintChart draws from that data onto any
 * QPainter, so the on-screen ChartView, the PNG image and the SVG generator share one drawing
 * path. TAnalysisChart::data rebuilds the data from the list and the analysis's running flag for
 * each paint or save, so the window keeps no copy of the bars. showAnalysisChart makes the window
 * once, stores it on the analysis, and afterwards only shows and raises it.
 */
#include "AnalysisChart.h"

#include "ops/AnalysisCore.h"
#include "AnalysisLines.h"
#include "app/ListExport.h"
#include "FrequencyAnalysis.h"
#include "platform/Guard.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace analysis {

ChartData chartData(const QStringList &lines, bool running)
{
    ChartData d;
    for (const QString &text : lines) {
        const std::optional<ChannelLine> c = parseLine(text);
        if (!c)
            continue;
        // The first line that parses fixes the band and creates a Waiting bar for each of its
        // channels, indexed by channel number, so later lines can arrive in any order.
        if (d.band < 0) {
            d.band = c->band;
            const freqband::Band &b = freqband::kBands[d.band];
            for (int n = 0; n < b.channels; ++n)
                d.bars.push_back({n, freqband::frequency(b, n), 0, ChartBar::Waiting});
        }
        // Lines of a different band are skipped, so the bars never mix bands.
        if (c->band != d.band)
            continue;
        // The channel number is the index; parseLine accepted it only below the channel count of
        // the band it matched.
        ChartBar &bar = d.bars[size_t(c->channel)];
        bar.answers = c->answers;
        // A line with a count but no percentage is Running while the analysis runs and Interrupted
        // once it has stopped; a later line for the same channel overwrites an earlier one.
        bar.state = c->notMeasured ? ChartBar::NotMeasured
            : c->done              ? ChartBar::Done
            : running              ? ChartBar::Running
                                   : ChartBar::Interrupted;
    }
    return d;
}

namespace {

const QColor kDone(0x2f, 0x6d, 0xb5);
const QColor kRunning(0x9d, 0xc0, 0xe8);
const QColor kNotMeasured(0xb0, 0xb0, 0xb0);
const QColor kInterrupted(0xe8, 0xb0, 0x60);
const QColor kGrid(0xdd, 0xdd, 0xdd);

// Draws one swatch and its caption at x, then moves x past them plus a 14-pixel gap, so repeated
// calls with the same y line up left to right on one row.
void legendItem(QPainter &p, qreal &x, qreal y, const QBrush &brush, const QColor &edge, const QString &text)
{
    const QFontMetricsF fm(p.font());
    const qreal box = fm.height() * 0.7;
    p.setPen(edge);
    p.setBrush(brush);
    p.drawRect(QRectF(x, y + (fm.height() - box) / 2, box, box));
    p.setPen(Qt::black);
    x += box + 4;
    p.drawText(QPointF(x, y + fm.ascent()), text);
    x += fm.horizontalAdvance(text) + 14;
}

} // namespace

void paintChart(QPainter &p, const QRectF &area, const ChartData &d)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, Qt::white);
    const QFontMetricsF fm(p.font());
    const qreal line = fm.height();

    // Title and legend above, the percentages left, the MHz below.
    const QString title = d.band < 0
        ? QStringLiteral("Answer rate per channel: no analysis in the list")
        : QStringLiteral("Answer rate per channel, %1").arg(QString::fromLatin1(freqband::kBands[d.band].caption));
    p.setPen(Qt::black);
    p.drawText(QPointF(area.left() + 8, area.top() + 6 + fm.ascent()), title);
    qreal x = area.left() + 8;
    const qreal legendY = area.top() + 8 + line;
    legendItem(p, x, legendY, kDone, kDone.darker(), QStringLiteral("answer rate"));
    legendItem(p, x, legendY, kRunning, kDone, QStringLiteral("being measured"));
    legendItem(p, x, legendY, QBrush(kNotMeasured, Qt::BDiagPattern), kNotMeasured, QStringLiteral("not measured"));
    if (std::any_of(d.bars.begin(), d.bars.end(), [](const ChartBar &b) { return b.state == ChartBar::Interrupted; }))
        legendItem(p, x, legendY, kInterrupted, kInterrupted.darker(), QStringLiteral("interrupted (count so far)"));

    // The plot starts right of the widest percent label, "100%", plus a 12-pixel margin.
    const qreal left = area.left() + 12 + fm.horizontalAdvance(QStringLiteral("100%"));
    // Only left, top and width are used from this rectangle; the height comes from box below.
    const QRectF plot(left, legendY + line + 10, area.right() - 16 - left, 0);
    const qreal bottom = area.bottom() - 2 * line - 12;
    // The box keeps at least 10 pixels of height even when the area is too small for the title,
    // legend and axis labels.
    const QRectF box(plot.left(), plot.top(), plot.width(), std::max<qreal>(bottom - plot.top(), 10));

    // Percent grid.
    for (int pct = 0; pct <= 100; pct += 20) {
        // pct runs 0, 20, …, 100; the 0 line is the black baseline and the rest are grey grid
        // lines.
        const qreal y = box.bottom() - box.height() * pct / 100;
        p.setPen(pct == 0 ? QColor(Qt::black) : kGrid);
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        p.setPen(Qt::black);
        const QString t = QString::number(pct) + QLatin1Char('%');
        p.drawText(QPointF(box.left() - 6 - fm.horizontalAdvance(t), y + fm.ascent() / 2 - 1), t);
    }
    p.drawLine(box.bottomLeft(), box.topLeft());

    const int n = int(d.bars.size());
    if (n > 0) {
        // Every channel gets an equal slot, and gaps appear only in slots wider than 6 pixels: a
        // 600-pixel box with 50 channels gives 12-pixel slots and 1.8-pixel gaps.
        const qreal slot = box.width() / n;
        const qreal gap = slot > 6 ? std::max<qreal>(1, slot * 0.15) : 0;
        // Frequency labels as often as they fit side by side.
        const qreal labelWidth = fm.horizontalAdvance(QStringLiteral("000.000")) + 8;
        // every is how many slots one label needs: with a 40-pixel label and 12-pixel slots,
        // ceil(3.33) = 4, so channels 0, 4, 8, … get a tick and a frequency.
        const int every = std::max(1, int(std::ceil(labelWidth / slot)));
        for (const ChartBar &b : d.bars) {
            const QRectF column(box.left() + b.channel * slot + gap / 2, box.top(), slot - gap, box.height());
            // The rate is answers divided by kAttempts, and the bar rises from the baseline by
            // that fraction of the box height.
            const qreal rate = qreal(b.answers) / kAttempts;
            const QRectF bar(column.left(), box.bottom() - box.height() * rate, column.width(), box.height() * rate);
            switch (b.state) {
            case ChartBar::Done: p.fillRect(bar, kDone); break;
            case ChartBar::Running:
                p.fillRect(bar, kRunning);
                p.setPen(kDone);
                p.setBrush(Qt::NoBrush);
                // The frame spans the whole column height, so it shows the room still left to
                // fill; the -1 keeps the right edge inside the column.
                p.drawRect(column.adjusted(0, 0, -1, 0));
                break;
            case ChartBar::Interrupted:
                // The count reached, under a dashed frame: no rate.
                p.fillRect(bar, kInterrupted);
                p.setPen(QPen(kInterrupted.darker(), 1, Qt::DashLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(column.adjusted(0, 0, -1, 0));
                break;
            case ChartBar::NotMeasured:
                // Apart from the measured ones: the whole height hatched, no rate.
                p.fillRect(column, QBrush(kNotMeasured, Qt::BDiagPattern));
                break;
            // A channel that has no line yet leaves its column empty.
            case ChartBar::Waiting: break;
            }
            if (b.channel % every == 0) {
                const QString t = freqband::frequencyText(b.mhz);
                p.setPen(Qt::black);
                p.drawLine(QPointF(column.center().x(), box.bottom()), QPointF(column.center().x(), box.bottom() + 4));
                p.drawText(QPointF(column.center().x() - fm.horizontalAdvance(t) / 2, box.bottom() + 6 + fm.ascent()),
                           t);
            }
        }
    }
    p.setPen(Qt::black);
    const QString unit = QStringLiteral("Frequency (MHz)");
    p.drawText(QPointF(box.center().x() - fm.horizontalAdvance(unit) / 2, box.bottom() + 8 + line + fm.ascent()), unit);
    p.restore();
}

} // namespace analysis

namespace {

// Paints the current data of the chart that is its parent; it holds only a pointer to that chart.
class ChartView : public QWidget {
public:
    ChartView(const TAnalysisChart *chart, QWidget *parent) : QWidget(parent), chart_(chart)
    {
        setObjectName(QStringLiteral("ChartView"));
        setMinimumSize(480, 260);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        analysis::paintChart(p, rect(), chart_->data());
    }

private:
    const TAnalysisChart *chart_;
};

// Saved pictures always use this size, whatever size the window has.
const QSize kPictureSize(960, 480);

} // namespace

TAnalysisChart::TAnalysisChart(QWidget *owner, QListWidget *source, FrequencyAnalysis &analysis)
    : QWidget(owner, Qt::Window), source_(source), analysis_(analysis), view_(new ChartView(this, this))
{
    setObjectName(QStringLiteral("AnalysisChart"));
    setWindowTitle(QStringLiteral("Frequency Analysis Chart"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(view_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<const char *, void (TAnalysisChart::*)()> saves[] = {
        {"Save as PNG...", &TAnalysisChart::savePng},
        {"Save as SVG...", &TAnalysisChart::saveSvg},
        {"Save as CSV...", &TAnalysisChart::saveCsv},
    };
    for (const auto &[caption, save] : saves) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        // The object name is the caption without dots and spaces, for example "SaveasPNG".
        b->setObjectName(QString::fromLatin1(caption).remove(QLatin1String("...")).remove(QLatin1Char(' ')));
        // Each button calls its save through the member pointer, inside vcl::guard.
        connect(b, &QPushButton::clicked, this, [this, s = save] { vcl::guard([this, s] { (this->*s)(); }); });
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    // A change of the list (a line added, a count, Clear) repaints within
    // 40 ms: an analysis against a reader that answers at once changes it
    // every millisecond, and a repaint costs about one.
    auto *repaint = new QTimer(this);
    repaint->setSingleShot(true);
    repaint->setInterval(40);
    connect(repaint, &QTimer::timeout, view_, [this] { view_->update(); });
    // Starting the timer only when it is idle turns a burst of changes into one repaint 40 ms
    // after the first change, instead of a timer that keeps being pushed back.
    auto changed = [repaint] {
        if (!repaint->isActive())
            repaint->start();
    };
    // Inserted or removed rows, changed text and a reset all count as list changes.
    QAbstractItemModel *m = source_->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m, signal, repaint, changed);
    connect(m, &QAbstractItemModel::dataChanged, repaint, changed);
    connect(m, &QAbstractItemModel::modelReset, repaint, changed);
    resize(760, 420);
}

analysis::ChartData TAnalysisChart::data() const
{
    // Built fresh on each call from every line of the list and from whether the analysis is still
    // running.
    return analysis::chartData(listexport::listLines(source_, false), analysis_.running());
}

void TAnalysisChart::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape closes the window; every other key goes to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TAnalysisChart::writePng(const QString &path) const
{
    QImage image(kPictureSize, QImage::Format_RGB32);
    {
        QPainter p(&image);
        // The widget's font is set so the picture's text matches the window's.
        p.setFont(font());
        // The painter lives in its own block so that painting ends before the image is encoded.
        analysis::paintChart(p, QRectF(QPointF(0, 0), kPictureSize), data());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The result is saveFile's outcome for the encoded bytes.
    return listexport::saveFile(path, png, {QStringLiteral("the analysis chart")});
}

bool TAnalysisChart::writeSvg(const QString &path) const
{
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator gen;
    gen.setOutputDevice(&buffer);
    gen.setSize(kPictureSize);
    gen.setViewBox(QRect(QPoint(0, 0), kPictureSize));
    gen.setTitle(windowTitle());
    {
        // Ending this painter completes the SVG output in the buffer, so it must close before the
        // bytes are saved.
        QPainter p(&gen);
        p.setFont(font());
        analysis::paintChart(p, QRectF(QPointF(0, 0), kPictureSize), data());
    }
    return listexport::saveFile(path, svg, {QStringLiteral("the analysis chart")});
}

namespace {
QString ask(QWidget *w, const QString &what, const QString &suggested, const QString &filter)
{
    return listexport::chooseFile(w, QStringLiteral("Save as ") + what, suggested, filter);
}
} // namespace

void TAnalysisChart::savePng()
{
    const QString path =
        ask(this, QStringLiteral("PNG"), QStringLiteral("analysis.png"), QStringLiteral("PNG images (*.png)"));
    // An empty path writes nothing.
    if (!path.isEmpty())
        writePng(path);
}

void TAnalysisChart::saveSvg()
{
    const QString path =
        ask(this, QStringLiteral("SVG"), QStringLiteral("analysis.svg"), QStringLiteral("SVG images (*.svg)"));
    if (!path.isEmpty())
        writeSvg(path);
}

void TAnalysisChart::saveCsv()
{
    const QString path =
        ask(this, QStringLiteral("CSV"), QStringLiteral("analysis.csv"), QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // The CSV comes from the analysis's records rather than from the list lines, and the row count
    // is passed along to saveFile.
    const listexport::Table table{analysis::kRecordColumns, analysis_.records()};
    listexport::saveFile(path, QByteArray::fromStdString(listexport::csvText(table)),
                         {QStringLiteral("the frequency analysis"), int(table.rows.size())});
}

// Later calls reuse the stored window, so the runningChanged connection is made only once, when
// the window is created.
TAnalysisChart *showAnalysisChart(QWidget &owner, QListWidget *list, FrequencyAnalysis &analysis)
{
    TAnalysisChart *chart = analysis.chart;
    if (!chart) {
        chart = analysis.chart = new TAnalysisChart(&owner, list, analysis);
        // The run's end turns a channel being measured into an interrupted one.
        QObject::connect(&analysis, &FrequencyAnalysis::runningChanged, chart->chartView(),
                         [view = chart->chartView()] { view->update(); });
    }
    chart->show();
    chart->raise();
    chart->activateWindow();
    return chart;
}
