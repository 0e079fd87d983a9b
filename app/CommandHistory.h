// The command log of this run: every line the status line has shown, newest
// last, the oldest dropped beyond kMaxLines. Kept in memory only; the window
// that shows it (Ctrl+L, or a double click on the status line) is built when
// first asked for.
#pragma once
#include <QAbstractListModel>
#include <QDialog>
#include <QStringList>
#include <deque>

class QListView;

class CommandHistory : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 10000;

    using QAbstractListModel::QAbstractListModel;

    // A status line as shown; one without its time gets the time now. A tag
    // error's second line stays on the row, after a blank.
    void add(const QString &line);
    void clear();
    QStringList lines() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::deque<QString> lines_;
};

class TfrmCmdHistory : public QDialog {
    Q_OBJECT
public:
    TfrmCmdHistory(CommandHistory *history, QWidget *parent);

    QListView *CommandHistoryList = nullptr; // object name CommandHistory

    // The selected lines, or every line when none is selected.
    QStringList chosenLines() const;
    void copyLines();
    void saveAs();

protected:
    void showEvent(QShowEvent *event) override;

private:
    CommandHistory *history_;
};
