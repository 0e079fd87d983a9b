// Shared by the tool's tests: a QApplication per test process (offscreen),
// every message box recorded and answered instead of shown, and the main
// window built the way the program builds it.
#pragma once
#include "platform/Dialogs.h"

#include <QString>

#include <deque>
#include <ostream>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmZerboltdemomain;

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
RowPaint paintOfSelectedRow(QTreeWidget *list, QTreeWidgetItem *picked, QTreeWidgetItem *other, int column,
                            bool focused, QWidget *elsewhere, const QString &name);

} // namespace testing_support

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
