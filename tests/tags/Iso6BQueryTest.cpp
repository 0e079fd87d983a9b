// The 18000-6B query: single and by condition, its reports, the ID list and
// choice, the interval, and how the repetition starts and stops.
#include "Iso6BFixture.h"

#include <QTest>
#include <algorithm>
#include <array>
#include <deque>

namespace {

using Id = std::array<uint8_t, 8>;
// Two IDs that differ only in their last byte, and their text forms as rows and choices show them.
const Id kA = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAA};
const Id kB = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0xBB};
const QString kAText = QStringLiteral("E0040100000000AA");
const QString kBText = QStringLiteral("E0040100000000BB");

// The single query logs with straight quotes and "Query Tag"; the condition query's own lines use
// logged() and "Query tag", but a 0xEE answer is kCommandError in both modes.
const QString kFound = QStringLiteral(" \"Query Tag\"Command Response=0x00(Find a Tag)");
const QString kNoTag = QStringLiteral(" \"Query Tag\"Command Response=0xFB(No Tag Operable)");
const QString kCommandError = QStringLiteral(" \"Query Tag\"Command Response=0xee(Response Command Error)");

// Both inventory calls are faked: Inventory_6B answers from the single queue, inventory2_6B from
// answer.
class Query6B : public Iso6BTest {
protected:
    void SetUp() override
    {
        Iso6BTest::SetUp();
        fake::on.Inventory_6B = [this](uint8_t *, uint8_t *id, int32_t) {
            // An empty queue answers 0xFB with an all-zero ID, so extra ticks find no tag.
            const auto [result, tag] = single.empty() ? std::pair<int32_t, Id>{0xFB, {}} : single.front();
            if (!single.empty())
                single.pop_front();
            std::copy(tag.begin(), tag.end(), id);
            return result;
        };
        fake::on.inventory2_6B = [this](uint8_t *, uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t *list,
                                        int32_t *count, int32_t) {
            // The count is set independently of the bytes copied, so a test can claim more IDs
            // than the buffer holds.
            std::copy(answer.ids.begin(), answer.ids.end(), list);
            *count = answer.count;
            return answer.result;
        };
    }
    QAbstractButton *toggle() { return button("SpeedButton_Query_6B"); }
    // Runs one query cycle directly instead of waiting for the timer.
    void tick() { query().Timer_G2_Timer(); }
    void byCondition(const char *kind, const char *start, const char *condition)
    {
        // The mode radio is set first, then the condition kind, then both inputs.
        c<QRadioButton>("Bycondition_6B")->setChecked(true);
        c<QRadioButton>(kind)->setChecked(true);
        setText("Edit_Query_StartAddress_6B", start);
        setText("Edit_ConditionContent_6B", condition);
    }
    // What inventory2_6B answers: result, count and the bytes of its ID list.
    struct Answer {
        int32_t result = 0xFB;
        int32_t count = 0;
        std::vector<uint8_t> ids;
    } answer;
    void answerIds(int32_t result, std::initializer_list<Id> ids)
    {
        // The count is the number of IDs given; their 8 bytes each are put one after another.
        answer = {result, int32_t(ids.size()), {}};
        for (const Id &id : ids)
            answer.ids.insert(answer.ids.end(), id.begin(), id.end());
    }
    std::deque<std::pair<int32_t, Id>> single; // what the coming Inventory_6B calls answer
};

