// The models under a tag page's views: the tag list (a TagTable shown with
// the page's columns) and the IDs its choice lists offer.
#pragma once
#include "TagTable.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

class QTimer;

namespace tagpages {

// A tag list. Merges change the table at once; the views hear of new rows
// in one insert, and of changed counts in one notice, per repaint period,
// so a dense field costs a re-layout a period however fast replies come.
class TagListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Id, Length, Times };
    // The columns in the order shown, and their captions.
    TagListModel(std::vector<Column> columns, QStringList captions, QObject *parent);

    // One sighting (see TagTable::merge). A new row's "No." is its number.
    TagTable::Merged merge(const uint8_t *id, int size, uint8_t length, int64_t seenMs);
    // Empties the list (a query starts).
    void clear();
    // Tells the views now of every row and count merged so far.
    void flush();
    const TagTable &table() const { return table_; }
    // The column showing `c`, or -1.
    int column(Column c) const;
    // A row's tooltip from its table row; none when it is empty.
    void setToolTip(std::function<QString(const TagTable &, int row)> tip) { toolTip_ = std::move(tip); }
    // The IDs are TID data (a Gen-2 query with "TID"), set when a query
    // starts: what the list holds, whatever the box says later.
    void setHoldsTid(bool tid) { holdsTid_ = tid; }
    bool holdsTid() const { return holdsTid_; }

    // A cell's text as the list shows it.
    QString text(int row, Column c) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TagTable table_;
    std::vector<Column> columns_;
    QStringList captions_;
    std::function<QString(const TagTable &, int)> toolTip_;
    QTimer *period_;
    int shown_ = 0;        // the rows the views know of
    bool pending_ = false; // merges the views have not heard of
    bool holdsTid_ = false;
};

// The IDs a page's choice lists offer, one model shared by all of them, so a
// new tag is one insert however many lists show it. A list's own addItem()
// and clear() work on it as on a list's own model (for every list).
class TagChoiceModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Appends the IDs in one insert.
    void append(const std::vector<QString> &ids);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    std::vector<QString> ids_;
};

} // namespace tagpages
