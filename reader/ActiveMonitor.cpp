/*
 * Polls the reports a reader sends by itself and appends them to Memo1 as hex lines, once per
 * Timer1 tick while SpeedButton2 is checked. The constructor binds the two buttons and the page's
 * shared timer. SpeedButton2Click starts or stops the timer. Timer1Timer does the reading. It
 * shares the link with other work through the ActiveReadBusy flag and stops polling for good once
 * the link is reported gone. stop() and stopForClosedLink() put the button back to "Start".
 */
#include "ActiveMonitor.h"

#include "ops/HexText.h"
#include "ops/ReaderCore.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "Zerbolt_DLL_Head.h" // NORVEX_ACTIVE_BUF
#include "platform/Vcl.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

ActiveMonitor::ActiveMonitor(PageServices &services, const ReaderControls &c)
    : QObject(services.owner()), w(services), SpeedButton2(c.SpeedButton2), Memo1(c.Memo1), Button9(c.Button9),
      buffer_(NORVEX_ACTIVE_BUF)
{
    vcl::onClick(SpeedButton2, [this] { SpeedButton2Click(); });
    vcl::onClick(Button9, [this] { Button9Click(); });
    vcl::onTimer(w.Timer1, [this] { Timer1Timer(); });
}

void ActiveMonitor::SpeedButton2Click()
{
    if (SpeedButton2->isChecked()) {
        // Starting clears the memo, so it shows only this run's reports.
        Memo1->clear();
        w.Timer1->start();
        SpeedButton2->setText(QStringLiteral("Stop"));
    } else {
        w.Timer1->stop();
        SpeedButton2->setText(QStringLiteral("Start"));
    }
}

QString ActiveMonitor::lineText(const uint8_t *data, int count) { return hextext::spacedHexText(data, count); }

void ActiveMonitor::Timer1Timer()
{
    // While the flag is set the tick does nothing. This tick sets it for its own polls and clears
    // it before it honours a pending close.
    if (w.link.ActiveReadBusy)
        return;
    w.link.ActiveReadBusy = true;
    QElapsedTimer spent;
    spent.start();
    QString lines;
    readercore::ActivePoll poll;
    // The loop ends at the first empty poll, after 1000 reports, or once 5 ms have passed. Time is
    // checked only before each poll, so the last poll may run past the budget. The loop always
    // runs at least once, so `poll` holds a real result afterwards.
    for (int i = 0; i < kReportsPerTick && spent.elapsed() < kTickBudgetMs; ++i) {
        poll = readercore::pollActive(w.link, buffer_);
        const int count = poll.count;
        if (count == 0)
            break;
        // Every byte shows as two digits, so a report is never a blank line.
        if (!lines.isEmpty())
            lines += QLatin1Char('\n');
        // The lines are joined with newlines so that one appendPlainText call adds the whole
        // tick's output at once.
        lines += lineText(buffer_.data(), count);
    }
    if (!lines.isEmpty())
        Memo1->appendPlainText(lines); // one block a line
    // A reader that left sends nothing ever again: say so once and stop.
    if (readercore::activeLinkGone(poll.code)) {
        // `poll` is the last poll of the tick, which is usually the empty one that ended the loop.
        w.logResult(poll);
        stop();
    }
    w.link.ActiveReadBusy = false;
    // A close requested while this tick held the link is carried out only after the busy flag is
    // cleared.
    if (w.link.CloseRequested)
        w.requestClose();
}

void ActiveMonitor::Button9Click() { Memo1->clear(); }

void ActiveMonitor::setAvailable(bool on)
{
    Button9->setEnabled(on);
    SpeedButton2->setEnabled(on);
}

void ActiveMonitor::stop()
{
    SpeedButton2->setChecked(false);
    SpeedButton2->setText(QStringLiteral("Start"));
    w.Timer1->stop();
}

void ActiveMonitor::stopForClosedLink()
{
    stop();
    setAvailable(false);
}
