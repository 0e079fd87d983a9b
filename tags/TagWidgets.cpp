#include "TagWidgets.h"

#include "app/platform/Guard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTimer>
#include <QTreeWidget>

namespace tagpages {

// A row whose "Times" cell is its count, turned into text only when shown or
// read: a sighting changes one number, not a stored text.
class TagList::Row : public QTreeWidgetItem {
public:
    explicit Row(int timesColumn) : QTreeWidgetItem(UserType), timesColumn_(timesColumn) {}

    int times = 1;

    QVariant data(int column, int role) const override
    {
        if (column == timesColumn_ && (role == Qt::DisplayRole || role == Qt::EditRole))
            return QString::number(times);
        return QTreeWidgetItem::data(column, role);
    }
    void changed() { emitDataChanged(); }

private:
    int timesColumn_;
};

namespace {

// A list repaints its changed counts at most this often.
constexpr int kRepaintMs = 40;

} // namespace

TagList::TagList(QTreeWidget *view, int idColumn, int timesColumn)
    : view_(view), idColumn_(idColumn), timesColumn_(timesColumn), repaint_(new QTimer(view))
{
    repaint_->setSingleShot(true);
    repaint_->setInterval(kRepaintMs);
    QObject::connect(repaint_, &QTimer::timeout, view, [view] { view->viewport()->update(); });
}

TagList::Merged TagList::merge(const QString &id) { return merge(id, -1, QString()); }

TagList::Merged TagList::merge(const QString &id, int column, const QString &text)
{
    auto it = index_.find(id);
    if (it == index_.end()) {
        auto *row = new Row(timesColumn_);
        row->setText(0, QString::number(view_->topLevelItemCount() + 1));
        row->setText(idColumn_, id);
        row->setText(timesColumn_, QString()); // the cell exists; Row shows the count
        if (column >= 0)
            row->setText(column, text);
        view_->addTopLevelItem(row);
        index_.insert(id, row);
        return {row, true};
    }
    Row *row = it.value();
    row->times = row->times >= 99999 ? 1 : row->times + 1;
    if (batching_)
        changed_ = true;
    else
        row->changed();
    return {row, false};
}

TagList::Batch::Batch(TagList &list) : list_(list)
{
    list_.batching_ = true;
}

TagList::Batch::~Batch()
{
    list_.batching_ = false;
    if (list_.changed_ && !list_.repaint_->isActive())
        list_.repaint_->start();
    list_.changed_ = false;
}

void TagList::clear()
{
    index_.clear();
    view_->clear();
}

int exactIndex(const QComboBox *box) { return box->findText(box->currentText()); }

void guardTick(QTimer *timer, std::initializer_list<QAbstractButton *> toggles, const std::function<void()> &tick)
{
    try {
        tick();
    } catch (...) {
        timer->stop();
        for (QAbstractButton *b : toggles)
            b->setChecked(false);
        vcl::showCurrentException();
    }
}

} // namespace tagpages
