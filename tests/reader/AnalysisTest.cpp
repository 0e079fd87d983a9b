// Frequency analysis and hopping mode.
#include "ReaderFixture.h"

#include "tags/FrequencyAnalysis.h"

#include <QLocale>
#include <QTabWidget>

#include <cstdio>

namespace {

// Twelve blanks stand between a line's frequency label and its count.
const QString kBlanks12(12, QLatin1Char(' '));
// Eighteen blanks stand between the count and the percentage of a finished line.
const QString kBlanks18(18, QLatin1Char(' '));

// Percentages of 30 attempts are cut to two decimals, not rounded: 2 gives 6.666..., shown as
// 6.66, and 5 gives 16.66. Only zero is written with two integer digits, 00.00%.
TEST(AnalysisText, Percentages)
{
    const std::pair<int, const char *> cases[] = {{0, "00.00%"},  {1, "3.33%"},   {2, "6.66%"},   {3, "10.00%"},
                                                  {5, "16.66%"},  {15, "50.00%"}, {29, "96.66%"}, {30, "100.00%"},
                                                  {28, "93.33%"}, {10, "33.33%"}};
    for (const auto &[k, text] : cases)
        EXPECT_EQ(FrequencyAnalysis::percentText(k), QString::fromLatin1(text)) << k;
}

TEST(AnalysisText, LineForms)
{
    // Frequencies, unlike percentages, are rounded to two decimals: 920.125 gives 920.13 and
    // 920.375 gives 920.38. The channel number is left-aligned in two places, so channel 0 reads
    // "0 ".
    const std::pair<QString, const char *> labels[] = {
        {FrequencyAnalysis::labelText(902.6, 0), "902.60MHz(0 )"},
        {FrequencyAnalysis::labelText(902.6 + 62 * 0.4, 62), "927.40MHz(62)"},
        {FrequencyAnalysis::labelText(865.1 + 14 * 0.2, 14), "867.90MHz(14)"},
        {FrequencyAnalysis::labelText(920.125, 0), "920.13MHz(0 )"},
        {FrequencyAnalysis::labelText(920.125 + 0.25 * 1, 1), "920.38MHz(1 )"},
    };
    for (const auto &[got, expected] : labels)
        EXPECT_EQ(got, QString::fromLatin1(expected));
    {
        // The numbers of a line follow the locale's decimal separator.
        const QLocale kept;
        // QLocale::setDefault acts on the whole process, so the former default is saved and put
        // back as soon as the two texts are made, and later tests run under it.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString de = FrequencyAnalysis::labelText(920.125, 0);
        const QString done = FrequencyAnalysis::doneText(de, 1);
        QLocale::setDefault(kept);
        EXPECT_EQ(de, QStringLiteral("920,13MHz(0 )"));
        // doneText writes its percentage in the default locale too: 3,33% under German.
        EXPECT_EQ(done, de + kBlanks12 + QStringLiteral("1 /30") + kBlanks18 + QStringLiteral("3,33%"));
        // Back under the former default, the percentage has a dot again.
        EXPECT_EQ(FrequencyAnalysis::percentText(1), QStringLiteral("3.33%"));
    }
    const QString label = QStringLiteral("902.60MHz(0 )");
    // The count is padded to two places, as in "7 /30". countText is the form without a
    // percentage, which is what an interrupted channel's line shows in
    // StopDuringChannelSevenKeepsItsCount.
    EXPECT_EQ(FrequencyAnalysis::countText(label, 7), label + kBlanks12 + QStringLiteral("7 /30"));
    EXPECT_EQ(FrequencyAnalysis::doneText(label, 0),
              label + kBlanks12 + QStringLiteral("0 /30") + kBlanks18 + QStringLiteral("00.00%"));
    EXPECT_EQ(FrequencyAnalysis::doneText(label, 30),
              label + kBlanks12 + QStringLiteral("30/30") + kBlanks18 + QStringLiteral("100.00%"));
}

// The fixture marks the link open on handle 3 to reader 00, so every expected library call in
// these tests starts with 00 and ends with 3.
class Analysis : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        w.link.LinkOpen = true;
        w.link.PortHandle = 3;
        w.link.ReaderAddress = 0x00;
        runIdleUpdate();
        // Each inventory checks that its tag count was zeroed before the call and counts itself.
        // It then lets a test act during the call and answers from the current channel and the
        // attempt within that channel.
        fake::on.Inventory_G2 = [this](uint8_t *, uint8_t, uint8_t, uint8_t, uint8_t *, int32_t *, int32_t *tags,
                                       int32_t) {
            EXPECT_EQ(*tags, 0);
            ++inventories;
            if (duringInventory)
                duringInventory(inventories);
            // The attempt is the running count modulo 30, so it stays in step only while each
            // measured channel gets its inventories in a row from zero. That is why tests that run
            // several starts reset inventories first.
            return answer(channel, (inventories - 1) % 30);
        };
        fake::on.Writedfre = [this](uint8_t *, uint8_t *high, uint8_t *low, int32_t) {
            // The low six bits of the low byte carry the channel, and the bits above vary with the
            // band: band 3 channel 10 sends 8A, and 8A & 3F gives 0A.
            channel = *low & 0x3F;
            return 0;
        };
    }
    // Channel n answers on its first n attempts (then every attempt from 30 on).
    std::function<int32_t(int channel, int attempt)> answer = [](int ch, int attempt) {
        // With this default a channel's count is the smaller of its number and 30: channel 5 gives
        // 5/30 = 16.66%, and channel 62 gives 30/30.
        return attempt < ch ? 1 : 0xFB;
    };
    // Called with the inventory's running number while the call is in progress, so a click made
    // here lands while the analysis is busy.
    std::function<void(int)> duringInventory;
    int channel = -1, inventories = 0;

    // Button19 is Start, and the whole run happens inside this click unless something in
    // duringInventory ends it.
    void start() { c<QAbstractButton>("Button19")->click(); }
    QStringList lines()
    {
        QStringList r;
        for (int i = 0; i < c<QListWidget>("ListBox1")->count(); ++i)
            r << c<QListWidget>("ListBox1")->item(i)->text();
        return r;
    }
    void band(int n)
    {
        c<QRadioButton>(QStringLiteral("RadioButton_band%1").arg(n).toLatin1().constData())->setChecked(true);
    }
};

