// The main window as the program creates it: pages, status bar, timers,
// actions, the command log and the page-change rule.
#include "FakeNorvex.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"

#include <QCoreApplication>
#include <QTest>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::dialogs;

namespace {

// Members are initialised in each fixture's constructor, so every test gets new forms; fake::reset
// in SetUp runs after forms and w already exist.
class Shell : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    testing_support::Forms forms;
    // A reference into forms, so forms must be declared above it; members are initialised in
    // declaration order.
    TfrmZerboltdemomain &w = *forms.main;
};

TEST_F(Shell, StartsWithThreeVisibleTabs)
{
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quornel Orvane-S and Orvane-W Config Tool"));
    QStringList visible;
    // count() includes hidden tabs, so isTabVisible picks out the ones a user can see.
    for (int i = 0; i < w.PageControl1->count(); ++i)
        if (w.PageControl1->isTabVisible(i))
            visible << w.PageControl1->tabText(i);
    EXPECT_EQ(visible, (QStringList{"Reader Parameters", "Frequency Analysis", "TCPIP Config"}));
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet_CMD);
    // statusText takes the panel index: 0 is the log line, 1 the link state, 2 a fixed text.
    EXPECT_EQ(w.statusText(0), QString());
    EXPECT_EQ(w.statusText(1), QStringLiteral("COM Closed"));
    EXPECT_EQ(w.statusText(2), QStringLiteral("Quornel Software"));
    // -1 means no opened handle and no pending tag error; AddCmdLog below puts TagErrorCode back
    // to this value.
    EXPECT_EQ(w.link.OpenedHandle, -1);
    EXPECT_EQ(w.link.TagErrorCode, -1);
    EXPECT_EQ(w.link.BaudCode, 5);
    EXPECT_FALSE(w.link.CloseRequested);
}

// Fixed size: the window system gets one size as both the least and the
// most, on every page, and the window has it.
TEST_F(Shell, TheWindowHasOneFixedSize)
{
    w.show();
    QCoreApplication::processEvents();
    // Only these three pages are checked; processEvents after each switch lets a change of size
    // constraints take effect before it is read.
    for (QWidget *page : {w.TabSheet_CMD, w.TabSheet1, w.TabSheet2}) {
        w.PageControl1->setCurrentWidget(page);
        QCoreApplication::processEvents();
        // Equal minimum and maximum is how Qt expresses a fixed size, so the window cannot be
        // resized by the user on any of these pages.
        EXPECT_EQ(w.minimumSize(), w.maximumSize()) << page->objectName().toStdString();
        EXPECT_EQ(w.size(), w.minimumSize()) << page->objectName().toStdString();
    }
}

TEST_F(Shell, TimersDeclaredAndStopped)
{
    // Intervals are in milliseconds; none may be running before an action starts it.
    const std::pair<QTimer *, int> timers[] = {{w.Timer_Test_, 50},         {w.Timer_Test_6B, 50},
                                               {w.Timer_G2_Alarm, 200},     {w.Timer_G2_Read, 200},
                                               {w.Timer_6B_ReadWrite, 200}, {w.Timer1, 20}};
    for (const auto &[timer, interval] : timers) {
        EXPECT_EQ(timer->interval(), interval) << timer->objectName().toStdString();
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    }
}

