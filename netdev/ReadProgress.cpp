/*
 * Shows how far a Configuration read has got and lets the user stop it. follow() clears the cancel
 * flag, starts a half-second one-shot timer that shows the window, and returns the callback that
 * updates the bar and the label. Every close goes through done(), which sets the flag that the
 * reader polls through cancelled().
 */
#include "ReadProgress.h"

#include "DialogParts.h"
#include "platform/Forms.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TReadProgress::TReadProgress(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ReadProgress"));
    setWindowTitle(QStringLiteral("Configuration"));
    Label1 = forms::label(this, "Label1", QStringLiteral("Reading the module's configuration..."));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Button1 = forms::button(this, "Button1", QStringLiteral("Cancel"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(ProgressBar1);
    v->addLayout(netdlg::buttonRow({Button1}));
    ProgressBar1->setMinimumWidth(280);
    connect(Button1, &QPushButton::clicked, this, [this] { close(); });
    showLater_ = new QTimer(this);
    showLater_->setSingleShot(true);
    showLater_->setInterval(500);
    // Nothing is shown until the timer fires, so a read that takes under half a second may never
    // show the window.
    connect(showLater_, &QTimer::timeout, this, [this] { netdlg::showModeless(this); });
}

modules::ReadProgress TReadProgress::follow()
{
    cancelled_ = false;
    showLater_->start();
    return [this](int done, int total) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(done);
        Label1->setText(QStringLiteral("Reading the module's configuration: %1 of %2").arg(done).arg(total));
    };
}

void TReadProgress::done(int result)
{
    // Set before closing, so even an accept counts as a cancel for a read still running.
    cancelled_ = true;
    QDialog::done(result);
}
