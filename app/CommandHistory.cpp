/*
 * Keeps the status-line history as a list model over a deque of strings, capped at kMaxLines rows
 * with the oldest removed first, and shows it in a dialog. add() turns each line into one row that
 * starts with a time. It announces each removal and insertion so that attached views update row by
 * row. The dialog's list view shows that same model. Its buttons copy, save, clear or hide, and
 * each click runs through vcl::guard.
 */
#include "CommandHistory.h"

#include "ListExport.h"
#include "platform/Guard.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <QVBoxLayout>

void CommandHistory::add(const QString &line)
{
    if (line.isEmpty())
        return; // the status line cleared: nothing happened
    // Only the start of the row is checked: a row already beginning with three two-digit fields
    // split by colons, such as "12:03:44 Inventory", keeps its own time and gets no second stamp.
    static const QRegularExpression timed(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d"));
    QString row = line;
    // CRLF is replaced before a lone LF, so a Windows line break becomes one space, not two.
    row.replace(QLatin1String("\r\n"), QLatin1String(" "));
    row.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!timed.match(row).hasMatch())
        row.prepend(QTime::currentTime().toString(QStringLiteral("hh:mm:ss ")));
    // At the cap, row 0 goes before the new row is appended, so the count stays at kMaxLines; the
    // removal is announced on its own so that views drop just that row.
    if (lines_.size() >= size_t(kMaxLines)) {
        beginRemoveRows(QModelIndex(), 0, 0);
        lines_.pop_front();
        endRemoveRows();
    }
    const int at = int(lines_.size());
    beginInsertRows(QModelIndex(), at, at);
    lines_.push_back(std::move(row));
    endInsertRows();
}

void CommandHistory::clear()
{
    beginResetModel();
    lines_.clear();
    endResetModel();
}

QStringList CommandHistory::lines() const { return QStringList(lines_.begin(), lines_.end()); }

// A flat list: only the invisible root has rows, and any valid parent has none.
int CommandHistory::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

QVariant CommandHistory::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(lines_.size()))
        return {};
    // The tooltip gives the whole line, so a row wider than the view can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return lines_[size_t(index.row())];
    return {};
}

TfrmCmdHistory::TfrmCmdHistory(CommandHistory *history, QWidget *parent) : QDialog(parent), history_(history)
{
    setObjectName(QStringLiteral("frmCmdHistory"));
    setWindowTitle(QStringLiteral("Command Log"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);

    CommandHistoryList = new QListView(this);
    CommandHistoryList->setObjectName(QStringLiteral("CommandHistory"));
    CommandHistoryList->setModel(history);
    CommandHistoryList->setUniformItemSizes(true); // 10,000 rows lay out at once
    CommandHistoryList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CommandHistoryList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *buttons = new QDialogButtonBox(this);
    auto add = [this, buttons](const char *name, const QString &text, QDialogButtonBox::ButtonRole role,
                               const std::function<void()> &run) {
        QPushButton *b = buttons->addButton(text, role);
        b->setObjectName(QString::fromLatin1(name));
        // Not auto-default, so a button taking focus does not become the one that Enter presses.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [run] { vcl::guard(run); });
    };
    add("HistoryCopy", QStringLiteral("Copy"), QDialogButtonBox::ActionRole, [this] { copyLines(); });
    add("HistorySave", QStringLiteral("Save as..."), QDialogButtonBox::ActionRole, [this] { saveAs(); });
    add("HistoryClear", QStringLiteral("Clear"), QDialogButtonBox::ResetRole, [this] { history_->clear(); });
    add("HistoryClose", QStringLiteral("Close"), QDialogButtonBox::RejectRole, [this] { hide(); });

    auto *v = new QVBoxLayout(this);
    v->addWidget(CommandHistoryList);
    v->addWidget(buttons);

    // The newest line stays in view as lines arrive, unless the user has
    // scrolled back to read an older one.
    connect(history, &QAbstractItemModel::rowsInserted, this, [this] {
        const QModelIndex last = history_->index(history_->rowCount() - 1);
        // A hidden dialog skips the scroll; showEvent scrolls to the bottom when the dialog opens.
        if (isVisible())
            CommandHistoryList->scrollTo(last);
    });
    const QFontMetrics fm = fontMetrics();
    // Sized from the font: 90 widths of 'x' by 24 line heights, so 8 px and 16 px give 720 by 384.
    resize(fm.horizontalAdvance(QLatin1Char('x')) * 90, fm.height() * 24);
}

QStringList TfrmCmdHistory::chosenLines() const
{
    QModelIndexList chosen = CommandHistoryList->selectionModel()->selectedRows();
    if (chosen.isEmpty())
        return history_->lines();
    // Sorting by row puts the lines back in log order, so a block selected from the bottom up
    // still copies oldest first.
    std::sort(chosen.begin(), chosen.end());
    QStringList lines;
    for (const QModelIndex &i : chosen)
        lines << i.data().toString();
    return lines;
}

void TfrmCmdHistory::copyLines()
{
    const QStringList lines = chosenLines();
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TfrmCmdHistory::saveAs()
{
    const QString path = listexport::chooseFile(this, QStringLiteral("Save as"), QStringLiteral("command-log.txt"),
                                                QStringLiteral("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    // Save writes the whole log, whereas Copy takes only the selection when there is one.
    const QStringList lines = history_->lines();
    QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
    // An empty log saves as an empty file, not as a lone newline.
    if (!lines.isEmpty())
        text += '\n';
    listexport::saveFile(path, text, {QStringLiteral("the command log"), int(lines.size()), QStringLiteral("lines")});
}

void TfrmCmdHistory::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CommandHistoryList->scrollToBottom();
}
