// Shared by the tool's tests: a QApplication per test process (offscreen),
// every message box recorded and answered instead of shown, and the main
// window built the way the program builds it.
#pragma once
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <ostream>
#include <memory>
#include <vector>

class QTreeView;
class QWidget;
class TfrmZerboltdemomain;
namespace tagpages {
class TagListModel;
}

namespace testing_support {

// Messages shown since the last clear, and scripted answers (Ok when none).
struct ShownDialogs {
    std::vector<Dialogs::Message> shown;
    std::deque<int> answers;
    void clear()
    {
        shown.clear();
        answers.clear();
    }
    // Text of the only message shown; fails the test otherwise.
    QString onlyText() const;
};
ShownDialogs &dialogs();
// Installs the handler that records and answers messages (the tests' default;
// a test that shows real boxes puts it back with this).
void recordDialogs();

// The main window and its dialogs, as the program entry creates them.
struct Forms {
    Forms();
    ~Forms();
    TfrmZerboltdemomain *main = nullptr;
};

// How cell `column` of the selected row `picked` of a shown list is painted,
// with the focus on the list or (`focused` false) on `elsewhere`: of its
// pixels, how many are the palette's highlight, how many far from it (the
// text), and how many of row `other`'s cell in that column are highlight.
// With ORVANE_SHOTS set, the list's picture is saved there as `name`.
struct RowPaint {
    int area = 0, highlighted = 0, text = 0, otherHighlighted = 0;
};
RowPaint paintOfSelectedRow(QTreeView *list, int picked, int other, int column, bool focused, QWidget *elsewhere,
                            const QString &name);

// A tag list's model (ListView_EPC, ListView_ID_6B); throws for another widget.
tagpages::TagListModel &tagList(QWidget *view);
// Its cells as the list shows them, every row merged so far (the list itself
// shows new rows within a repaint period).
std::vector<QStringList> tagRows(QWidget *view);
// A row as a query lists it: the ID (hexadecimal) seen `times` times, with
// the record's length byte (-1: the ID's byte count). Shown at once.
void addTagRow(QWidget *view, const QString &id, int times = 1, int length = -1);

} // namespace testing_support

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
