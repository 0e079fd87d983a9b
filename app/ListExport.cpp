/*
 * Turns list contents into clipboard text or CSV, and writes files whole through QSaveFile. Three
 * function-local statics hold process-wide state: an optional chooser that replaces the file
 * dialog, an optional reporter that receives the line for a finished save, and the folder of the
 * last save that worked. addMenu puts Copy, Copy All and Save as CSV... on a view. A save goes
 * through chooseFile, the Menu's table, csvText and then saveFile, which records the folder and
 * reports.
 */
#include "ListExport.h"

#include "ops/Csv.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QListWidget>
#include <QSaveFile>
#include <QItemSelectionModel>
#include <QTreeView>

namespace listexport {

std::string csvText(const Table &t)
{
    // The header comes first even when there are no rows, so an empty list saves as the header
    // line alone.
    std::string text = csv::line(t.columns);
    for (const std::vector<std::string> &row : t.rows)
        text += csv::line(row);
    return text;
}

QStringList treeLines(const QTreeView *view, bool selectedOnly)
{
    QStringList lines;
    const QAbstractItemModel *m = view->model();
    const QItemSelectionModel *selection = view->selectionModel();
    for (int row = 0; row < m->rowCount(); ++row) {
        // Only the root's rows are visited and exported, each checked for selection as a whole
        // row.
        if (selectedOnly && !selection->isRowSelected(row, QModelIndex()))
            continue;
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(row, c).data().toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

QStringList listLines(const QListWidget *view, bool selectedOnly)
{
    QStringList lines;
    for (int i = 0; i < view->count(); ++i)
        if (!selectedOnly || view->item(i)->isSelected())
            lines << view->item(i)->text();
    return lines;
}

namespace {

Chooser &chooser()
{
    static Chooser c;
    return c;
}

std::function<void(const QString &)> &reporter()
{
    static std::function<void(const QString &)> r;
    return r;
}

// Where the last save of this run went; nothing is kept between runs.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

void copy(const QStringList &lines)
{
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace

void setChooser(Chooser c) { chooser() = std::move(c); }

void setReporter(std::function<void(const QString &)> r) { reporter() = std::move(r); }

QString chooseFile(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    QString offered = suggested;
    // Only a relative suggestion is moved: after a save into /tmp, "gen2-tags.csv" is offered as
    // /tmp/gen2-tags.csv. An absolute path is offered unchanged, and before any save the bare name
    // is offered as it is.
    if (!lastFolder().isEmpty() && QFileInfo(suggested).isRelative())
        offered = QDir(lastFolder()).filePath(suggested);
    // A chooser that has been set takes over entirely, and no dialog opens.
    if (chooser())
        return chooser()(parent, caption, offered, filter);
    return QFileDialog::getSaveFileName(parent, caption, offered, filter);
}

QString savedText(const Saved &what, const QString &path)
{
    QString text = QStringLiteral(" Saved ") + (what.what.isEmpty() ? QStringLiteral("a file") : what.what);
    // A negative count drops the count part: what "the chart" with count -1 gives " Saved the
    // chart to " and the absolute path.
    if (what.count >= 0)
        text += QStringLiteral(", %1 %2,").arg(what.count).arg(what.unit);
    return text + QStringLiteral(" to ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool saveFile(const QString &path, const QByteArray &data, const Saved &what)
{
    QSaveFile file(path);
    // A short write or a failed commit leaves the target file untouched, because QSaveFile
    // discards uncommitted data; the folder and the report change only on full success.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit()) {
        lastFolder() = QFileInfo(path).absolutePath();
        if (reporter())
            reporter()(savedText(what, path));
        return true;
    }
    Dialogs::messageDlg(QStringLiteral("Could not save %1: %2").arg(path, file.errorString()), Dialogs::Icon::Error);
    return false;
}

void addMenu(QAbstractItemView *view, const Menu &menu)
{
    // ActionsContextMenu makes a right click show the view's added actions; each action is
    // parented to the view and is deleted with it.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto add = [view](const QString &text, const std::function<void()> &run) {
        auto *a = new QAction(text, view);
        QObject::connect(a, &QAction::triggered, view, [run] { vcl::guard(run); });
        view->addAction(a);
    };
    // The Menu is captured by value, so each action keeps its own copy of the callbacks.
    add(QStringLiteral("Copy"), [menu] { copy(menu.lines(true)); });
    add(QStringLiteral("Copy All"), [menu] { copy(menu.lines(false)); });
    add(QStringLiteral("Save as CSV..."), [view, menu] {
        const QString path = chooseFile(view->window(), QStringLiteral("Save as CSV"), menu.fileName,
                                        QStringLiteral("CSV files (*.csv);;All files (*)"));
        if (path.isEmpty())
            return;
        const Table table = menu.table();
        // The count reported is the table's row count, and the unit keeps its default of "rows".
        saveFile(path, QByteArray::fromStdString(csvText(table)), {menu.what, int(table.rows.size())});
    });
}

} // namespace listexport
