// The tag pages: a Gen-2 query and a read of the EPC bank, a 6B query by
// condition and a read of the first tag's bytes, in the window as
// `orvane-config --all-pages` shows it.
#include "StartOptions.h"
#include "Tour.h"
#include "fZerboltdemomain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

namespace {

// Waits in the event loop as the program does between events, so the
// idle-time update handlers run: processing events by hand never goes idle.
void idle(int ms = 30)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool idleUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        idle(20);
    }
    return true;
}

// A user's click, on the page as the update handlers left it.
void click(TourContext &tour, const char *name)
{
    idle();
    tour.click(name);
}

// A screenshot of the page as a user would see it after the last step.
void shot(TourContext &tour, const QString &name)
{
    idle(150);
    tour.shot(name);
}

// As a user's click on the page's tab: the page-change rule runs.
void showPage(TourContext &tour, QWidget *page)
{
    tour.w.PageControl1->setCurrentWidget(page);
    idle();
}

void setText(TourContext &tour, const char *edit, const QString &text) { tour.w.ctl<QLineEdit>(edit)->setText(text); }

// Runs a toggle until `done` holds, then puts it up again.
void runUntil(TourContext &tour, const char *toggle, const std::function<bool()> &done, const QString &what)
{
    click(tour, toggle);
    if (!idleUntil(done, 10000))
        tour.fail(what);
    click(tour, toggle);
}

// `list` holds at least `rows` rows, each seen at least `times` times.
bool listed(TourContext &tour, const char *list, int timesColumn, int rows, int times)
{
    const QAbstractItemModel *m = tour.w.ctl<QTreeView>(list)->model();
    if (m->rowCount() < rows)
        return false;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, timesColumn).data().toInt() < times)
            return false;
    return true;
}
int lineCount(TourContext &tour, const char *memo)
{
    const QString text = tour.w.ctl<QPlainTextEdit>(memo)->toPlainText();
    return text.isEmpty() ? 0 : int(text.count(QLatin1Char('\n'))) + 1;
}

void gen2Page(TourContext &tour)
{
    TfrmZerboltdemomain &w = tour.w;
    showPage(tour, w.TabSheet_EPCC1G2);
    // The lab field holds three tags that answer on the user band.
    runUntil(
        tour, "SpeedButton_Query", [&] { return listed(tour, "ListView_EPC", 3, 3, 3); },
        QStringLiteral("the Gen-2 query listed fewer than 3 tags"));
    shot(tour, QStringLiteral("gen2-query"));
    contextMenu(tour, w.ctl<QTreeView>("ListView_EPC"), QStringLiteral("gen2-list-menu"));

    w.ctl<QComboBox>("ComboBox_EPC2")->setCurrentIndex(0);
    click(tour, "C_EPC");
    setText(tour, "Edit_WordPtr", QStringLiteral("02"));
    setText(tour, "Edit_Len", QStringLiteral("6"));
    runUntil(
        tour, "SpeedButton_Read_G2", [&] { return lineCount(tour, "Memo_DataShow") >= 3; },
        QStringLiteral("the Gen-2 read showed no data"));
    if (w.ctl<QPlainTextEdit>("Memo_DataShow")->toPlainText().section(QLatin1Char('\n'), 0, 0)
        != w.ctl<QComboBox>("ComboBox_EPC2")->currentText())
        tour.fail(QStringLiteral("the EPC bank read is not the chosen EPC"));
    shot(tour, QStringLiteral("gen2-read"));
}

void iso6bPage(TourContext &tour)
{
    TfrmZerboltdemomain &w = tour.w;
    showPage(tour, w.TabSheet_6B);
    // With the page's defaults (byte 0 unequal to 00) every tag matches.
    click(tour, "Bycondition_6B");
    runUntil(
        tour, "SpeedButton_Query_6B", [&] { return listed(tour, "ListView_ID_6B", 2, 2, 3); },
        QStringLiteral("the 6B condition query listed fewer than 2 tags"));
    shot(tour, QStringLiteral("6b-query"));

    runUntil(
        tour, "SpeedButton_Read_6B", [&] { return lineCount(tour, "Memo_DataShow_6B") >= 3; },
        QStringLiteral("the 6B read showed no data"));
    shot(tour, QStringLiteral("6b-read"));
}

} // namespace

void runTagTour(TourContext &tour)
{
    TfrmZerboltdemomain &w = tour.w;
    w.PageControl1->setCurrentWidget(w.TabSheet_CMD);
    showAllPages(w);
    shot(tour, QStringLiteral("all-pages"));
    click(tour, "RD_Net");
    click(tour, "opnet");
    if (!w.link.LinkOpen) {
        tour.fail(QStringLiteral("no reader at 192.168.1.192:6000 for the tag pages"));
        return;
    }
    gen2Page(tour);
    iso6bPage(tour);
    showPage(tour, w.TabSheet_CMD);
    click(tour, "closenet");
}