// With no band clicked, the 63-channel band runs from 902.60 MHz in 0.4 MHz steps: 63 channels of
// 30 inventories each, 1890 in all.
TEST_F(Analysis, UserBandRunsEveryChannel)
{
    start();
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 63);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("902.60MHz(0 )")));
    EXPECT_EQ(l[0],
              QStringLiteral("902.60MHz(0 )") + kBlanks12 + QStringLiteral("0 /30") + kBlanks18
                  + QStringLiteral("00.00%"));
    EXPECT_EQ(l[1],
              QStringLiteral("903.00MHz(1 )") + kBlanks12 + QStringLiteral("1 /30") + kBlanks18
                  + QStringLiteral("3.33%"));
    EXPECT_EQ(l[5],
              QStringLiteral("904.60MHz(5 )") + kBlanks12 + QStringLiteral("5 /30") + kBlanks18
                  + QStringLiteral("16.66%"));
    EXPECT_EQ(l[29],
              QStringLiteral("914.20MHz(29)") + kBlanks12 + QStringLiteral("29/30") + kBlanks18
                  + QStringLiteral("96.66%"));
    EXPECT_EQ(l[62],
              QStringLiteral("927.40MHz(62)") + kBlanks12 + QStringLiteral("30/30") + kBlanks18
                  + QStringLiteral("100.00%"));
    EXPECT_EQ(fake::of("Inventory_G2").size(), 63u * 30);
    EXPECT_EQ(fake::of("Inventory_G2").front(), "Inventory_G2(00,00,00,00,out,out,0,3)");
    // The last line written is left selected.
    EXPECT_EQ(c<QListWidget>("ListBox1")->currentRow(), 62);
    EXPECT_TRUE(enabled("Button19"));
    EXPECT_FALSE(enabled("Button20"));
    EXPECT_TRUE(enabled("Button21"));
    EXPECT_TRUE(enabled("Button23"));
}

