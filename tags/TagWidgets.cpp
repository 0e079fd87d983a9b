#include "TagWidgets.h"

#include "app/platform/Guard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QAbstractItemModel>
#include <QTimer>
#include <QTreeWidget>

namespace tagpages {

TagList::TagList(QTreeWidget *view, int idColumn, int timesColumn)
    : view_(view), idColumn_(idColumn), timesColumn_(timesColumn)
{
}

TagList::Merged TagList::merge(const QString &id) { return merge(id, -1, QString()); }

TagList::Merged TagList::merge(const QString &id, int column, const QString &text)
{
    auto it = index_.find(id);
    if (it == index_.end()) {
        auto *row = new QTreeWidgetItem;
        row->setText(0, QString::number(view_->topLevelItemCount() + 1));
        row->setText(idColumn_, id);
        row->setText(timesColumn_, QStringLiteral("1"));
        if (column >= 0)
            row->setText(column, text);
        view_->addTopLevelItem(row);
        index_.insert(id, {row, 1});
        return {row, true};
    }
    Entry &e = it.value();
    e.times = e.times >= 99999 ? 1 : e.times + 1;
    if (batching_) {
        QAbstractItemModel *model = view_->model();
        const bool blocked = model->blockSignals(true);
        e.row->setText(timesColumn_, QString::number(e.times));
        model->blockSignals(blocked);
        changed_ = true;
    } else {
        e.row->setText(timesColumn_, QString::number(e.times));
    }
    return {e.row, false};
}

TagList::Batch::Batch(TagList &list) : list_(list)
{
    list_.batching_ = true;
}

TagList::Batch::~Batch()
{
    list_.batching_ = false;
    if (list_.changed_)
        list_.view_->viewport()->update();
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
