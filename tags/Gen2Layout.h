// Layout pieces shared by the two tag pages: tight grids, label + field rows,
// and the few control looks the forms declare (grid lines, memo scroll bar).
#pragma once
#include "TagListModel.h"
#include "app/platform/Forms.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QGridLayout>
#include <QLineEdit>

namespace tagpages {

// The main window is sized to its largest page, so the tag pages stay dense.
template <class L> L *tight(L *layout)
{
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    return layout;
}
inline QGridLayout *grid(QWidget *box) { return tight(new QGridLayout(box)); }
inline QVBoxLayout *column(QWidget *box) { return tight(new QVBoxLayout(box)); }
inline QHBoxLayout *line(QWidget *box) { return tight(new QHBoxLayout(box)); }

// A field no wider than `chars` digits need.
template <class W> W *narrow(W *w, int chars)
{
    w->setMaximumWidth(w->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('D'))) + 16);
    return w;
}

// Appends "label field" (or any two widgets) as the next row of a two-column grid.
inline void addRow(QGridLayout *g, QWidget *label, QWidget *field)
{
    const int row = g->rowCount();
    g->addWidget(label, row, 0);
    g->addWidget(field, row, 1);
}

// Appends a widget spanning all columns of the grid.
inline void addWide(QGridLayout *g, QWidget *w) { g->addWidget(w, g->rowCount(), 0, 1, -1); }

// Lists and memos take the height their column leaves them, at least `rows`
// lines, so they never make the page (and with it the window) taller.
template <class W> W *filling(W *w, int rows)
{
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    w->setMinimumHeight(w->fontMetrics().lineSpacing() * rows + 12);
    return w;
}

// Grid lines between a report-style list's cells. An item rule drops the
// style's own highlight, so the selected row names its own, with or without
// the focus.
template <class View> View *gridLines(View *v)
{
    v->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }"
        "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    return filling(v, 5);
}

// A report-style list view with grid lines.
inline QTreeWidget *gridListView(QWidget *parent, const char *name, const QStringList &columns)
{
    return gridLines(forms::listView(parent, name, columns));
}

// A tag list with grid lines, over a model of these columns that it owns
// (*model).
inline QTreeView *tagListView(QWidget *parent, const char *name, std::vector<tagpages::TagListModel::Column> columns,
                              const QStringList &captions, tagpages::TagListModel **model)
{
    auto *v = new QTreeView(parent);
    v->setObjectName(QString::fromLatin1(name));
    *model = new tagpages::TagListModel(std::move(columns), captions, v);
    v->setModel(*model);
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true); // a re-layout does not measure each row
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setAllColumnsShowFocus(true);
    v->header()->setStretchLastSection(true);
    return gridLines(v);
}

// A memo whose vertical scroll bar is always there.
inline QPlainTextEdit *scrollMemo(QWidget *parent, const char *name)
{
    auto *m = forms::memo(parent, name);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return filling(m, 4);
}

// Puts `w` at the end of the grid's last row, in column 2.
inline void addToLastRow(QGridLayout *g, QWidget *w) { g->addWidget(w, g->rowCount() - 1, 2); }

// The head of a "Query Tag" group: the start/stop toggle and the interval
// list, which InitReaderList fills.
struct QueryHead {
    QGroupBox *box;
    QGridLayout *grid;
    QPushButton *toggle;
    TComboBox *intervals;
};
inline QueryHead queryHead(QWidget *page, const char *group, const char *toggle, const QString &caption,
                           const char *label, const char *intervals)
{
    auto *box = forms::group(page, group, QStringLiteral("Query Tag"));
    auto *g = grid(box);
    QueryHead h{box, g, forms::toggleButton(box, toggle, caption), forms::comboEdit(box, intervals, {})};
    addWide(g, h.toggle);
    addRow(g, forms::label(box, label, QStringLiteral("Read Interval:")), h.intervals);
    return h;
}

// The data memo of a read group, stretching, with its "Clear" button beneath.
struct MemoAndClear {
    QPlainTextEdit *memo;
    QPushButton *clear;
};
inline MemoAndClear addMemoAndClear(QGridLayout *g, QWidget *box, const char *memo, const char *clear)
{
    MemoAndClear m{scrollMemo(box, memo), forms::button(box, clear, QStringLiteral("Clear"))};
    addWide(g, m.memo);
    g->setRowStretch(g->rowCount() - 1, 1);
    g->addWidget(m.clear, g->rowCount(), 1, Qt::AlignRight);
    return m;
}

// A row of buttons spanning the grid.
inline void addButtons(QGridLayout *g, std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget *b : buttons)
        row->addWidget(b);
    g->addLayout(row, g->rowCount(), 0, 1, -1);
}

} // namespace tagpages
