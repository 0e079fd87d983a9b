// Read protection, the EAS alarm and its poll, and the user-block lock
// against the recording library.
#include "Gen2Fixture.h"

#include "tags/Gen2Protect.h"
#include "tags/Gen2Selector.h"

namespace {

using tagcore::kAccessPasswordShort;
using Handler = void (Gen2Protect::*)();

// Alarm ticks go through the fixture's run(), the same way the tests invoke the other Gen2Protect
// handlers.
class Protect : public Gen2Test {
protected:
    void tick() { run(&Gen2Protect::Timer_G2_AlarmTimer); }
    QAbstractButton *checkAlarm() { return c<QAbstractButton>("SpeedButton_CheckAlarm_G2"); }
    // The alarm mark counts as shown whenever Label_Alarm is not hidden.
    bool alarmShown() { return !c<QLabel>("Label_Alarm")->isHidden(); }
    void blockItem(int index) { c<QComboBox>("ComboBox_BlockNum")->setCurrentIndex(index); }
    // Sets only the edit text, so a test can leave the selected item at one index while the text
    // says something else.
    void blockTyped(const char *text) { c<QComboBox>("ComboBox_BlockNum")->setEditText(QString::fromLatin1(text)); }
};

// The chosen tag's EPC as the recorded calls print it.
const std::string kEpc = "[E2 00 11 22 33 44 55 66 77 88 AB 01]";
// The confirmation LockUserBlock shows before it sends; it appears among the shown texts of every
// accepted lock.
const QString kLockUserBlockQuestion = QStringLiteral("Lock the user block permanently Confirmed?");

TEST_F(Protect, ReadProtectionSetAndReset)
{
    const QString setLine = QStringLiteral(" \"Set Single Tag Read Protection\"Command Response=0x00"
                                           "Set Single Tag Read Protection successfully");
    struct Case {
        Handler handler;
        std::string call;
        QString log;
    } cases[] = {
        {&Gen2Protect::Action_SetReadProtect_G2Execute,
         "SetReadProtect_G2(FF," + kEpc + ",[12 34 AB CD],00,00,00,0C,-1,7)", setLine},
        {&Gen2Protect::Action_SetMultiReadProtect_G2Execute, "SetMultiReadProtect_G2(FF,[12 34 AB CD],-1,7)", setLine},
        {&Gen2Protect::Action_RemoveReadProtect_G2Execute, "RemoveReadProtect_G2(FF,[12 34 AB CD],-1,7)",
         QStringLiteral(" \"Reset Single Tag Read Protection\"Command Response=0x00"
                        "(Reset Single Tag Read Protection successfully)")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.call);
        // Seven digits, an empty field and an eight-character field with a non-hex G all get the
        // same refusal, and nothing is sent.
        for (const char *refused : {"1234ABC", "", "1234ABCG"}) {
            set("Edit_AccessCode4", refused);
            forget();
            run(k.handler);
            EXPECT_TRUE(fake::calls.empty());
            EXPECT_EQ(shownTexts(), texts({kAccessPasswordShort}));
        }
        set("Edit_AccessCode4", "1234abcd");
        forget();
        run(k.handler);
        // "1234abcd" goes out as [12 34 AB CD] in exactly one call.
        EXPECT_EQ(fake::names().size(), 1u);
        EXPECT_EQ(fake::calls.back().str(), k.call);
        EXPECT_TRUE(dialogs().shown.empty());
        EXPECT_EQ(log(), k.log);
    }
}

// States 0 and 1 give the response line naming that state, state 2 gives the generic success line,
// and FB the no-tag line.
TEST_F(Protect, DetectionStates)
{
    struct Case {
        int32_t result;
        uint8_t state;
        QString log;
    } cases[] = {
        {0, 0,
         QStringLiteral(" \"Detect Single Tag Read Protection\"Command Response=0x00(Single Tag is unprotected)")},
        {0, 1, QStringLiteral(" \"Detect Single Tag Read Protection\"Command Response=0x01(Single Tag is protected)")},
        {0, 2, QStringLiteral(" \u201CDetect Single Tag Read Protection\u201D : successfully")},
        {0xFB, 1,
         QStringLiteral(" \u201CDetect Single Tag Read Protection\u201D Command Response=0xFB(No Tag Operable)")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.state);
        // Result and state come from the current case; the error slot is set to 04 to show it is
        // never reported.
        fake::on.CheckReadProtected_G2 = [&](uint8_t *, uint8_t *state, int32_t *error, int32_t) {
            *state = k.state;
            *error = 0x04; // the detection shows no tag error code
            return k.result;
        };
        forget();
        run(&Gen2Protect::Action_CheckReadProtected_G2Execute);
        EXPECT_EQ(fake::of("CheckReadProtected_G2"), std::vector<std::string>{"CheckReadProtected_G2(FF,out,-1,7)"});
        EXPECT_EQ(log(), k.log);
        EXPECT_TRUE(dialogs().shown.empty());
        // The stored tag error stays -1, since the detection ignores the error slot.
        EXPECT_EQ(w.link.TagErrorCode, -1);
    }
}

TEST_F(Protect, EasSetAndClear)
{
    struct Case {
        const char *radio;
        const char *flag;
        QString log;
    } cases[] = {
        {"Alarm_G2", "01", QStringLiteral(" \"Alarm Setting\"Command Response=0x00(Set EAS Alarm successfully)")},
        {"NoAlarm_G2", "00", QStringLiteral(" \"Alarm Setting\"Command Response=0x00(Clear EAS Alarm successfully)")},
    };
    // The Alarm_G2 radio sends flag 01, NoAlarm_G2 sends 00, and each has its own success line.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.radio);
        check(k.radio);
        forget();
        run(&Gen2Protect::Action_SetEASAlarm_G2Execute);
        EXPECT_EQ(fake::of("SetEASAlarm_G2"),
                  std::vector<std::string>{"SetEASAlarm_G2(FF," + kEpc + ",[00 00 00 00],00,00,00," + k.flag
                                           + ",0C,-1,7)"});
        EXPECT_EQ(log(), k.log);
    }
    set("Edit_AccessCode5", "0000000");
    forget();
    run(&Gen2Protect::Action_SetEASAlarm_G2Execute);
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(shownTexts(), texts({kAccessPasswordShort}));
}

