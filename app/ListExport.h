// "Copy", "Copy All" and "Save as CSV..." on a list, and the file saving the
// chart shares: a list hands over its rows as the command line's records.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QByteArray;
class QListWidget;
class QTreeView;
class QWidget;

namespace listexport {

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};
// A header line and a line per row, as `orvane --format csv` writes them.
std::string csvText(const Table &t);

// The rows as the list shows them, cells a tab apart: the selected ones, or all.
QStringList treeLines(const QTreeView *view, bool selectedOnly);
QStringList listLines(const QListWidget *view, bool selectedOnly);

struct Menu {
    std::function<QStringList(bool selectedOnly)> lines; // what Copy and Copy All put on the clipboard
    std::function<Table()> table;                        // what Save as CSV... writes
    QString fileName;                                    // offered in the file dialog
    QString what;                                        // named in the log line of a save ("the Gen-2 tag list")
};
// The list's context menu: "Copy", "Copy All", "Save as CSV...". Returns the
// menu's actions for a caller that adds its own ("Chart").
void addMenu(QAbstractItemView *view, const Menu &menu);

// Asks for a file to save; empty when the user cancelled. Tests answer it.
// A bare file name is offered in the folder of the last save of this run.
using Chooser =
    std::function<QString(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)>;
void setChooser(Chooser chooser); // null: the platform's file dialog
QString chooseFile(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter);
// What a save wrote, for its line in the command log.
struct Saved {
    QString what;   // "the Gen-2 tag list"
    int count = -1; // rows or lines; -1: not counted (a picture)
    QString unit = QStringLiteral("rows");
};
// Where the line of a finished save goes (the main window's command log).
void setReporter(std::function<void(const QString &text)> reporter);
// " Saved the Gen-2 tag list, 12 rows, to /home/x/gen2-tags.csv"
QString savedText(const Saved &what, const QString &path);

// Writes `data` whole or not at all; a failure is shown, and false returned.
// A save that worked is reported, and its folder is where the next file
// dialog starts.
bool saveFile(const QString &path, const QByteArray &data, const Saved &what = {});

} // namespace listexport
