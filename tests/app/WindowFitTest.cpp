// What the windows show whole at the font the program ships with: every
// caption in its control, and the tag lists' IDs and counts in their columns.
#include "FakeNorvex.h"
#include "StartOptions.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "tags/AnalysisChart.h"
#include "tags/TagListModel.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A caption's width against the room its control gives it; more than room
// is clipped.
struct Fit {
    // need is the pixel width the caption takes, or its height for word-wrapped labels.
    int need = 0;
    // room is the pixel width the control gives the caption, or its height for word-wrapped
    // labels.
    int room = 0;
};

// Strips mnemonic ampersands as they are drawn: "&&" is first parked as \x01 so it survives as one
// literal &, then every single & is removed; "Save && &Exit" becomes "Save & Exit".
QString plain(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Captions split on \n are drawn one line under another, so the longest line is what must fit.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Returns nothing for a control with no caption, for buttons other than push, check and radio
// buttons, and for every other kind of widget.
std::optional<Fit> fitOf(QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty())
            return std::nullopt;
        // contentsRect already excludes the frame; the margin is then taken off all four sides.
        const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap()) // its lines must all fit its height
            return Fit{l->heightForWidth(l->width()), l->height()};
        int indent = l->indent();
        // A negative indent is replaced by the width of 'x' when the label has a frame, and by 0
        // otherwise.
        if (indent < 0)
            indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) : 0;
        int need = widestLine(fm, l->text());
        // Rich text is laid out in a QTextDocument with the label's font; its ideal width, rounded
        // up, replaces the plain-text width.
        if (Qt::mightBeRichText(l->text())) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setHtml(l->text());
            need = int(std::ceil(doc.idealWidth()));
        }
        return Fit{need + indent, r.width()};
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->text().isEmpty())
            return std::nullopt;
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        // The style's contents rectangle for this kind of button is its room; push buttons use the
        // default.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(b))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(b))
            contents = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<QPushButton *>(b))
            return std::nullopt;
        const QRect room = b->style()->subElementRect(contents, &o, b);
        // Measured without mnemonic ampersands, since those are not drawn.
        return Fit{widestLine(fm, plain(b->text())), room.width()};
    }
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        if (g->title().isEmpty())
            return std::nullopt;
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.lineWidth = 1;
        // The frame and label subcontrols, plus the check box when the box is checkable, let the
        // style place the title as it paints it.
        o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        o.textAlignment = g->alignment();
        if (g->isCheckable())
            o.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        // The title starts where the style puts it and must end inside the box.
        return Fit{label.left() + fm.horizontalAdvance(plain(g->title())), g->width()};
    }
    return std::nullopt;
}

QString where(QWidget *w)
{
    // A path of object names from the window down, skipping unnamed parents and names starting
    // with qt_; an unnamed control is shown by its class name, as in "window:page/group/control".
    QString path = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path = p->objectName() + QLatin1Char('/') + path;
    return w->window()->objectName() + QLatin1Char(':') + path;
}

// Every shown caption of `window`, each page of each of its tab widgets in turn.
QStringList clippedIn(QWidget *window)
{
    QStringList clipped;
    // Each walk first lets pending layout run, then checks only widgets of this window that are
    // visible within it, so child windows and hidden pages are left out.
    auto walk = [&] {
        QApplication::processEvents();
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->window() != window || !w->isVisibleTo(window))
                continue;
            const std::optional<Fit> f = fitOf(w);
            // A group box's caption is its title, not a text property, so it is read separately
            // for the message.
            if (f && f->need > f->room)
                clipped << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                               .arg(where(w),
                                    qobject_cast<QGroupBox *>(w) ? static_cast<QGroupBox *>(w)->title()
                                                                 : w->property("text").toString())
                               .arg(f->need)
                               .arg(f->room);
        }
    };
    // Nested tab widgets are found too; each page of each tab widget becomes current in turn while
    // the others keep their current page.
    const QList<QTabWidget *> tabs = window->findChildren<QTabWidget *>();
    walk();
    for (QTabWidget *t : tabs)
        for (int i = 0; i < t->count(); ++i) {
            // Signals are blocked so the switch does not run the window's own currentChanged
            // handlers; the earlier blocking state is put back.
            const bool blocked = t->blockSignals(true);
            t->setCurrentIndex(i);
            t->blockSignals(blocked);
            walk();
        }
    // Widgets outside the tab pages are seen by every walk, so their entries would otherwise
    // repeat.
    clipped.removeDuplicates();
    return clipped;
}

class WindowFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        showAllPages(w);
        w.show();
        QApplication::processEvents();
    }
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;
};

