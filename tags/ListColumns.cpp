/*
 * Sizes the columns of a tag list view and draws chosen columns in a fixed-pitch font. fitColumns
 * gives each column the larger of its header's hint and the width the view's style asks for its
 * widest sample text, installing FixedPitchColumn where asked; makeRoomForColumns then sets the
 * view's minimum width from those widths. FixedPitchColumn also shows a cut-short cell's whole
 * text, with any row tooltip, on hover.
 */
#include "ListColumns.h"

#include "platform/Forms.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>

namespace tagpages {

namespace {

// A column drawn in the fixed-pitch font; a text cut short by the column
// shows whole in its tooltip.
class FixedPitchColumn : public QStyledItemDelegate {
public:
    explicit FixedPitchColumn(QObject *parent) : QStyledItemDelegate(parent), font_(forms::fixedFont()) {}
    const QFont &font() const { return font_; }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // Only tooltip events are handled here; all others go to the base delegate.
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStringList tip;
        // The full text is offered only when the cell needs more width than its rectangle has.
        if (sizeHint(option, index).width() > option.rect.width())
            tip << index.data().toString();
        const QString row = index.data(Qt::ToolTipRole).toString();
        if (!row.isEmpty())
            tip << row;
        // Hiding on an empty tip keeps an earlier cell's tooltip from lingering.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip.join(QLatin1Char('\n')), view->viewport(), option.rect);
        return true;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Font and metrics are set together so measuring and drawing use the same font.
        option->font = font_;
        option->fontMetrics = QFontMetrics(font_);
    }

private:
    QFont font_;
};

// The width a cell showing `text` in `font` asks of the view's style (its
// margins and grid lines included).
int cellWidth(const QTreeView *view, const QString &text, const QFont &font)
{
    // Builds the option as a left-aligned, text-only cell, so the style's answer includes its
    // margins.
    QStyleOptionViewItem o;
    o.initFrom(view);
    o.widget = view;
    o.font = font;
    o.fontMetrics = QFontMetrics(font);
    o.text = text;
    o.features = QStyleOptionViewItem::HasDisplay;
    o.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), view).width();
}

} // namespace

void fitColumns(QTreeView *view, const std::vector<ColumnRoom> &columns)
{
    for (int c = 0; c < int(columns.size()); ++c) {
        QFont font = view->font();
        if (columns[c].fixedPitch) {
            auto *d = new FixedPitchColumn(view);
            view->setItemDelegateForColumn(c, d);
            font = d->font();
        }
        // A column is never narrower than its header.
        const int width = std::max(view->header()->sectionSizeHint(c), cellWidth(view, columns[c].widest, font));
        view->setColumnWidth(c, width);
    }
    // Middle elision keeps both ends of a long ID visible.
    view->setTextElideMode(Qt::ElideMiddle); // both ends of a long ID stay in view
}

// Sums the current widths, so call it after fitColumns; widths 40, 140 and 60 with frame 1 and a
// 16-pixel scroll bar give 258.
void makeRoomForColumns(QTreeView *view)
{
    int total = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        total += view->columnWidth(c);
    view->setMinimumWidth(total + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width());
}

} // namespace tagpages
