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
};
// The list's context menu: "Copy", "Copy All", "Save as CSV...". Returns the
// menu's actions for a caller that adds its own ("Chart").
void addMenu(QAbstractItemView *view, const Menu &menu);

// Asks for a file to save; empty when the user cancelled. Tests answer it.
using Chooser = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested,
                                      const QString &filter)>;
void setChooser(Chooser chooser); // null: the platform's file dialog
QString chooseFile(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter);
// Writes `data` whole or not at all; a failure is shown, and false returned.
bool saveFile(const QString &path, const QByteArray &data);

} // namespace listexport