TEST_F(WindowFit, NoCaptionIsClippedInAnyWindowOrDialog)
{
    // Called here so the chart window exists and can be among the windows collected next.
    showAnalysisChart(w, w.ctl<QListWidget>("ListBox1"), *w.analysis); // made at its first use
    QList<QWidget *> windows{&w};
    // Top-level children of w, such as dialogs, are checked as well; popups are skipped.
    for (QWidget *d : w.findChildren<QWidget *>())
        if (d->isWindow() && d->windowType() != Qt::Popup)
            windows << d;
    QStringList clipped;
    for (QWidget *window : windows) {
        // Each window is shown for its walk and hidden again if it was hidden before, so the
        // visibility of every window ends as it started.
        const bool shown = window->isVisible();
        window->show();
        clipped << clippedIn(window);
        if (!shown)
            window->hide();
    }
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

// The walk finds a caption cut short, of each kind of control.
TEST_F(WindowFit, TheWalkSeesEachKindOfClippedCaption)
{
    w.PageControl1->setCurrentWidget(w.TabSheet_EPCC1G2);
    const QString longer = QStringLiteral("A caption far longer than its control");
    for (const char *name : {"CheckBox_TID", "Button_DataWrite", "Label_MaskAdr", "GroupBox29", "P_EPC"}) {
        SCOPED_TRACE(name);
        auto *c = w.ctl<QWidget>(name);
        const QString before = c->property(qobject_cast<QGroupBox *>(c) ? "title" : "text").toString();
        // Before each change nothing is clipped, so what is found afterwards comes from the
        // change.
        EXPECT_EQ(clippedIn(&w), QStringList());
        c->setProperty(qobject_cast<QGroupBox *>(c) ? "title" : "text", longer);
        // Capping the width at 80 px makes the long caption too wide for the control.
        c->setMaximumWidth(80);
        // A narrowed group squeezes its controls too.
        const QStringList clipped = clippedIn(&w);
        // Exactly one entry must name this control with the long caption; other controls may be
        // listed as well.
        EXPECT_TRUE(clipped.filter(QStringLiteral("%1 \"%2\"").arg(QLatin1String(name), longer)).size() == 1)
            << clipped.join(QLatin1Char('\n')).toStdString();
        // Caption and width are restored so the next control starts from a page with nothing
        // clipped.
        c->setProperty(qobject_cast<QGroupBox *>(c) ? "title" : "text", before);
        c->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

// The widest rows each list must show whole: no sideways scrolling, and every
// cell within its column (No. 9999, an ID, "Times" 99999).
TEST_F(WindowFit, TagListsShowWholeIdsAndCounts)
{
    struct Case {
        const char *list;
        QWidget *page;
        QString idHead; // the ID without its last four digits
        int columns;
    };
    const Case cases[] = {
        {"ListView_EPC", w.TabSheet_EPCC1G2, QStringLiteral("E2003412010203040506"), 4},
        {"ListView_ID_6B", w.TabSheet_6B, QStringLiteral("E00401000000"), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        auto *view = w.ctl<QTreeView>(c.list);
        w.PageControl1->setCurrentWidget(c.page);
        // The last four hex digits count up, 255 giving "00FF"; only row 0 gets the widest count,
        // 99999, and row 9998 has the widest number.
        for (int i = 0; i < 9999; ++i)
            testing_support::addTagRow(view, c.idHead + QStringLiteral("%1").arg(i, 4, 16, QLatin1Char('0')).toUpper(),
                                       i == 0 ? 99999 : 1);
        for (int i = 0; i < 3; ++i) // the scroll bars follow the rows a pass later
            QApplication::processEvents();
        EXPECT_TRUE(view->verticalScrollBar()->isVisible());
        // A horizontal maximum of 0 means the columns fit without sideways scrolling.
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        for (int row : {0, 9998}) {
            const QModelIndex first = view->model()->index(row, 0);
            for (int col = 0; col < c.columns; ++col) {
                const QModelIndex cell = first.siblingAtColumn(col);
                QStyleOptionViewItem o;
                o.initFrom(view);
                o.rect = view->visualRect(cell);
                // A cell's delegate size hint is the width it needs; it must not exceed its
                // column, and neither may the heading's size hint.
                EXPECT_LE(view->itemDelegateForIndex(cell)->sizeHint(o, cell).width(), view->columnWidth(col))
                    << cell.data().toString().toStdString();
                EXPECT_LE(view->header()->sectionSizeHint(col), view->columnWidth(col)) << "heading " << col;
            }
        }
        // Row index 9998 shows number 9999, so numbering starts at 1.
        EXPECT_EQ(view->model()->index(9998, 0).data().toString(), QStringLiteral("9999"));
        // Cleared so the next case starts with an empty list.
        testing_support::tagList(view).clear();
    }
}

// An ID longer than the column elides; hovering shows it whole. A whole one
// has no tooltip.
TEST_F(WindowFit, LongIdElidesWithTheWholeIdInItsTooltip)
{
    auto *view = w.ctl<QTreeView>("ListView_EPC");
    w.PageControl1->setCurrentWidget(w.TabSheet_EPCC1G2);
    // 64 hex characters, far wider than the ID column, while the first row's 24 characters fit.
    const QString longId = QStringLiteral("E2003412").repeated(8);
    testing_support::addTagRow(view, QStringLiteral("E2003412010203040506070F"));
    testing_support::addTagRow(view, longId);
    QApplication::processEvents();
    // Sends a ToolTip help event at the centre of the row's ID cell (column 1) and returns the
    // tooltip shown, or empty if none; hiding first keeps an earlier tooltip from being read.
    auto hover = [&](int row) {
        QToolTip::hideText();
        const QRect r = view->visualRect(view->model()->index(row, 1));
        QHelpEvent e(QEvent::ToolTip, r.center(), view->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(view->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hover(0), QString());
    EXPECT_EQ(hover(1), longId);
}

} // namespace
