// TCPIP Config: search the simulated modules that ./run started, then read the
// first one's configuration into "Property Setting".
#include "Tour.h"
#include "fZerboltdemomain.h"
#include "netdev/Setdlg.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

void runNetTour(TourContext &tour)
{
    TfrmZerboltdemomain &w = tour.w;
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    auto *list = w.ctl<QTreeWidget>("ListView1");
    tour.click("Button11");
    if (!tour.waitUntil([&] { return list->topLevelItemCount() >= 2; }, 3000))
        tour.fail(QStringLiteral("Search listed %1 modules, expected 2").arg(list->topLevelItemCount()));
    tour.settle(300); // late answers
    tour.shot(QStringLiteral("tcpip-search"));
    if (list->topLevelItemCount() == 0)
        return;
    list->topLevelItem(0)->setSelected(true);

    // The dialog holds the window until it closes: shoot and close it from
    // a timer, whichever way the read returns.
    bool shot = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (shot || !fSetdlg->isVisible())
            return;
        shot = true;
        tour.shot(QStringLiteral("property-setting"), fSetdlg);
        fSetdlg->PageControl1->setCurrentIndex(1);
        tour.shot(QStringLiteral("property-setting-serial"), fSetdlg);
        fSetdlg->PageControl1->setCurrentIndex(0);
        fSetdlg->Button3->click();
    });
    watch.start(50);
    tour.click("Button13");
    if (!tour.waitUntil([&] { return shot && !fSetdlg->isVisible(); }, 10000))
        tour.fail(QStringLiteral("Configuration did not open Property Setting"));
    watch.stop();
    if (!w.PageControl1->isEnabled())
        tour.fail(QStringLiteral("main window still disabled after Property Setting closed"));
    tour.shot(QStringLiteral("tcpip-after-configuration"));
}
