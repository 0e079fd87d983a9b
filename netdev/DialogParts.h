// Pieces the network dialogs share.
#pragma once
#include <QHBoxLayout>
#include <QStringList>
#include <QWidget>
#include <initializer_list>

namespace netdlg {

inline const QStringList kDisabledEnabled = {QStringLiteral("Disabled"), QStringLiteral("Enabled")};

// The dialog's buttons, right-aligned in a row.
inline QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget *b : buttons)
        row->addWidget(b);
    return row;
}

// Shows a modeless dialog, or brings it to the front when already open.
inline void showModeless(QWidget *dialog)
{
    if (dialog->isVisible()) {
        dialog->raise();
        dialog->activateWindow();
    } else {
        dialog->show();
    }
}

} // namespace netdlg
