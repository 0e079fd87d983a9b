// Pieces the network dialogs share.
#pragma once
#include "UdpEndpoint.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <initializer_list>

namespace netdlg {

inline const QStringList kDisabledEnabled = {QStringLiteral("Disabled"), QStringLiteral("Enabled")};

// Opens the endpoint, or tells the user its port is taken and goes on.
inline void openOrWarn(UdpEndpoint &ep)
{
    if (!ep.open())
        Dialogs::messageDlg(QStringLiteral("Service port conflict!"), Dialogs::Icon::Information);
}

// A list's entry as the decimal index the module knows; a value the list
// could not show goes back as the module reported it.
inline QString indexOr(const QComboBox *box, const QString &unchanged)
{
    return box->currentIndex() < 0 ? unchanged : QString::number(box->currentIndex());
}

// The dialog's buttons, right-aligned in a row.
inline QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget *b : buttons)
        row->addWidget(b);
    return row;
}

// Return in an edit presses no button, as the dialogs declare no default one.
inline void noDefaultButton(QWidget *dialog)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        b->setAutoDefault(false);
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