TEST_F(Protect, UserBlockWordAddress)
{
    struct Case {
        std::function<void()> choose;
        // The word address sent is the chosen block's first word: item 3 gives 06, item 0 gives 00
        // and item 6 gives 0C.
        const char *word; // null: refused
    } cases[] = {
        {[&] { blockItem(3); }, "06"},
        {[&] { blockItem(0); }, "00"},
        {[&] { blockItem(6); }, "0C"},
        {[&] { blockTyped("8and9"); }, "08"}, // typed exactly as an item
        {[&] {
             // Text that is not exactly an item ("6", a trailing space, or empty) is refused even
             // though item 3 was selected first.
             blockItem(3);
             blockTyped("6");
         },
         nullptr},
        {[&] {
             blockItem(3);
             blockTyped("6and7 ");
         },
         nullptr},
        {[&] {
             blockItem(3);
             blockTyped("");
         },
         nullptr},
    };
    // Indexed so that the trace names the failing case.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        cases[i].choose();
        forget();
        run(&Gen2Protect::Action_LockUserBlock_G2Execute);
        if (!cases[i].word) {
            EXPECT_TRUE(fake::calls.empty());
            EXPECT_EQ(shownTexts(), texts({tagcore::kBlockNotListed}));
            continue;
        }
        EXPECT_EQ(fake::of("LockUserBlock_G2"),
                  std::vector<std::string>{"LockUserBlock_G2(FF," + kEpc + ",[00 00 00 00],00,00,00," + cases[i].word
                                           + ",0C,-1,7)"});
        EXPECT_EQ(log(), QStringLiteral(" \"Lock User Block\"Command Response=0x00(Lock successfully)"));
        EXPECT_EQ(shownTexts(), texts({kLockUserBlockQuestion}));
    }
    // A listed block is restored so that only the short password can be the cause of the refusal.
    blockItem(3);
    set("Edit_AccessCode6", "1234567");
    forget();
    run(&Gen2Protect::Action_LockUserBlock_G2Execute);
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(shownTexts(), texts({kAccessPasswordShort}));
}