TEST_F(Analysis, ChannelBytesOfEachBand)
{
    struct Case {
        int band;
        int channels;
        std::vector<std::pair<int, std::string>> calls; // channel -> Writedfre
        const char *lastLabel;
    };
    // Both bytes carry the channel, with one of them holding band bits above it: band 5 channel 3
    // sends 43,03, and band 2 channel 19 sends 13,53.
    const Case cases[] = {
        {5, 15, {{3, "Writedfre(00,43,03,3)"}, {14, "Writedfre(00,4E,0E,3)"}}, "867.90MHz(14)"},
        {3, 50, {{10, "Writedfre(00,0A,8A,3)"}, {0, "Writedfre(00,00,80,3)"}}, "927.25MHz(49)"},
        {2, 20, {{19, "Writedfre(00,13,53,3)"}}, "924.88MHz(19)"},
        {4, 32, {{31, "Writedfre(00,1F,DF,3)"}}, "923.30MHz(31)"},
    };
    // With 0xFB on every attempt no channel ever sees a tag, yet each channel is still measured,
    // so each band gets one line per channel.
    answer = [](int, int) { return 0xFB; };
    for (const Case &k : cases) {
        fake::calls.clear();
        band(k.band);
        start();
        const auto writes = fake::of("Writedfre");
        ASSERT_EQ(writes.size(), size_t(k.channels) + 1); // and the range put back
        // writes[ch] is channel ch's setting because each channel is set once, in order, with the
        // put-back last.
        for (const auto &[ch, call] : k.calls)
            EXPECT_EQ(writes[ch], call);
        ASSERT_EQ(lines().size(), k.channels);
        EXPECT_TRUE(lines().back().startsWith(QString::fromLatin1(k.lastLabel))) << lines().back().toStdString();
    }
}

TEST_F(Analysis, TheReaderGoesBackToItsRangeHoweverTheRunEnds)
{
    struct Case {
        const char *how;
        uint8_t high, low; // the reader's range when Start is clicked
        int32_t putBack;   // what Writedfre answers to it
        int stopAt;        // inventory during which Stop is clicked, 0: none
        const char *log;
    };
    // None of the three ranges equals a band-5 channel pair, so only the put-back meets putBack.
    // Stopping at inventory 45 ends in channel 1 (45 / 30 + 1 = 2 lines); stopping at 10 ends in
    // channel 0.
    const Case cases[] = {
        {"whole run", 0x4E, 0x00, 0, 0, " \u201CRestore channel range\u201D : successfully"},
        {"stopped", 0x28, 0x82, 0, 45, " \u201CRestore channel range\u201D : successfully"},
        {"refused", 0x3E, 0x00, 0x30, 10,
         " \u201CRestore channel range\u201D Command Response=0x30(Communication error)"},
    };
    for (const Case &k : cases) {
        band(5);
        ReaderAnswer a;
        a.high = k.high;
        a.low = k.low;
        answerInformation(a);
        fake::calls.clear();
        // inventories restarts at 0 so that stopAt counts within this run and attempts line up
        // with channel 0.
        inventories = 0;
        duringInventory = [&](int n) {
            if (n == k.stopAt)
                c<QAbstractButton>("Button20")->click();
        };
        fake::on.Writedfre = [&](uint8_t *, uint8_t *high, uint8_t *low, int32_t) {
            channel = *low & 0x3F;
            return *high == k.high && *low == k.low ? k.putBack : 0;
        };
        start();
        const auto calls = fake::of("Writedfre");
        char put[32];
        std::snprintf(put, sizeof put, "Writedfre(00,%02X,%02X,3)", k.high, k.low);
        // Read at Start, put back last (four tries when refused).
        EXPECT_EQ(fake::calls.front().str(), "GetReaderInformation(00,out,out,out,out,out,out,out,3)") << k.how;
        EXPECT_EQ(calls.back(), put) << k.how;
        // A refused put-back is sent four times in all; an accepted one is sent once.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), put), k.putBack ? 4 : 1) << k.how;
        EXPECT_EQ(w.statusText(0).mid(8), QString::fromUtf8(k.log)) << k.how;
        EXPECT_EQ(lines().size(), k.stopAt ? k.stopAt / 30 + 1 : 15) << k.how;
    }

    // A reader that cannot tell its range is not started on.
    fake::calls.clear();
    fake::on.GetReaderInformation = [](uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *,
                                       uint8_t *, int32_t) { return 0x30; };
    start();
    EXPECT_TRUE(fake::of("Writedfre").empty());
    EXPECT_TRUE(fake::of("Inventory_G2").empty());
    EXPECT_EQ(w.statusText(0).mid(8),
              QStringLiteral(" \u201CGetReaderInformation\u201D Command Response=0x30(Communication error)"));
    EXPECT_TRUE(enabled("Button19"));
}