// Each tick makes one single query. Only results 0 count the ID: kA is seen on ticks 1 and 4 (2
// times), kB only on tick 3, because 0xFB, 0x30 and 0xEE leave the ID buffer unread.
TEST_F(Query6B, SingleTagsAreCountedAndEachResultReported)
{
    toggle()->click();
    ASSERT_TRUE(w.Timer_Test_6B->isActive());
    struct Tick {
        int32_t result;
        Id id;
        QString log;
    };
    const Tick ticks[] = {
        {0, kA, kFound},
        {0xFB, kB, kNoTag}, // no tag: the buffer is not read
        {0, kB, kFound},
        {0, kA, kFound},
        {0x30, kB, logged("Query Tag", "Command Response=0x30(Communication error)")},
        // logged through the command log first, which resets the tag error,
        // then replaced by the 0xee line
        {0xEE, kB, kCommandError},
    };
    for (const Tick &t : ticks) {
        single = {{t.result, t.id}};
        // A preset tag error shows which results reset it: 0 and 0xFB keep 7, any other result
        // leaves -1.
        w.link.TagErrorCode = 7;
        tick();
        EXPECT_EQ(log(), t.log) << t.result;
        EXPECT_EQ(w.link.LastResult, t.result);
        EXPECT_EQ(w.link.TagErrorCode, t.result == 0 || t.result == 0xFB ? 7 : -1) << t.result;
    }
    EXPECT_EQ(rows(),
              QStringList({QStringLiteral("1 ") + kAText + QStringLiteral(" 2"),
                           QStringLiteral("2 ") + kBText + QStringLiteral(" 1")}));
    EXPECT_EQ(idChoices(), QStringList({kAText, kBText}));
    // The first ID found becomes the choice.
    EXPECT_EQ(c<QComboBox>("ComboBox_ID1_6B")->currentIndex(), 0);
    EXPECT_EQ(fake::of("Inventory_6B"), std::vector<std::string>(6, "Inventory_6B(FF,out,3)"));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(Query6B, ConditionInputsBecomeTheCall)
{
    struct Case {
        const char *kind, *start, *condition;
        const char *call;
    };
    // Kinds become 00 to 03; the decimal start becomes a hex byte (5 is 05, 223 is DF, 018 is 12);
    // the mask counts whole bytes of the condition, so "ABC" gives 80 and "7" gives 00.
    const Case cases[] = {
        {"Same_6B", "5", "ABC", "inventory2_6B(FF,00,05,80,[AB C0 00 00 00 00 00 00],out,0,3)"},
        {"Different_6B", "0", "00", "inventory2_6B(FF,01,00,80,[00 00 00 00 00 00 00 00],out,0,3)"},
        {"Greater_6B", "223", "0123456789abcdef", "inventory2_6B(FF,02,DF,FF,[01 23 45 67 89 AB CD EF],out,0,3)"},
        {"Less_6B", "018", "7", "inventory2_6B(FF,03,12,00,[70 00 00 00 00 00 00 00],out,0,3)"},
    };
    for (const Case &k : cases) {
        byCondition(k.kind, k.start, k.condition);
        fake::calls.clear();
        toggle()->click();
        tick();
        EXPECT_EQ(fake::of("inventory2_6B"), std::vector<std::string>{k.call}) << k.kind;
        // Stops the query so the next case starts with no earlier call.
        toggle()->click();
    }
    EXPECT_TRUE(fake::of("Inventory_6B").empty());
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(Query6B, ConditionAnswersAreMergedOnlyWhenValid)
{
    byCondition("Same_6B", "0", "E0");
    toggle()->click();
    struct Tick {
        int32_t result;
        std::initializer_list<Id> ids;
        QStringList rows;
        QString log; // empty: the log line stays as it was
    };
    // Rows read "No. ID Times"; a2 is kA's row after it was seen twice.
    const QString a1 = QStringLiteral("1 ") + kAText + QStringLiteral(" 1");
    const QString a2 = QStringLiteral("1 ") + kAText + QStringLiteral(" 2");
    const QString b1 = QStringLiteral("2 ") + kBText + QStringLiteral(" 1");
    // Result 0 is neither merged nor logged; 0xFB and 0x17 merge their IDs (kA's count goes to 2);
    // 0x30 and 0xEE are only logged.
    const Tick ticks[] = {
        {0, {kA}, {}, {}}, // 0 is not one of the answers that carry IDs: nothing merged or logged
        {0xFB, {kA}, {a1}, logged("Query tag", "Command Response=0xFB(No Tag Operable)")},
        {0x17, {kA, kB}, {a2, b1}, logged("Query tag", "Command Response=0x17(More Data)")},
        {0x30, {kA, kB}, {a2, b1}, logged("Query tag", "Command Response=0x30(Communication error)")},
        {0xEE, {kB}, {a2, b1}, kCommandError},
    };
    for (const Tick &t : ticks) {
        answerIds(t.result, t.ids);
        // A known status line shows whether a tick wrote one.
        w.setStatusText(0, QStringLiteral("12:00:00 before"));
        tick();
        EXPECT_EQ(rows(), t.rows) << t.result;
        EXPECT_EQ(log(), t.log.isEmpty() ? QStringLiteral(" before") : t.log) << t.result;
    }
    EXPECT_EQ(idChoices(), QStringList({kAText, kBText}));
    EXPECT_EQ(fake::of("inventory2_6B").size(), 5u);
}

TEST_F(Query6B, AConditionCountPastTheBufferReadsOnly625Ids)
{
    byCondition("Same_6B", "0", "00");
    answer.result = 0x15;
    // The count asks for far more IDs than kIdListBytes holds; bytes 1 and 2 make each of the 625
    // IDs different, so a re-read one would show as a count of 2.
    answer.count = 1 << 30;
    answer.ids.resize(iso6b::kIdListBytes);
    for (int n = 0; n < 625; ++n) {
        answer.ids[8 * n] = 0xE0;
        answer.ids[8 * n + 1] = uint8_t(n >> 8);
        answer.ids[8 * n + 2] = uint8_t(n);
    }
    toggle()->click();
    tick();
    // Whatever lies past the buffer would be a further row or a second
    // sighting of one.
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 625);
    EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](const QString &row) { return row.endsWith(QLatin1String(" 1")); }));
    // The last ID is n = 624, which is 0x0270: bytes E0 02 70.
    EXPECT_EQ(r.last(), QStringLiteral("625 E002700000000000 1"));
    EXPECT_EQ(idChoices().size(), 625);
}

