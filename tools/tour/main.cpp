// orvane-tour OUTDIR: runs the tool against the simulators that ./run started
// and saves a screenshot of each step under OUTDIR.
#include "Program.h"
#include "Tour.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <cstdio>

TourContext::TourContext(TfrmZerboltdemomain &win, QString outDir) : w(win), outDir_(std::move(outDir)) {}

void TourContext::shot(const QString &name, QWidget *widget)
{
    settle();
    QWidget *target = widget ? widget : &w;
    const QString path = QDir(outDir_).absoluteFilePath(
        QStringLiteral("%1-%2.png").arg(++shotNo_, 2, 10, QLatin1Char('0')).arg(name));
    if (target->grab().save(path))
        std::printf("screenshot %s\n", qPrintable(path));
    else
        fail(QStringLiteral("could not save ") + path);
    std::fflush(stdout);
}

void TourContext::click(const char *name)
{
    auto *b = w.findChild<QAbstractButton *>(QString::fromLatin1(name));
    if (!b) {
        fail(QStringLiteral("no button ") + QLatin1String(name));
        return;
    }
    if (!b->isEnabled())
        fail(QStringLiteral("button %1 is disabled").arg(QLatin1String(name)));
    b->click();
}

bool TourContext::waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void TourContext::settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void TourContext::fail(const QString &what)
{
    failed_ = true;
    std::printf("tour step failed: %s\n", qPrintable(what));
    std::fflush(stdout);
}

void runTagTour(TourContext &tour); // TagTour.cpp
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane Config"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tour");
    QDir().mkpath(out);
    // Messages are printed and answered with OK, so no step waits for a person.
    Dialogs::setHandler([](const Dialogs::Message &m) {
        std::printf("message [%s] %s\n", qPrintable(m.caption), qPrintable(QString(m.text).replace(QLatin1String("\r\n"), QLatin1String(" / "))));
        std::fflush(stdout);
        return int(Dialogs::Ok);
    });
    TfrmZerboltdemomain *w = createForms();
    w->show();
    TourContext tour(*w, out);
    tour.settle(300);
    tour.shot(QStringLiteral("start"));
    runReaderTour(tour);
    runNetTour(tour);
    runTagTour(tour);
    return tour.failed() ? 1 : 0;
}