TEST_F(Analysis, ResultCodesOneToFourCountAsAnswers)
{
    band(5);
    const int32_t codes[] = {1, 2, 3, 4, 0, 5, 0xFB, 0xFA, 0x0101, 0x30};
    // The codes cycle every ten attempts. Codes 1 to 4 alone would give 12 of 30, so the expected
    // 15 also takes one more code of each cycle as an answer.
    answer = [&](int, int attempt) { return codes[attempt % 10]; };
    start();
    EXPECT_TRUE(lines()[0].contains(QStringLiteral("15/30"))) << lines()[0].toStdString();
}

TEST_F(Analysis, OnlyInventoriesWithTagsOrNoTagMeasureAChannel)
{
    // Channel 0 refuses every inventory (a reader left in active mode), the
    // first five of channel 1 get no answer, the rest answer as usual.
    band(5);
    // Channel 0 never has a usable round, so its line reads "not measured". Channel 1 loses
    // attempts 0 to 4 but answers on 5 to 19, which is 15, still shown over 30. Channel 2 answers
    // on 0 to 19.
    answer = [](int ch, int attempt) -> int32_t {
        if (ch == 0)
            return 0xEE;
        if (ch == 1 && attempt < 5)
            return 0x30;
        return attempt < 20 ? 1 : 0xFB;
    };
    start();
    ASSERT_EQ(lines().size(), 15);
    EXPECT_EQ(lines()[0], QStringLiteral("865.10MHz(0 )") + kBlanks12 + QStringLiteral("not measured"));
    EXPECT_EQ(lines()[1],
              QStringLiteral("865.30MHz(1 )") + kBlanks12 + QStringLiteral("15/30") + kBlanks18
                  + QStringLiteral("50.00%"));
    EXPECT_EQ(lines()[2],
              QStringLiteral("865.50MHz(2 )") + kBlanks12 + QStringLiteral("20/30") + kBlanks18
                  + QStringLiteral("66.66%"));
    // Failed rounds are not repeated, so every channel still gets exactly 30 inventories.
    EXPECT_EQ(inventories, 15 * 30);
    // The status names each channel that had failed rounds with how many failed, then gives the
    // code of the last failure.
    EXPECT_EQ(w.statusText(0).mid(8),
              QStringLiteral(" \u201CInventory\u201D : rounds failed at 865.10MHz(0 ) 30 of 30, 865.30MHz(1 ) 5 of 30; "
                             "the last with 0x30(Communication error)"));
}

TEST_F(Analysis, AReaderThatStopsAnsweringEndsTheRun)
{
    // From channel 2 on nothing answers: eight calls in a row end the run,
    // the range goes back, and the log says why.
    band(5);
    // Channels 0 and 1 answer 3 of their 30 attempts; from channel 2 on, every call gives 0x30.
    answer = [](int ch, int attempt) -> int32_t { return ch >= 2 ? 0x30 : attempt < 3 ? 1 : 0xFB; };
    QStringList log;
    QObject::connect(&w, &TfrmZerboltdemomain::logLineWritten, &w, [&log](const QString &l) { log << l.mid(8); });
    start();
    // Channel 2 gets analysis::kSilentCalls inventories before the run ends; the status below
    // counts them as 8 of 30.
    EXPECT_EQ(inventories, 2 * 30 + analysis::kSilentCalls);
    ASSERT_EQ(lines().size(), 3);
    EXPECT_EQ(lines()[2], QStringLiteral("865.50MHz(2 )")); // interrupted: as far as it got
    // 3E 00 is the range the reader reported at Start in this test.
    EXPECT_EQ(fake::of("Writedfre").back(), "Writedfre(00,3E,00,3)");
    // The stop line comes first, then the summary of failed inventory rounds.
    EXPECT_EQ(
        log,
        (QStringList{QStringLiteral(" Frequency analysis stopped, the reader does not answer: \u201CRestore channel "
                                    "range\u201D : successfully"),
                     QStringLiteral(" \u201CInventory\u201D : rounds failed at 865.50MHz(2 ) 8 of 30; the last with "
                                    "0x30(Communication error)")}));
    EXPECT_TRUE(enabled("Button19"));
    EXPECT_FALSE(enabled("Button20"));
}