TEST_F(Query6B, TimesStartAgainAfter99999)
{
    byCondition("Same_6B", "0", "00");
    toggle()->click();
    auto sightings = [this](int n) {
        answer = {0x15, n, {}};
        for (int i = 0; i < n; ++i)
            answer.ids.insert(answer.ids.end(), kA.begin(), kA.end());
        tick();
    };
    // 159 ticks of 625 and one of 624 make 99375 + 624 = 99999 sightings of kA.
    for (int i = 0; i < 159; ++i)
        sightings(625);
    sightings(624);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1 ") + kAText + QStringLiteral(" 99999")});
    // The next sighting starts the count again at 1 instead of reaching 100000.
    sightings(1);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1 ") + kAText + QStringLiteral(" 1")});
    sightings(1);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1 ") + kAText + QStringLiteral(" 2")});
}

TEST_F(Query6B, ConditionInputsAreCheckedAtStart)
{
    struct Case {
        const char *start, *condition;
        QString message;
    };
    // An empty start and an empty condition give the same message; only the first refused input is
    // shown.
    const Case cases[] = {
        {"", "00", iso6b::kConditionEmpty},
        {"0", "", iso6b::kConditionEmpty},
        {"1A", "00", iso6b::kQueryAddressNotDecimal},  // decimal field holding hex digits
        {" 5", "00", iso6b::kQueryAddressNotDecimal},  // pasted with a blank
        {"0", "12G4", iso6b::kConditionNotHex},        // pasted past the key filter
        {"224", "00", iso6b::kQueryAddressOutOfRange}, // never sent as 224 & 0xFF
        {"999", "00", iso6b::kQueryAddressOutOfRange},
    };
    // A refused start must leave earlier choices in place, whereas an accepted start empties them.
    c<QComboBox>("ComboBox_ID1_6B")->addItem(kAText); // what an earlier query found
    for (const Case &k : cases) {
        SCOPED_TRACE(k.start);
        byCondition("Same_6B", k.start, k.condition);
        dialogs().clear();
        toggle()->click();
        EXPECT_EQ(dialogs().onlyText(), k.message);
        EXPECT_EQ(dialogs().shown.back().kind, Dialogs::Kind::MessageDlg);
        EXPECT_FALSE(toggle()->isChecked());
        EXPECT_FALSE(w.Timer_Test_6B->isActive());
        EXPECT_EQ(idChoices(), QStringList{kAText});
    }
    // The single query reads none of them.
    c<QRadioButton>("Byone_6B")->setChecked(true);
    dialogs().clear();
    toggle()->click();
    EXPECT_TRUE(w.Timer_Test_6B->isActive());
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_TRUE(fake::calls.empty());
}

TEST_F(Query6B, ATickThatCannotConvertStopsTheQueryWithOneMessage)
{
    // Started singly, switched to the condition mode while running: the
    // start's checks did not see the condition inputs.
    setText("Edit_Query_StartAddress_6B", "1A");
    // Started singly, the bad start address is not checked; switching to condition mode afterwards
    // lets the tick find it.
    toggle()->click();
    c<QRadioButton>("Bycondition_6B")->setChecked(true);
    tick();
    EXPECT_EQ(dialogs().onlyText(), iso6b::kQueryAddressNotDecimal);
    EXPECT_FALSE(w.Timer_Test_6B->isActive());
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_FALSE(query().busy());
    EXPECT_TRUE(fake::calls.empty());
}

TEST_F(Query6B, StopKeepsTheListStartEmptiesIt)
{
    // Stopping keeps the found rows and the chosen ID and logs "Exit query".
    single = {{0, kA}};
    toggle()->click();
    tick();
    toggle()->click();
    EXPECT_FALSE(w.Timer_Test_6B->isActive());
    EXPECT_EQ(log(), logged("Exit query", ": successfully"));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(c<QComboBox>("ComboBox_ID1_6B")->currentText(), kAText);

    // A stopped query reports nothing, even when a cycle runs.
    single = {{0xFB, {}}};
    // A cycle run while stopped writes no status line, even with a no-tag answer queued.
    query().Action_Inventory_6BExecute();
    EXPECT_EQ(log(), logged("Exit query", ": successfully"));

    // Starting again empties the rows, the choices and the chosen text.
    toggle()->click();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(idChoices().isEmpty());
    EXPECT_EQ(c<QComboBox>("ComboBox_ID1_6B")->currentText(), QString());
}