TEST_F(Shell, AddCmdLogLinesAndBox)
{
    // A stale tag error from an earlier command; a successful result must neither show it nor keep
    // it.
    w.link.TagErrorCode = 4;
    // Whatever the result, TagErrorCode reads -1 again after the call.
    w.AddCmdLog(QStringLiteral("GetReaderInformation"), 0, w.link.TagErrorCode);
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(w.link.TagErrorCode, -1);
    const QString ok = w.statusText(0);
    // The first eight characters are a 24-hour hh:mm:ss stamp; the pattern rejects hours 24 and
    // above and minutes or seconds above 59.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")).match(ok.left(8)).hasMatch())
        << ok.toStdString();
    // After the stamp the line starts with a blank, then the command name in curly quotes.
    EXPECT_EQ(ok.mid(8), QStringLiteral(" \u201CGetReaderInformation\u201D : successfully"));

    w.link.TagErrorCode = 4;
    // 0xFC is the result whose line carries the tag's error code, and here it is also the case
    // that opens a box.
    w.AddCmdLog(QStringLiteral("Write"), 0xFC, w.link.TagErrorCode);
    EXPECT_EQ(w.link.TagErrorCode, -1);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Error Information"));
    EXPECT_EQ(dialogs().shown[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(dialogs().shown[0].text,
              QStringLiteral(" \u201CWrite\u201D Command Response=0xFC(Tag Return "
                             "ErrorCode)\r\nErrorCode=0x04(Memory Locked and unwritable)"));
    // The box shows exactly the text the log line holds after its stamp, CR LF included.
    EXPECT_EQ(w.statusText(0).mid(8), dialogs().shown[0].text);

    // RefreshStatus empties panel 0 at once as far as statusText is concerned.
    w.RefreshStatus();
    EXPECT_EQ(w.statusText(0), QString());
}

TEST_F(Shell, LongLogLineEndsVisiblyAndIsWholeInTheTooltip)
{
    w.show(); // laid out at its fixed size
    QCoreApplication::processEvents();
    auto *panel = w.findChild<QLabel *>("StatusPanel0");
    // The label's contents width after the fixed-size layout; every case below is measured against
    // it.
    const int room = panel->contentsRect().width();
    struct Case {
        const char16_t *line;
        bool elided;
    };
    const Case cases[] = {
        {u" RestoreAddress Successfully RestorePower Success RestoreFrequency Success RestoreBaud Success"
         u" RestoreInventoryScanTime Response Command Error",
         true},
        // Beside the link panel the second line's end is cut; its start shows
        // after a blank on the same row.
        {u" \u201CWrite\u201D Command Response=0xFC(Tag Return ErrorCode)\r\nErrorCode=0x04(Memory Locked and "
         u"unwritable)",
         true},
        {u" \u201CGetReaderInformation\u201D : successfully", false},
    };
    for (const Case &k : cases) {
        const QString line = QString::fromUtf16(k.line);
        // writeLogLine adds the eight-character stamp in front of the line it is given.
        w.writeLogLine(line);
        const QString whole = w.statusText(0);
        EXPECT_EQ(whole.mid(8), line);
        // Lines that follow one another within a repaint period are drawn at its end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->toolTip() == whole; }, 1000));
        // One row: a tag error's second line follows the first after a blank.
        const QString oneRow = QString(whole).replace(QLatin1String("\r\n"), QLatin1String(" "));
        const QString shown = panel->text();
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(shown), room) << shown.toStdString();
        if (k.elided) {
            // An elided case must really be too wide, so the ellipsis check cannot pass by
            // accident.
            ASSERT_GT(panel->fontMetrics().horizontalAdvance(oneRow), room);
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // With the trailing U+2026 dropped, what is shown is a prefix of the one-row text, so
            // only the end is cut.
            EXPECT_TRUE(oneRow.startsWith(shown.chopped(1))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, oneRow);
        }
        // Panels 1 and 2 keep their places beside it.
        for (const char *name : {"StatusPanel1", "StatusPanel2"}) {
            const QWidget *other = w.findChild<QWidget *>(name);
            EXPECT_TRUE(w.StatusBar1->rect().contains(other->geometry())) << name;
            // Each other panel starts no further left than panel 0's last pixel column.
            EXPECT_GE(other->x(), panel->geometry().right()) << name;
        }
    }
    w.RefreshStatus();
    // The cleared text also reaches the label only after the repaint delay, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->text().isEmpty(); }, 1000));
    EXPECT_EQ(panel->toolTip(), QString());
}

// A query logs every cycle: the panel draws a line at once or, within a
// repaint period, the last one at its end; never each line.
TEST_F(Shell, LogLinesInARowAreDrawnOnceAPeriod)
{
    // Counts ToolTipChange events, one for each time the panel's tooltip is set; returning false
    // lets every event through.
    struct Draws : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            // The bool comparison adds 1 or 0.
            n += e->type() == QEvent::ToolTipChange;
            return false;
        }
    } draws;
    auto *panel = w.findChild<QLabel *>("StatusPanel0");
    panel->installEventFilter(&draws);
    for (int i = 0; i < 100; ++i)
        w.writeLogLine(QStringLiteral(" line %1").arg(i));
    EXPECT_TRUE(w.statusText(0).endsWith(QStringLiteral(" line 99"))) << "the log itself is at once";
    // During the burst of 100 lines at most one draw happens: the first line may go out at once,
    // the rest wait for the period's end.
    EXPECT_LE(draws.n, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->toolTip().endsWith(QStringLiteral(" line 99")); }, 1000));
    EXPECT_LE(draws.n, 2);
    // Removed so events after the test body are not counted.
    panel->removeEventFilter(&draws);
}

TEST_F(Shell, PageChangeStopsTimersAndAnalysis)
{
    w.Timer_Test_->start();
    w.Timer_Test_6B->start();
    w.Timer_G2_Read->start();
    // setCurrentWidget emits currentChanged, the signal the window reacts to.
    w.PageControl1->setCurrentWidget(w.TabSheet1); // as a user's click does
    EXPECT_FALSE(w.Timer_Test_->isActive());
    EXPECT_FALSE(w.Timer_Test_6B->isActive());
    EXPECT_FALSE(w.Timer_G2_Read->isActive());
    // The flag follows the page: set when TabSheet2 becomes current and cleared again on moving to
    // TabSheet1.
    EXPECT_FALSE(w.link.AnalysisStopRequested);
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    EXPECT_TRUE(w.link.AnalysisStopRequested);
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    EXPECT_FALSE(w.link.AnalysisStopRequested);
}

TEST_F(Shell, CloseSetsFlagsWithoutAsking)
{
    w.show();
    // The close is accepted at once and no confirmation box appears.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(w.link.CloseRequested);
    EXPECT_TRUE(w.link.AnalysisStopRequested);
    EXPECT_TRUE(dialogs().shown.empty());
}

} // namespace