TEST_F(Analysis, ChannelSettingIsRetriedFourTimesAtMost)
{
    band(5);
    int failures = 0;
    // Channel 0 refuses every setting; channel 1 refuses twice and then takes it.
    fake::on.Writedfre = [&](uint8_t *, uint8_t *, uint8_t *low, int32_t) {
        channel = *low & 0x3F;
        if (channel == 0)
            return 0x30; // never takes it
        if (channel == 1 && failures < 2)
            return ++failures, 0x30;
        return 0;
    };
    start();
    const auto writes = fake::of("Writedfre");
    // Channel 0 gets four tries and is then skipped; channel 1 gets three, the third accepted.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "Writedfre(00,40,00,3)"), 4);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "Writedfre(00,41,01,3)"), 3);
    ASSERT_EQ(lines().size(), 15);
    // Not a measurement of channel 0: no inventory ran for it.
    EXPECT_EQ(lines()[0], QStringLiteral("865.10MHz(0 )") + kBlanks12 + QStringLiteral("not measured"));
    EXPECT_TRUE(lines()[1].endsWith(QStringLiteral("%")));
    // Channel 0 had no inventories, which leaves 14 channels of 30. The attempt index stays
    // aligned because the skipped channel used none.
    EXPECT_EQ(inventories, 14 * 30);
    // A refused channel setting opens no dialog.
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(Analysis, StopDuringChannelSevenKeepsItsCount)
{
    answer = [](int, int) { return 1; };
    // Stop lands in inventory 7*30+12 = 222, the 12th of channel 7. That inventory still counts,
    // so the line reads 12/30 with no percentage, at 902.60 + 7 * 0.4 = 905.40 MHz.
    duringInventory = [this](int n) {
        if (n == 7 * 30 + 12)
            c<QAbstractButton>("Button20")->click(); // the user, during the call
    };
    start();
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(l[i].endsWith(QStringLiteral("100.00%"))) << i;
    EXPECT_EQ(l[7], QStringLiteral("905.40MHz(7 )") + kBlanks12 + QStringLiteral("12/30"));
    EXPECT_EQ(inventories, 7 * 30 + 12);
    // The stop request is cleared once the run has unwound.
    EXPECT_FALSE(w.link.AnalysisStopRequested);
    EXPECT_TRUE(enabled("Button19"));
    EXPECT_FALSE(enabled("Button20"));
}

TEST_F(Analysis, AWriteToTheAnalysedReaderEndsTheRunAndPutsItsRangeBackFirst)
{
    struct Case {
        const char *button, *call, *why;
    };
    // Each button is a write to the reader being analysed, and why is the name the stop line gives
    // for it.
    const Case cases[] = {
        {"Button5", "WriteComAdr", "\u201CSet Parameter\u201D"},
        {"Button1", "WriteComAdr", "\u201CDefault Parameter\u201D"},
        {"Button7", "SetWorkMode", "\u201CSet Parameter\u201D"},
        {"Button6", "SetWGParameter", "\u201CSetWGParameter\u201D"},
        {"Button10", "SetAccuracy", "\u201CSetAccuracy\u201D"},
        {"Button_OffsetTime", "SetOffsetTime", "\u201CSetOffsetTime\u201D"},
        {"Button_Tiggertime", "SetTriggerTime", "\u201CSet Trigger Time\u201D"},
        {"Button_relay", "SetRelay", "\u201CSet\u201D"},
    };
    QStringList log;
    QObject::connect(&w, &TfrmZerboltdemomain::logLineWritten, &w, [&log](const QString &l) { log << l.mid(8); });
    band(5);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.button);
        fake::calls.clear();
        log.clear();
        inventories = 0;
        size_t at = 0;
        // The click comes at inventory 40, which is channel 1 attempt 10; at records how many
        // calls were made before it.
        duringInventory = [&](int n) {
            if (n == 40) {
                at = fake::calls.size();
                c<QAbstractButton>(k.button)->click();
            }
        };
        start();
        ASSERT_GT(fake::calls.size(), at);
        // The range read at Start goes back before the user's write, and the
        // analysis sends nothing after it.
        EXPECT_EQ(fake::calls[at].str(), "Writedfre(00,3E,00,3)");
        EXPECT_TRUE(fake::calls[at + 1].str().rfind(k.call, 0) == 0) << fake::calls[at + 1].str();
        // No inventory follows the write, and the two lines reached so far stay.
        EXPECT_EQ(inventories, 40);
        EXPECT_EQ(lines().size(), 2);
        const QString stopped =
            QStringLiteral(" Frequency analysis stopped by %1: \u201CRestore channel range\u201D : successfully")
                .arg(QString::fromUtf8(k.why));
        EXPECT_EQ(log.count(stopped), 1) << log.join('\n').toStdString();
        EXPECT_NE(log.last(), stopped); // the write's own line comes after
        EXPECT_TRUE(enabled("Button19"));
        EXPECT_FALSE(enabled("Button20"));
    }
}

