// The window a Configuration read shows while it runs: how many of its
// exchanges are done, and Cancel (or the close box) to stop it.
#pragma once
#include "ops/ModuleCore.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TReadProgress : public QDialog {
    Q_OBJECT
public:
    explicit TReadProgress(QWidget *owner);

    QLabel *Label1;
    QProgressBar *ProgressBar1;
    QPushButton *Button1; // Cancel

    // Follows a read; the window shows once the read has taken a while
    // (a module that answers at once is read in about half a second).
    modules::ReadProgress follow();
    bool cancelled() const { return cancelled_; }

    void done(int result) override; // every way of closing: a cancel

private:
    bool cancelled_ = false;
    QTimer *showLater_;
};
