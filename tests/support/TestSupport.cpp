/*
 * Supports the test process: main() starts an offscreen QApplication in the C locale, sends every
 * message box to a recorder, then runs all tests. Tests build the main window through Forms,
 * script and read message boxes through the single recorder returned by dialogs(), read and fill
 * tag lists through their model, and measure how a tree view paints a selected row. The recorder
 * is shared by the installed handler and every test, and a new Forms clears it after building the
 * window, so messages from construction are not counted.
 */
#include "TestSupport.h"

#include "Program.h"
#include "fZerboltdemomain.h"
#include "ops/HexText.h"
#include "tags/TagListModel.h"

#include <QApplication>
#include <QImage>
#include <QTreeView>
#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

ShownDialogs &dialogs()
{
    // Function-local static: built on the first call and shared by the handler and all tests until
    // the process ends.
    static ShownDialogs d;
    return d;
}

QString ShownDialogs::onlyText() const
{
    // A count other than one fails the test but still returns: an empty string when none were
    // shown, the last text when several were.
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? QString() : shown.back().text;
}

void recordDialogs()
{
    // Every message is recorded; answers come from the front of the queue and default to Ok once
    // it is empty. Example: answers {Cancel, Ok} give Cancel to the first box, Ok to the second,
    // and Ok to every later one.
    Dialogs::setHandler([](const Dialogs::Message &m) {
        auto &d = dialogs();
        d.shown.push_back(m);
        if (d.answers.empty())
            return int(Dialogs::Ok);
        const int a = d.answers.front();
        d.answers.pop_front();
        return a;
    });
}

RowPaint paintOfSelectedRow(QTreeView *list, int picked, int other, int column, bool focused, QWidget *elsewhere,
                            const QString &name)
{
    const QModelIndex pickedRow = list->model()->index(picked, 0), otherRow = list->model()->index(other, 0);
    list->setCurrentIndex(pickedRow);
    if (focused)
        list->setFocus();
    else
        elsewhere->setFocus();
    // Lets the new current index and focus be painted before the viewport is grabbed.
    QCoreApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage();
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        shot.save(qEnvironmentVariable("ORVANE_SHOTS") + QLatin1Char('/') + name);
    const QColor highlight =
        list->palette().color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    // Limits counting to the column's horizontal extent across the whole viewport height.
    const QRect strip(list->columnViewportPosition(column), 0, list->columnWidth(column), shot.height());
    // Sum of absolute channel differences, 0 to 765. Example: pixel (10,20,30) against highlight
    // (0,0,0) gives 60.
    auto distance = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
            + std::abs(c.blue() - highlight.blue());
    };
    RowPaint p;
    const QRect cell = list->visualRect(pickedRow.siblingAtColumn(column)).intersected(strip);
    p.area = cell.width() * cell.height();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            // Below 24 counts as highlight and above 200 as text; pixels in between count as
            // neither, so highlighted plus text can be less than area.
            p.highlighted += distance(x, y) < 24;
            p.text += distance(x, y) > 200;
        }
    const QRect otherCell = list->visualRect(otherRow.siblingAtColumn(column)).intersected(strip);
    for (int y = otherCell.top(); y <= otherCell.bottom(); ++y)
        for (int x = otherCell.left(); x <= otherCell.right(); ++x)
            p.otherHighlighted += distance(x, y) < 24;
    return p;
}

// The member initializer runs createForms before the body, so the clear drops anything shown while
// the window was built.
Forms::Forms() : main(createForms()) { dialogs().clear(); }

Forms::~Forms()
{
    delete main;
    // The global window pointer is reset so later code does not reach the deleted form.
    frmZerboltdemomain = nullptr;
}

tagpages::TagListModel &tagList(QWidget *view)
{
    auto *tree = qobject_cast<QTreeView *>(view);
    // qobject_cast yields null for a widget or model of another type; either case ends in the
    // throw.
    auto *m = tree ? qobject_cast<tagpages::TagListModel *>(tree->model()) : nullptr;
    if (!m)
        throw std::logic_error("no tag list");
    return *m;
}

std::vector<QStringList> tagRows(QWidget *view)
{
    tagpages::TagListModel &m = tagList(view);
    // Flushes so rows merged but not yet shown are included in the returned cells.
    m.flush();
    std::vector<QStringList> rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.index(r, c).data().toString();
        rows.push_back(cells);
    }
    return rows;
}

void addTagRow(QWidget *view, const QString &id, int times, int length)
{
    // Two hex digits per byte; an odd last digit is dropped by the integer division. Example:
    // "E200" gives 2 bytes.
    std::vector<uint8_t> bytes(size_t(id.size() / 2));
    hextext::getCharStr(id, bytes.data());
    tagpages::TagListModel &m = tagList(view);
    for (int i = 0; i < times; ++i)
        m.merge(bytes.data(), int(bytes.size()), uint8_t(length < 0 ? int(bytes.size()) : length), 0);
    m.flush();
}

} // namespace testing_support

int main(int argc, char **argv)
{
    // Offscreen only when the caller has not chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication();
    // Numbers as the expectations write them, whatever the machine's locale.
    QLocale::setDefault(QLocale::c());
    // Installed before any test runs, so no test ever opens a real box unless it replaces the
    // handler.
    testing_support::recordDialogs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