TEST_F(Analysis, ClearDuringARunDropsTheCurrentLine)
{
    band(5);
    answer = [](int, int) { return 1; };
    // Clear lands in inventory 2*30+5 = 65, the sixth of channel 2. The lines of channels 0 to 2
    // are dropped, the one being measured included, and the run goes on from channel 3.
    duringInventory = [this](int n) {
        EXPECT_FALSE(enabled("Button19")); // no idle-time update while it runs
        if (n == 2 * 30 + 5)
            c<QAbstractButton>("Button18")->click();
    };
    start();
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 12); // channels 3 to 14
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("865.70MHz(3 )")));
}

TEST_F(Analysis, LeavingThePageEndsTheRunAndReturningShowsIt)
{
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    // Switching to TabSheet2 at inventory 40 ends the run; coming back to TabSheet1 shows the two
    // lines unchanged.
    duringInventory = [this](int n) {
        if (n == 40)
            w.PageControl1->setCurrentWidget(w.TabSheet2);
    };
    start();
    EXPECT_EQ(inventories, 40);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_FALSE(enabled("Button20"));
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_FALSE(w.link.AnalysisStopRequested);
}

TEST_F(Analysis, ACloseRequestEndsTheRunAndClosesTheWindow)
{
    w.show();
    // Both flags are set during the third inventory; the run stops there and the window is hidden.
    duringInventory = [this](int n) {
        if (n == 3) { // what FormCloseQuery leaves behind
            w.link.CloseRequested = true;
            w.link.AnalysisStopRequested = true;
        }
    };
    start();
    EXPECT_EQ(inventories, 3);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Analysis, TheBandOfTheStartLabelsEveryLine)
{
    band(5);
    // band(1) during the first inventory changes nothing in this run: labels and channel count
    // follow band 5, chosen at Start, so there are 15 lines ending at 867.90 MHz.
    duringInventory = [this](int n) {
        if (n == 1)
            band(1); // the user picks another band while it runs
    };
    start();
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 15);
    EXPECT_TRUE(l[14].startsWith(QStringLiteral("867.90MHz(14)"))) << l[14].toStdString();
}

TEST_F(Analysis, StartWhileAStoppedRunUnwindsIsIgnored)
{
    answer = [](int, int) { return 1; };
    // Stop and a second Start come in the same inventory. The second Start is dropped, so no
    // inventory follows the fifth and only channel 0's line exists.
    duringInventory = [this](int n) {
        if (n == 5) {
            c<QAbstractButton>("Button20")->click();
            c<QAbstractButton>("Button19")->click();
        }
    };
    start();
    EXPECT_EQ(inventories, 5);
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(Analysis, HoppingMode)
{
    // Entry 1 of ComboBox8 goes out as mode 01 to reader 00 on handle 3.
    select("ComboBox8", 1);
    c<QAbstractButton>("Button21")->click();
    EXPECT_EQ(fake::of("SetFhssMode"), std::vector<std::string>{"SetFhssMode(00,01,3)"});
    EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" \u201CSet\u201D : successfully"));

    struct Case {
        int32_t result, mode;
        int index;
    };
    // Mode 2 has no entry and ends with none selected. A failed read also ends with none. Mode
    // 0x0101 selects entry 1, the same as mode 1.
    for (const Case &k : {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 2, -1}, Case{0x30, 1, -1}, Case{0, 0x0101, 1}}) {
        select("ComboBox8", k.result ? -1 : 0);
        // k refers to the current element, so each GetFhssMode call answers its own case.
        fake::on.GetFhssMode = [&k](uint8_t *, int32_t *mode, int32_t) {
            *mode = k.mode;
            return k.result;
        };
        c<QAbstractButton>("Button23")->click();
        EXPECT_EQ(c<QComboBox>("ComboBox8")->currentIndex(), k.index) << k.result << " " << k.mode;
    }
    // The status holds the last read, which succeeded, under the command name Get.
    EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" \u201CGet\u201D : successfully"));
}

} // namespace