// The tag selector of the three operations that name a tag; each refuses a
// mask that matches any tag.
TEST_F(Protect, MaskAndChosenTag)
{
    struct Op {
        Handler handler;
        const char *list;
        const char *command;
        // The mask address is argument 3, followed by the mask length and the mask flag, which is
        // how the three are joined into `sent`.
        size_t maskArg; // where the mask address stands among the arguments
    } ops[] = {
        {&Gen2Protect::Action_SetReadProtect_G2Execute, "ComboBox_EPC4", "Set Single Tag Read Protection", 3},
        {&Gen2Protect::Action_SetEASAlarm_G2Execute, "ComboBox_EPC5", "Alarm Setting", 3},
        {&Gen2Protect::Action_LockUserBlock_G2Execute, "ComboBox_EPC6", "Lock User Block", 3},
    };
    struct Case {
        const char *adr, *len;
        bool enabled, chosen;
        const char *sent[3]; // mask each op sends, "none": no call
        QString refusal;
    } cases[] = {
        {"1F", "40", true, true, {"1F,40,01", "1F,40,01", "1F,40,01"}, {}},
        {"00", "00", true, true, {"none", "none", "none"}, tagcore::kMaskMatchesAny},
        {"1F", "00", true, true, {"none", "none", "none"}, tagcore::kMaskMatchesAny},
        {"00", "00", false, true, {"00,00,00", "00,00,00", "00,00,00"}, {}},
        {"FF1", "08", true, true, {"none", "none", "none"}, tagcore::kMaskOutOfRange},
        {"00", "", false, true, {"none", "none", "none"}, {}},
        {"00", "08", true, false, {"none", "none", "none"}, {}},
    };
    for (const Case &k : cases) {
        for (size_t o = 0; o < std::size(ops); ++o) {
            const Op &op = ops[o];
            SCOPED_TRACE(std::string(op.command) + " " + k.adr + "/" + k.len);
            // Mask fields and the operation's own tag list are set afresh for every operation and
            // case.
            mask(k.adr, k.len, k.enabled);
            auto *list = c<QComboBox>(op.list);
            list->clear();
            if (k.chosen)
                list->addItem(QString::fromLatin1(kEpcText));
            forget();
            run(op.handler);
            // Stays "none" when the handler recorded no call.
            std::string sent = "none";
            if (!fake::calls.empty()) {
                const auto &a = fake::calls.back().args;
                sent = a[op.maskArg] + "," + a[op.maskArg + 1] + "," + a[op.maskArg + 2];
            }
            EXPECT_EQ(sent, k.sent[o]);
            // Refusals show one message; an accepted lock shows its question first; every other
            // outcome shows no dialog.
            if (sent == "none" && !k.refusal.isEmpty())
                EXPECT_EQ(shownTexts(), texts({k.refusal}));
            else if (sent != "none" && op.handler == &Gen2Protect::Action_LockUserBlock_G2Execute)
                EXPECT_EQ(shownTexts(), texts({kLockUserBlockQuestion})); // asked before it is sent
            else
                EXPECT_TRUE(dialogs().shown.empty());
            // With no tag chosen, the log carries gen2::noTagText for that operation's command.
            if (!k.chosen)
                EXPECT_EQ(log(), gen2::noTagText(QString::fromLatin1(op.command)));
        }
    }
}

TEST_F(Protect, TagErrorsShowTheErrorBox)
{
    // Each fake below fails with response FC and tag error 0B; only the error argument is named.
    auto tagError = [](int32_t *error) {
        *error = 0x0B;
        return 0xFC;
    };
    fake::on.SetReadProtect_G2 = [&](auto, auto, auto, auto, auto, auto, auto, int32_t *e, auto) {
        return tagError(e);
    };
    fake::on.SetMultiReadProtect_G2 = [&](auto, auto, int32_t *e, auto) { return tagError(e); };
    fake::on.RemoveReadProtect_G2 = [&](auto, auto, int32_t *e, auto) { return tagError(e); };
    fake::on.SetEASAlarm_G2 = [&](auto, auto, auto, auto, auto, auto, auto, auto, int32_t *e, auto) {
        return tagError(e);
    };
    fake::on.LockUserBlock_G2 = [&](auto, auto, auto, auto, auto, auto, auto, auto, int32_t *e, auto) {
        return tagError(e);
    };
    const char *const set = "Set Single Tag Read Protection";
    // Each handler must show the error box with its own command name and this error-code line.
    expectTagErrorBox<Gen2Protect>({{&Gen2Protect::Action_SetReadProtect_G2Execute, set},
                                    {&Gen2Protect::Action_SetMultiReadProtect_G2Execute, set},
                                    {&Gen2Protect::Action_RemoveReadProtect_G2Execute,
                                     "Reset Single Tag Read Protection"},
                                    {&Gen2Protect::Action_SetEASAlarm_G2Execute, "Alarm Setting"},
                                    {&Gen2Protect::Action_LockUserBlock_G2Execute, "Lock User Block"}},
                                   "ErrorCode=0x0B(No Power,memory write operation cannot be executed)");
}

