// orvane-tour OUTDIR: runs the tool against the simulators that ./run started
// and saves a screenshot of each step under OUTDIR.
#include "Program.h"
#include "StartOptions.h"
#include "Tour.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

TourContext::TourContext(TfrmZerboltdemomain &win, QString outDir) : w(win), outDir_(std::move(outDir)) {}

void TourContext::shot(const QString &name, QWidget *widget)
{
    settle();
    save(name, (widget ? widget : &w)->grab());
}

void TourContext::shotOfScreen(const QString &name, const QRect &area)
{
    settle();
    save(name, w.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()));
}

void TourContext::save(const QString &name, const QPixmap &picture)
{
    const QString path =
        QDir(outDir_).absoluteFilePath(QStringLiteral("%1-%2.png").arg(++shotNo_, 2, 10, QLatin1Char('0')).arg(name));
    if (picture.save(path))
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
        settle(20);
    }
    return true;
}

void TourContext::settle(int ms)
{
    // A real event loop: it goes idle, so the actions' update handlers set
    // the enabled states as they do for a user (processEvents never idles).
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {

// Messages are printed and answered with OK, so no step waits for a person.
int printAndAnswer(const Dialogs::Message &m)
{
    std::printf("message [%s] %s\n", qPrintable(m.caption),
                qPrintable(QString(m.text).replace(QLatin1String("\r\n"), QLatin1String(" / "))));
    std::fflush(stdout);
    return int(Dialogs::Ok);
}

} // namespace

void TourContext::shotOfMessage(const QString &name, const std::function<void()> &trigger)
{
    Dialogs::setHandler(nullptr); // the real box, as a user gets it
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (shown || !box || !box->isVisible())
            return;
        shown = true;
        std::printf("message box [%s] %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
        settle();
        // The screen, so the box is seen over the window as a user sees it.
        const QRect area = w.frameGeometry().united(box->frameGeometry());
        save(name, box->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()));
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
    });
    watch.start(50);
    trigger();
    watch.stop();
    Dialogs::setHandler(printAndAnswer);
    if (!shown)
        fail(QStringLiteral("no message box for ") + name);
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
    setUpApplication();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tour");
    QDir().mkpath(out);
    Dialogs::setHandler(printAndAnswer);
    TfrmZerboltdemomain *w = createForms();
    if (argc > 2 && QByteArray(argv[2]) == "--small-screen") {
        // The all-pages window on the screen it is given (./run uses a small
        // one at 125 % text): whole on it, the pages scrolling inside.
        showAllPages(*w);
        w->show();
        TourContext tour(*w, out);
        tour.settle(300);
        tour.shotOfScreen(QStringLiteral("all-pages-small-screen"), w->screen()->geometry());
        w->PageControl1->setCurrentWidget(w->TabSheet_EPCC1G2);
        tour.shotOfScreen(QStringLiteral("all-pages-small-screen-gen2"), w->screen()->geometry());
        return tour.failed() ? 1 : 0;
    }
    w->show();
    TourContext tour(*w, out);
    tour.settle(300);
    tour.shot(QStringLiteral("start"));
    runReaderTour(tour);
    runNetTour(tour);
    // Every line the status line showed so far, newest in view.
    tour.shot(QStringLiteral("command-history"), w->showHistory());
    w->showHistory()->hide();
    runTagTour(tour);
    return tour.failed() ? 1 : 0;
}
