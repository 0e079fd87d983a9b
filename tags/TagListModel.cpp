/*
 * Shows a TagTable through Qt's model interface and tells views of changes in batches: merge
 * writes to the table at once and arms a single-shot timer, and flush announces the new rows in
 * one insert and the older rows' counts in one notice. shown_ is what the views have been told, so
 * data() hides rows merged since the last flush. TagChoiceModel is a string list with row
 * insertion, setData and removal, which the combo boxes sharing it use to add and remove items.
 */
#include "TagListModel.h"

#include "ops/Convert.h"

#include <QTimer>
#include <array>

namespace tagpages {

namespace {

// Views repaint what changed at most this often.
constexpr int kRepaintMs = 40;

// "0C": a record's length byte as the "EPC Length" cell shows it.
const QString &lengthText(uint8_t length)
{
    // Built once, on the first call, so each cell returns a reference to a ready string instead of
    // formatting one per paint; a uint8_t index always falls within the 256 entries.
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = IntToHex(i, 2);
        return t;
    }();
    return texts[length];
}

} // namespace

TagListModel::TagListModel(std::vector<Column> columns, QStringList captions, QObject *parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), captions_(std::move(captions)),
      period_(new QTimer(this))
{
    // Single-shot, and started only by the first merge after a flush, so the period counts from
    // the oldest unannounced merge: merges at 0, 10 and 30 ms all show at 40 ms instead of pushing
    // the repaint back.
    period_->setSingleShot(true);
    period_->setInterval(kRepaintMs);
    connect(period_, &QTimer::timeout, this, &TagListModel::flush);
}

TagTable::Merged TagListModel::merge(const uint8_t *id, int size, uint8_t length, int64_t seenMs)
{
    if (!pending_) {
        pending_ = true;
        period_->start();
    }
    return table_.merge(id, size, length, seenMs);
}

void TagListModel::flush()
{
    // Stopping the timer lets a direct call stand in for the pending one, so no second, empty
    // flush follows.
    period_->stop();
    pending_ = false;
    // Rows below the old shown_ are the ones whose counts may have changed, and the insert itself
    // announces the rows added now. Example: with shown_ at 3 and 5 table rows, rows 3 to 4 are
    // inserted and rows 0 to 2 of the Times column are marked changed.
    const int counted = shown_;
    if (table_.size() > shown_) {
        beginInsertRows(QModelIndex(), shown_, table_.size() - 1);
        shown_ = table_.size();
        endInsertRows();
    }
    const int times = column(Times);
    if (counted > 0 && times >= 0)
        emit dataChanged(index(0, times), index(counted - 1, times), {Qt::DisplayRole});
}

void TagListModel::clear()
{
    // Stopped first, so a flush already armed cannot announce rows of the emptied table.
    period_->stop();
    pending_ = false;
    beginResetModel();
    table_.clear();
    shown_ = 0;
    endResetModel();
}

int TagListModel::column(Column c) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == c)
            return int(i);
    return -1;
}

QString TagListModel::text(int row, Column c) const
{
    switch (c) {
    case Number: return QString::number(row + 1);
    case Id: return table_.id(row);
    case Length: return lengthText(table_.length(row));
    case Times: return QString::number(table_.times(row));
    }
    return QString();
}

int TagListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : shown_; }

int TagListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TagListModel::data(const QModelIndex &index, int role) const
{
    // The table may already hold rows merged since the last flush, and views must not see them
    // before the insert that announces them.
    if (!index.isValid() || index.row() >= shown_)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(index.row(), columns_[size_t(index.column())]);
    if (role == Qt::ToolTipRole && toolTip_) {
        const QString tip = toolTip_(table_, index.row());
        // An empty text becomes no value, so the view shows no tooltip rather than an empty one.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    return QVariant();
}

QVariant TagListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions_.size())
        return captions_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TagListModel::flags(const QModelIndex &index) const
{
    // No row has children: the view need not ask each one when it lays out.
    return QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
}

void TagChoiceModel::append(const std::vector<QString> &ids)
{
    if (ids.empty())
        return;
    beginInsertRows(QModelIndex(), int(ids_.size()), int(ids_.size() + ids.size()) - 1);
    ids_.insert(ids_.end(), ids.begin(), ids.end());
    endInsertRows();
}

int TagChoiceModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(ids_.size()); }

QVariant TagChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(ids_.size()) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return ids_[size_t(index.row())];
}

bool TagChoiceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= int(ids_.size()) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    ids_[size_t(index.row())] = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TagChoiceModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemNeverHasChildren;
}

bool TagChoiceModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // row may equal the size, which appends; the new rows are empty until setData fills them.
    if (parent.isValid() || count < 1 || row < 0 || row > int(ids_.size()))
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    ids_.insert(ids_.begin() + row, size_t(count), QString());
    endInsertRows();
    return true;
}

bool TagChoiceModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // The whole range must lie inside the list; a bad range changes nothing and returns false.
    if (parent.isValid() || count < 1 || row < 0 || row + count > int(ids_.size()))
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    ids_.erase(ids_.begin() + row, ids_.begin() + row + count);
    endRemoveRows();
    return true;
}

} // namespace tagpages