TEST_F(Protect, AlarmPollShowsTheMarkWhileTheLatestPollSawAnAlarm)
{
    // One result per poll: 0 means an alarm; FB and FE mean none.
    std::vector<int32_t> results = {0, 0xFB, 0, 0, 0xFE};
    size_t polls = 0;
    fake::on.CheckEASAlarm_G2 = [&](uint8_t *, int32_t *error, int32_t) {
        *error = 0x04; // the poll shows no tag error code
        return results[polls++];
    };
    // Starting the poll arms a 200 ms timer but does not poll right away.
    checkAlarm()->click();
    EXPECT_TRUE(checkAlarm()->isChecked());
    EXPECT_TRUE(w.Timer_G2_Alarm->isActive());
    EXPECT_EQ(w.Timer_G2_Alarm->interval(), 200);
    EXPECT_TRUE(fake::calls.empty());

    const QString alarm = QStringLiteral(" \"Check EAS Alarm\"Command Response=0x00(EAS alarm detected)");
    const QString none = QStringLiteral(" \u201CCheck EAS Alarm\u201D Command Response=0xFB(No Tag Operable)");
    const QString illegal = QStringLiteral(" \u201CCheck EAS Alarm\u201D Command Response=0xFE(Illegal command)");
    const std::pair<bool, QString> expected[] = {
        {true, alarm}, {false, none}, {true, alarm}, {true, alarm}, {false, illegal}};
    // The mark follows only the latest poll: alarm, none, alarm, alarm, then none again after FE.
    for (const auto &[shown, line] : expected) {
        SCOPED_TRACE(polls);
        tick();
        EXPECT_EQ(alarmShown(), shown);
        EXPECT_EQ(log(), line);
    }
    EXPECT_EQ(fake::of("CheckEASAlarm_G2").front(), "CheckEASAlarm_G2(FF,-1,7)");
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_TRUE(w.Timer_G2_Alarm->isActive());

    // A sixth result of 0 puts the mark up before the poll is stopped.
    results.push_back(0);
    tick();
    ASSERT_TRUE(alarmShown());
    // Stopping the poll hides the mark and logs "over".
    checkAlarm()->click();
    EXPECT_FALSE(w.Timer_G2_Alarm->isActive());
    EXPECT_FALSE(alarmShown());
    EXPECT_EQ(log(), QStringLiteral(" \"Check EAS Alarm\"over"));
    // That last tick does not poll, so the poll count stays at the six results.
    tick(); // a tick left in the queue after the button went up
    EXPECT_EQ(polls, results.size());
}

TEST_F(Protect, AlarmPollEdges)
{
    checkAlarm()->click();
    // The button goes up while the reader answers an alarm.
    fake::on.CheckEASAlarm_G2 = [&](uint8_t *, int32_t *, int32_t) {
        // The toggle goes up during the poll; even though the reader reports an alarm, the mark
        // stays hidden and the log says "over".
        checkAlarm()->setChecked(false);
        return 0;
    };
    tick();
    EXPECT_FALSE(alarmShown());
    EXPECT_EQ(log(), QStringLiteral(" \"Check EAS Alarm\"over"));

    // A tick that comes while a poll runs does nothing.
    checkAlarm()->setChecked(true);
    int polls = 0;
    fake::on.CheckEASAlarm_G2 = [&](uint8_t *, int32_t *, int32_t) {
        // The nested tick comes while the first poll runs and adds no poll; the next ordinary tick
        // makes it 2.
        if (++polls == 1)
            tick();
        return 0xFB;
    };
    tick();
    EXPECT_EQ(polls, 1);
    tick();
    EXPECT_EQ(polls, 2);

    // Each poll ends by closing the window when asked to.
    w.show();
    // With a close requested, the tick's poll ends by hiding the shown window.
    w.link.CloseRequested = true;
    tick();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Protect, TheButtonsRunTheirOperations)
{
    const std::pair<const char *, const char *> bound[] = {
        {"SetReadProtect_G2", "SetReadProtect_G2"},
        {"SetMultiReadProtect_G2", "SetMultiReadProtect_G2"},
        {"RemoveReadProtect_G2", "RemoveReadProtect_G2"},
        {"CheckReadProtected_G2", "CheckReadProtected_G2"},
        {"SetEASAlarm_G2", "SetEASAlarm_G2"},
        {"LockUserBlock_G2", "LockUserBlock_G2"},
    };
    for (const auto &[name, fn] : bound) {
        SCOPED_TRACE(name);
        forget();
        // Each action is enabled first, then its button's click must record exactly the one
        // matching library call.
        w.action(qPrintable(QStringLiteral("Action_%1").arg(QLatin1String(name))))->setEnabled(true);
        c<QAbstractButton>(qPrintable(QStringLiteral("Button_%1").arg(QLatin1String(name))))->click();
        EXPECT_EQ(fake::names(), std::vector<std::string>{fn});
    }
    // The unlinked action runs the same start and stop as the toggle.
    checkAlarm()->setChecked(true);
    // The action returns true and, with the toggle checked, starts the alarm timer.
    EXPECT_TRUE(w.action("Action_CheckEASAlarm_G2")->execute());
    EXPECT_TRUE(w.Timer_G2_Alarm->isActive());
}

} // namespace
