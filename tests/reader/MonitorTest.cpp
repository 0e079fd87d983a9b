// The active-mode data monitor on TabSheet3.
#include "ReaderFixture.h"

#include "reader/ActiveMonitor.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// Enables the Start and Clear buttons and answers each ReadActiveModeData poll from the `next`
// queue, so a test lists the reader's answers in the order they are polled.
class Monitor : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        c<QWidget>("SpeedButton2")->setEnabled(true);
        c<QWidget>("Button9")->setEnabled(true);
        // Once the queue is drained a poll answers 0xFB, the result the first test shows adding no
        // line, so polls past the scripted answers add nothing to the memo.
        fake::on.ReadActiveModeData = [this](uint8_t *data, int32_t *count, int32_t) {
            if (next.empty())
                return 0xFB;
            // The pair is copied out before the erase, so `bytes` stays valid after the front
            // element is gone.
            const auto [result, bytes] = next.front();
            next.erase(next.begin());
            std::copy(bytes.begin(), bytes.end(), data);
            *count = int32_t(bytes.size());
            return result;
        };
    }
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> next; // answers of the coming polls
    QString memo() { return c<QPlainTextEdit>("Memo1")->toPlainText(); }
    QAbstractButton *start() { return c<QAbstractButton>("SpeedButton2"); }
    // Calls the timer handler directly, so a test drives each round of polling without running an
    // event loop.
    void tick() { group<ActiveMonitor>(w).Timer1Timer(); }
};

TEST_F(Monitor, EachMessageIsOneLineOfBytes)
{
    start()->click();
    EXPECT_EQ(start()->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(w.Timer1->isActive());
    // Only the two successful answers that carry bytes become lines: each byte shows as two
    // upper-case hex digits and a space, and lines are joined by a newline. The empty success and
    // the 0xFB answer add nothing.
    next = {{0, {0x01, 0xAB, 0x00, 0x10, 0xFF}}, {0, {}}, {0xFB, {0x22}}, {0, {0x7E}}};
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_EQ(memo(), QStringLiteral("01 AB 00 10 FF \n7E "));
    // The first poll passes -1 as the library's last argument.
    EXPECT_EQ(fake::of("ReadActiveModeData").front(), "ReadActiveModeData(out,out,-1)");
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(Monitor, StartEmptiesStopKeepsClearEmpties)
{
    start()->click();
    next = {{0, {0x01}}};
    tick();
    start()->click();
    EXPECT_EQ(start()->text(), QStringLiteral("Start"));
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(memo(), QStringLiteral("01 "));
    // Starting again empties the memo, which stopping did not. The tick that follows adds "02 ",
    // and Button9 then clears it.
    start()->click();
    EXPECT_EQ(memo(), QString());
    next = {{0, {0x02}}};
    tick();
    c<QAbstractButton>("Button9")->click();
    EXPECT_EQ(memo(), QString());
}

TEST_F(Monitor, ACountPastTheBufferIsCut)
{
    // The first poll claims 1<<30 bytes, but only NORVEX_ACTIVE_BUF of them are shown, three
    // characters each. The next poll's count of 0 ends the tick.
    fake::on.ReadActiveModeData = [once = true](uint8_t *data, int32_t *count, int32_t) mutable {
        data[0] = 0x5A;
        *count = once ? 1 << 30 : 0;
        once = false;
        return 0;
    };
    tick();
    EXPECT_EQ(memo().size(), NORVEX_ACTIVE_BUF * 3);
    // A negative count adds no text, not even an empty line.
    fake::on.ReadActiveModeData = [](uint8_t *, int32_t *count, int32_t) {
        *count = -5;
        return 0;
    };
    c<QAbstractButton>("Button9")->click();
    tick();
    EXPECT_EQ(memo(), QString());
}

TEST_F(Monitor, ATickTakesEveryReportWaitingUpToItsBound)
{
    start()->click();
    // The first tick reads 01, 02 and 03 and stops at the empty answer. The second reads 04 and
    // then gets 0xFB from the drained queue.
    next = {{0, {0x01}}, {0, {0x02}}, {0, {0x03}}, {0, {}}, {0, {0x04}}};
    tick();
    EXPECT_EQ(memo(), QStringLiteral("01 \n02 \n03 ")) << "one line each, up to the first empty poll";
    tick();
    EXPECT_EQ(memo(), QStringLiteral("01 \n02 \n03 \n04 "));

    // A reader that never stops sending: the tick still ends.
    c<QAbstractButton>("Button9")->click();
    // Every poll returns a report, so only kReportsPerTick can end the tick, and the timer keeps
    // running afterwards.
    fake::on.ReadActiveModeData = [](uint8_t *data, int32_t *count, int32_t) {
        data[0] = 0x7E;
        *count = 1;
        return 0;
    };
    tick();
    auto *memo1 = c<QPlainTextEdit>("Memo1");
    EXPECT_GE(memo1->blockCount(), 1);
    EXPECT_LE(memo1->blockCount(), ActiveMonitor::kReportsPerTick);
    EXPECT_EQ(memo1->document()->lastBlock().text(), QStringLiteral("7E "));
    EXPECT_TRUE(w.Timer1->isActive());
}

TEST_F(Monitor, AReaderThatLeftIsLoggedOnceAndStopsIt)
{
    start()->click();
    // A 0x30 result follows one report. The two recorded polls show the monitor stops instead of
    // retrying, and it reports in the status bar, not in a dialog.
    next = {{0, {0x01}}, {0x30, {}}};
    tick();
    EXPECT_EQ(memo(), QStringLiteral("01 ")) << "what came before stays";
    EXPECT_FALSE(start()->isChecked());
    EXPECT_EQ(start()->text(), QStringLiteral("Start"));
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(w.statusText(0).contains(QStringLiteral("ReadActiveModeData"))) << w.statusText(0).toStdString();
    EXPECT_TRUE(w.statusText(0).contains(QStringLiteral("Communication error"))) << w.statusText(0).toStdString();
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(fake::of("ReadActiveModeData").size(), 2u);
}

TEST_F(Monitor, ABusyPollIsNotEntered)
{
    // While ActiveReadBusy is set, a tick makes no library call at all.
    w.link.ActiveReadBusy = true;
    tick();
    EXPECT_TRUE(fake::calls.empty());
}

TEST_F(Monitor, ClosingTheNetLinkStopsIt)
{
    start()->click();
    c<QAbstractButton>("closenet")->setEnabled(true);
    c<QAbstractButton>("closenet")->click();
    EXPECT_FALSE(start()->isChecked());
    EXPECT_EQ(start()->text(), QStringLiteral("Start"));
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(enabled("SpeedButton2"));
    EXPECT_FALSE(enabled("Button9"));
}

} // namespace
