// The borderless progress window shown while parameters are written.
#pragma once
#include <QWidget>

class QProgressBar;

class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget *parent = nullptr);
    QProgressBar *ProgressBar1 = nullptr;
};

extern TfrmProgress *frmProgress;