TEST_F(Query6B, ABusyCycleIsNotEntered)
{
    toggle()->click();
    single = {{0, kA}};
    // Replaces the queued answer with one that runs a second tick from inside the call; that tick
    // must not call Inventory_6B again.
    fake::on.Inventory_6B = [this](uint8_t *, uint8_t *, int32_t) {
        tick(); // a tick arriving while the cycle waits
        return 0xFB;
    };
    tick();
    EXPECT_EQ(fake::of("Inventory_6B").size(), 1u);
    EXPECT_FALSE(query().busy());
}

TEST_F(Query6B, IntervalFollowsTheListExactly)
{
    auto *box = c<QComboBox>("ComboBox_IntervalTime_6B");
    // The timer starts at 50 ms before any choice.
    EXPECT_EQ(w.Timer_Test_6B->interval(), 50);
    struct Case {
        const char *typed; // null: the item is picked
        int index;
        int ms;
    };
    // Each picked item sets its own interval. Typed text that names an item (200ms) takes that
    // item's value; typed text that names none (75ms) sets 100 ms.
    const Case cases[] = {
        {nullptr, 1, 100},                                         // 50ms
        {nullptr, 6, 100},                                         // 100ms
        {nullptr, 7, 110},  {nullptr, 26, 300}, {"75ms", 26, 100}, // typed text that is no item
        {"200ms", 26, 200},                                        // typed text that is one
    };
    for (const Case &k : cases) {
        if (k.typed) {
            box->lineEdit()->clear();
            QTest::keyClicks(box->lineEdit(), QString::fromLatin1(k.typed));
            // Typing does not change the current index; the interval comes from the text.
            EXPECT_EQ(box->currentIndex(), k.index); // Qt keeps the old index meanwhile
        } else {
            box->setCurrentIndex(k.index);
            // setCurrentIndex does not emit activated, so the signal is emitted by hand as a
            // user's pick would.
            emit box->activated(k.index);
        }
        EXPECT_EQ(w.Timer_Test_6B->interval(), k.ms) << (k.typed ? k.typed : "") << k.index;
    }
}

// Leaving the page, or closing the link with closenet, must stop the query and a running read or
// write, and uncheck all three buttons.
TEST_F(Query6B, LeavingThePageOrClosingTheLinkStopsTheQueryAndReadWrite)
{
    auto *read = button("SpeedButton_Read_6B");
    auto *write = button("SpeedButton_Write_6B");
    auto *closenet = button("closenet");
    const std::function<void()> leave[] = {
        [this] { w.PageControl1->setCurrentWidget(w.TabSheet2); },
        [closenet] {
            // closenet is enabled directly so the click takes effect.
            closenet->setEnabled(true);
            closenet->click();
        },
    };
    for (const auto &how : leave) {
        for (QAbstractButton *b : {read, write}) {
            w.setActivePage(w.TabSheet_6B);
            w.setStatusText(0, QStringLiteral("12:00:00 before"));
            // Buttons and timers are set directly, as if each had been started, without the
            // start's checks.
            toggle()->setChecked(true);
            w.Timer_Test_6B->start();
            b->setChecked(true);
            w.Timer_6B_ReadWrite->start();
            how();
            EXPECT_FALSE(w.Timer_Test_6B->isActive());
            EXPECT_FALSE(w.Timer_6B_ReadWrite->isActive());
            EXPECT_FALSE(toggle()->isChecked());
            EXPECT_FALSE(read->isChecked());
            EXPECT_FALSE(write->isChecked());
            // Stopped without "Exit query" or an "over" line.
            EXPECT_FALSE(log().contains(QStringLiteral("Exit query")) || log().contains(QStringLiteral("over")));
        }
    }
}

// Uses the real timer: a shown window running the query makes repeated calls, and setting
// CloseRequested then makes the window close from a cycle.
TEST_F(Query6B, TheTimerRunsTheCyclesAndOneClosesTheWindowWhenAsked)
{
    w.show();
    toggle()->click();
    EXPECT_TRUE(QTest::qWaitFor([] { return fake::of("Inventory_6B").size() >= 2; }));
    w.link.CloseRequested = true;
    EXPECT_TRUE(QTest::qWaitFor([this] { return !w.isVisible(); }));
}

} // namespace
