#include "TagWidgets.h"

#include "app/platform/Guard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTimer>
#include <QTreeWidget>

namespace tagpages {

TagList::TagList(QTreeWidget *view, int idColumn, int timesColumn)
    : view_(view), idColumn_(idColumn), timesColumn_(timesColumn)
{
}

TagList::Merged TagList::merge(const QString &id)
{
    auto it = index_.find(id);
    if (it == index_.end()) {
        auto *row = new QTreeWidgetItem;
        row->setText(0, QString::number(view_->topLevelItemCount() + 1));
        row->setText(idColumn_, id);
        row->setText(timesColumn_, QStringLiteral("1"));
        view_->addTopLevelItem(row);
        index_.insert(id, {row, 1});
        return {row, true};
    }
    Entry &e = it.value();
    e.times = e.times >= 99999 ? 1 : e.times + 1;
    e.row->setText(timesColumn_, QString::number(e.times));
    return {e.row, false};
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
