// Pieces the two tag pages share on top of their widgets: the tag list with
// its index, the interval lists, and the guard of a repeating operation.
#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractButton;
class QComboBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tagpages {

// A tag list: one row per ID, counting sightings. Rows are found through an
// index, so a merge costs the same however long the list is.
class TagList {
public:
    TagList(QTreeWidget *view, int idColumn, int timesColumn);

    struct Merged {
        QTreeWidgetItem *row;
        bool added;
    };
    // A new row reads "1"; every later sighting adds 1, and the one after
    // 99999 starts again at 1. A new row's caption is its number.
    Merged merge(const QString &id);
    // The same; a new row also shows `text` in `column`, set before the row
    // is listed.
    Merged merge(const QString &id, int column, const QString &text);
    void clear();
    int size() const { return int(index_.size()); }

    // Merges while a batch lives change the counts without telling the view
    // row by row (each such notice makes the view search its rows); the
    // batch's end asks for one repaint, which comes within 40 ms, so a dense
    // field costs the same however long the list is and however fast the
    // replies come.
    class Batch {
    public:
        explicit Batch(TagList &list);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        TagList &list_;
    };

private:
    class Row;
    QTreeWidget *view_;
    int idColumn_, timesColumn_;
    QTimer *repaint_;
    QHash<QString, Row *> index_;
    bool batching_ = false;
    bool changed_ = false; // a text changed quietly in the current batch
};

// The index of the item whose text is exactly the box's text, or -1: Qt keeps
// the previous index while the user types something else.
int exactIndex(const QComboBox *box);

// One tick of a repeating operation. An input that is refused or does not
// convert stops the repetition (the timer, and its toggles put up) before
// its message is shown, so the user sees it once, not once a tick.
void guardTick(QTimer *timer, std::initializer_list<QAbstractButton *> toggles, const std::function<void()> &tick);

// Sets a busy flag for as long as it lives.
class BusyFlag {
public:
    explicit BusyFlag(bool &flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    bool &flag_;
};

} // namespace tagpages
