// The chart of the analysis the reader tour ran, and a list's context menu.
#include "Tour.h"
#include "fZerboltdemomain.h"
#include "tags/AnalysisChart.h"

#include <QAbstractItemView>
#include <QAction>
#include <QListWidget>
#include <QMenu>

// Looks for the action whose text is exactly "Chart" among ListBox1's actions; with several such
// actions the last one wins. It triggers that action and fails unless a chart window appears with
// at least one bar. It then takes the shot and closes the window.
void analysisChart(TourContext &tour, const QString &name)
{
    auto *list = tour.w.ctl<QListWidget>("ListBox1");
    QAction *chart = nullptr;
    for (QAction *a : list->actions())
        if (a->text() == QLatin1String("Chart"))
            chart = a;
    if (!chart) {
        tour.fail(QStringLiteral("the analysis list has no \"Chart\""));
        return;
    }
    chart->trigger();
    auto *window = tour.w.findChild<TAnalysisChart *>(QStringLiteral("AnalysisChart"));
    if (!window || window->data().bars.empty()) {
        tour.fail(QStringLiteral("the chart shows no analysis"));
        return;
    }
    tour.shot(name, window);
    window->close();
}

// Builds a menu from the list's own actions, instead of sending a right click, and opens it over
// the centre of row 0, column 1.
void contextMenu(TourContext &tour, QAbstractItemView *list, const QString &name)
{
    // The menu a right click opens, over the first row.
    QMenu menu;
    menu.addActions(list->actions());
    const QRect row = list->visualRect(list->model()->index(0, 1));
    const QPoint at = list->viewport()->mapToGlobal(row.center());
    menu.popup(at);
    tour.settle();
    const QRect window = tour.w.frameGeometry();
    // The popup is a window of its own, so the shot is taken from the screen over the union of the
    // main window and the menu.
    tour.shotOfScreen(name, window.united(menu.geometry()));
    menu.close();
}
