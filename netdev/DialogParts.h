// Pieces the network dialogs share.
#pragma once
#include "ops/ModuleCore.h"
#include "ops/UdpEndpoint.h"
#include "app/fProgress.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <initializer_list>

namespace netdlg {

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

// The progress window over `dialog` for as long as a write runs.
class WriteProgressWindow {
public:
    explicit WriteProgressWindow(QWidget *dialog) : dialog_(dialog) {}
    ~WriteProgressWindow() { hide(); }
    void hide()
    {
        if (frmProgress)
            frmProgress->hide();
    }
    WriteProgressWindow(const WriteProgressWindow &) = delete;
    WriteProgressWindow &operator=(const WriteProgressWindow &) = delete;

    modules::WriteProgress follow()
    {
        return [this](int sent, int total) {
            if (!frmProgress || total <= 0)
                return;
            QProgressBar *bar = frmProgress->ProgressBar1;
            bar->setValue(bar->maximum() * sent / total);
            if (!frmProgress->isVisible()) {
                frmProgress->move(dialog_->geometry().center() - frmProgress->rect().center());
                frmProgress->show();
                frmProgress->raise();
            }
        };
    }

private:
    QWidget *dialog_;
};

} // namespace netdlg
