// The reader part of the tour: open the reader over COM and over TCP/IP,
// read its information, write parameters, and analyse the EU band.
#include "Tour.h"
#include "fZerboltdemomain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// A user's pick in a drop-down list, which runs its change handler.
void choose(TourContext &tour, const char *combo, int index)
{
    auto *box = tour.w.ctl<QComboBox>(combo);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// What the idle-time update left on a button the user sees.
void expectEnabled(TourContext &tour, const char *button, bool wanted)
{
    if (tour.w.ctl<QWidget>(button)->isEnabled() != wanted)
        tour.fail(
            QStringLiteral("%1 is %2").arg(QLatin1String(button), QLatin1String(wanted ? "disabled" : "enabled")));
}

void expectText(TourContext &tour, const char *edit, const QString &wanted)
{
    const QString got = tour.w.ctl<QLineEdit>(edit)->text();
    if (got != wanted)
        tour.fail(QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(QLatin1String(edit), got, wanted));
}

} // namespace

void runReaderTour(TourContext &tour)
{
    TfrmZerboltdemomain &w = tour.w;
    w.PageControl1->setCurrentWidget(w.TabSheet_CMD);
    tour.settle();
    expectEnabled(tour, "Button3", false); // no link yet

    // "Open COM Port" with its defaults: the library searches the ports.
    tour.click("Button2");
    tour.settle();
    if (!w.link.LinkOpen)
        tour.fail(QStringLiteral("no reader found over COM"));
    expectEnabled(tour, "Button3", true);
    expectEnabled(tour, "Button7", true);
    tour.shot(QStringLiteral("reader-com-open"));

    w.ctl<QLineEdit>("Edit_Version")->clear();
    tour.click("Button3");
    expectText(tour, "Edit_Version", QStringLiteral("03.30"));
    tour.shot(QStringLiteral("reader-info"));

    choose(tour, "ComboBox_PowerDbm", 26);
    choose(tour, "ComboBox_scantime", 12);
    tour.click("Button5");
    expectText(tour, "Edit_powerdBm", QStringLiteral("26"));
    expectText(tour, "Edit_scantime", QStringLiteral("15*100ms"));
    tour.shot(QStringLiteral("reader-set-parameters"));

    // TCP/IP: choosing it closes the serial port; "Open Net" with defaults.
    tour.click("RD_Net");
    tour.settle();
    // Nothing listens on port 6001: the TCP/IP error box.
    auto *port = w.ctl<QLineEdit>("Edit6");
    port->setText(QStringLiteral("6001"));
    tour.shotOfMessage(QStringLiteral("reader-net-error"), [&] { tour.click("opnet"); });
    port->setText(QStringLiteral("6000"));
    tour.click("opnet");
    tour.settle();
    if (!w.link.LinkOpen)
        tour.fail(QStringLiteral("no reader at 192.168.1.192:6000"));
    tour.shot(QStringLiteral("reader-net-open"));

    tour.click("RadioButton_band5"); // EU band
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    tour.settle();
    // Under way: how far it is and the time left, below the buttons; stopped
    // in its ninth channel, which the chart then draws as interrupted.
    auto *lines = w.ctl<QListWidget>("ListBox1");
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        if (lines->count() >= 9) {
            watch.stop();
            tour.shot(QStringLiteral("frequency-analysis-running"));
            w.ctl<QAbstractButton>("Button20")->click();
        }
    });
    watch.start();
    tour.click("Button19");
    watch.stop();
    tour.settle();
    analysisChart(tour, QStringLiteral("analysis-chart-stopped"));
    tour.click("Button19");
    tour.settle();
    if (w.ctl<QListWidget>("ListBox1")->count() != 15)
        tour.fail(QStringLiteral("the EU band analysis did not list 15 channels"));
    tour.shot(QStringLiteral("frequency-analysis-eu"));
    analysisChart(tour);

    w.PageControl1->setCurrentWidget(w.TabSheet_CMD);
    tour.click("Button1"); // the factory range again
    tour.click("closenet");
    tour.settle();
    tour.shot(QStringLiteral("reader-closed"));
}
