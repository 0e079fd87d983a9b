/*
 * Builds a frameless tool window that stays on top and holds one progress bar; code elsewhere
 * reaches it through the global frmProgress, which starts null.
 */
#include "fProgress.h"

#include <QProgressBar>
#include <QVBoxLayout>

TfrmProgress *frmProgress = nullptr;

TfrmProgress::TfrmProgress(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar runs from 0 to 120, starts empty and shows no percentage text.
    ProgressBar1->setRange(0, 120);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->addWidget(ProgressBar1);
    resize(320, 34);
}
