// Lock states, kill and Write EPC against the recording library.
#include "Gen2Fixture.h"

#include "tags/Gen2Lock.h"
#include "tags/Gen2Protect.h"
#include "tags/Gen2Selector.h"

namespace {

using tagcore::kAccessPasswordShort;
using tagcore::kKillPasswordShort;
using tagcore::kWordsMessage;

// Runs Gen2Lock handlers and builds the exact call strings the recording library is expected to
// log.
class Lock : public Gen2Test {
protected:
    void setProtect() { run(&Gen2Lock::Action_SetProtectStateExecute); }
    void kill() { run(&Gen2Lock::Action_DestroyCardExecute); }
    void writeEpc() { run(&Gen2Lock::Action_WriteEPC_G2Execute); }

    // FF and 7 are the reader address and port handle set by the fixture; the access password is
    // all zeros, and the mask defaults to the one an unused selector sends.
    static std::string protectCall(int target, int state, const char *mask = "00,00,00")
    {
        char s[160];
        std::snprintf(s, sizeof s, "SetCardProtect_G2(FF,%s,%02X,%02X,[00 00 00 00],%s,0C,-1,7)", kEpcBytes, target,
                      state, mask);
        return s;
    }
    // Kill takes the password where protect takes target, state and access password, so the mask
    // starts at argument 3 here and at argument 5 there.
    static std::string killCall(const char *password, const char *mask = "00,00,00")
    {
        return std::string("DestroyCard_G2(FF,") + kEpcBytes + "," + password + "," + mask + ",0C,-1,7)";
    }
};

// Target pairs a memory choice with the code expected in the call; the two password targets share
// P_Reserve and are told apart by the second radio.
struct Target {
    const char *radio;
    const char *password; // DestroyCode or AccessCode when radio is P_Reserve
    int code;
};
// State pairs a lock-state radio with its code and, for the permanent states, the confirmation
// asked first.
struct State {
    const char *radio;
    int code;
    const char *question; // null: none asked
};
const Target kTargets[] = {
    {"P_Reserve", "DestroyCode", 0}, {"P_Reserve", "AccessCode", 1}, {"P_EPC", nullptr, 2},
    {"P_TID", nullptr, 3},           {"P_User", nullptr, 4},
};
const State kPasswordStates[] = {
    {"NoProect", 0, nullptr},
    {"Proect", 2, nullptr},
    {"Always", 1, "Set permanently readable and writeable Confirmed?"},
    {"AlwaysNot", 3, "Set never readable and writeable Confirmed?"},
};
const State kBankStates[] = {
    {"NoProect2", 0, nullptr},
    {"Proect2", 2, nullptr},
    {"Always2", 1, "Set permanently writeable Confirmed?"},
    {"AlwaysNot2", 3, "Set never writeable Confirmed?"},
};

// For every target and state: Ok sends exactly one call and logs success; a permanent state asks
// first with Ok and Cancel, and Cancel then sends nothing and logs nothing.
TEST_F(Lock, EveryTargetAndStateWithItsConfirmation)
{
    for (const Target &t : kTargets) {
        const bool password = t.password != nullptr;
        check(t.radio);
        if (password)
            check(t.password);
        // The other group's options stand on a permanent state: they must not count.
        check(password ? "AlwaysNot2" : "AlwaysNot");
        for (const State &s : password ? kPasswordStates : kBankStates) {
            SCOPED_TRACE(std::string(t.radio) + "/" + s.radio);
            check(s.radio);
            // Clears calls, messages and the log so each check sees only this run.
            forget();
            // The scripted Ok is used only when a question is asked; otherwise forget clears it
            // before the next run.
            answer({Dialogs::Ok});
            setProtect();
            EXPECT_EQ(fake::of("SetCardProtect_G2"), std::vector<std::string>{protectCall(t.code, s.code)});
            EXPECT_EQ(log(), QStringLiteral(" \u201CSetProtect\u201D : successfully"));
            if (!s.question) {
                EXPECT_TRUE(dialogs().shown.empty());
                continue;
            }
            ASSERT_EQ(dialogs().shown.size(), 1u);
            const Dialogs::Message &m = dialogs().shown[0];
            EXPECT_EQ(m.text, QString::fromLatin1(s.question));
            EXPECT_EQ(m.caption, QStringLiteral("Information"));
            EXPECT_EQ(m.icon, Dialogs::Icon::Information);
            EXPECT_EQ(m.buttons, Dialogs::Ok | Dialogs::Cancel);

            forget();
            answer({Dialogs::Cancel});
            setProtect();
            EXPECT_TRUE(fake::calls.empty());
            EXPECT_EQ(shownTexts(), texts({QString::fromLatin1(s.question)}));
            EXPECT_EQ(log(), QString());
        }
    }
}

// The confirmation of a permanent state comes before the password check.
TEST_F(Lock, PasswordIsCheckedAfterTheConfirmation)
{
    const QString permanent = QStringLiteral("Set permanently writeable Confirmed?");
    // The access password must be eight hex digits; seven digits, empty, or an embedded space are
    // refused with kAccessPasswordShort, but only after the question, and Cancel stops before the
    // check. The last row, mixed case, is sent.
    struct Case {
        const char *state;
        const char *password;
        int answer;
        std::vector<QString> shown;
        bool sent;
    } cases[] = {
        {"Always2", "1234567", Dialogs::Ok, {permanent, kAccessPasswordShort}, false},
        {"Always2", "1234567", Dialogs::Cancel, {permanent}, false},
        {"Proect2", "1234567", Dialogs::Ok, {kAccessPasswordShort}, false},
        {"NoProect2", "", Dialogs::Ok, {kAccessPasswordShort}, false},
        {"NoProect2", "12 45678", Dialogs::Ok, {kAccessPasswordShort}, false}, // pasted, not hexadecimal
        {"Always2", "a1B2c3D4", Dialogs::Ok, {permanent}, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.state) + " " + k.password);
        check(k.state);
        set("Edit_AccessCode1", k.password);
        forget();
        answer({k.answer});
        setProtect();
        EXPECT_EQ(shownTexts(), k.shown);
        EXPECT_EQ(fake::of("SetCardProtect_G2").size(), k.sent ? 1u : 0u);
    }
    // The last row's password reaches argument 4 uppercased and split into bytes: "a1B2c3D4"
    // becomes [A1 B2 C3 D4].
    EXPECT_EQ(fake::calls.back().args[4], "[A1 B2 C3 D4]");
}

TEST_F(Lock, KillAsksThenChecksTheKillPassword)
{
    // The two spaces are part of the question as the handler writes it.
    const QString question = QStringLiteral("Kill the Tag  Confirmed?");
    struct Case {
        const char *password;
        int answer;
        std::vector<QString> shown;
        std::vector<std::string> calls;
        QString log;
    } cases[] = {
        {"0A0B0C0D",
         Dialogs::Ok,
         {question},
         {killCall("[0A 0B 0C 0D]")},
         QStringLiteral(" \"Kill Tag\"Command Response=0x00(Kill successfully)")},
        {"0A0B0C0D", Dialogs::Cancel, {question}, {}, QString()},
        {"1234567", Dialogs::Ok, {question, kKillPasswordShort}, {}, QString()},
        {"1234567", Dialogs::Cancel, {question}, {}, QString()},
        {"123456ZZ", Dialogs::Ok, {question, kKillPasswordShort}, {}, QString()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.password);
        set("Edit_DestroyCode", k.password);
        forget();
        answer({k.answer});
        kill();
        EXPECT_EQ(shownTexts(), k.shown);
        EXPECT_EQ(fake::of("DestroyCard_G2"), k.calls);
        EXPECT_EQ(log(), k.log);
    }
    // The first message of the last case, the kill question, offers Ok and Cancel.
    EXPECT_EQ(dialogs().shown.front().buttons, Dialogs::Ok | Dialogs::Cancel);
}

// Enter must not make a change for good: each question that cannot be undone
// has Cancel as its default, and says under it which tag and what becomes
// permanent; Cancel sends nothing.
TEST_F(Lock, PermanentChangesDefaultToCancelAndNameTheTag)
{
    // prepare sets the widgets, run invokes the handler, and becomes is the text expected after
    // the tag's EPC in the informative line.
    struct Case {
        const char *what;
        std::function<void()> prepare;
        std::function<void()> run;
        const char *call;
        const char *becomes;
    } cases[] = {
        {"lock a bank for good",
         [&] {
             check("P_User");
             check("Always2");
         },
         [&] { setProtect(); }, "SetCardProtect_G2",
         "the user memory stays writeable for good and can never be locked"},
        {"never writeable",
         [&] {
             check("P_EPC");
             check("AlwaysNot2");
         },
         [&] { setProtect(); }, "SetCardProtect_G2", "the EPC memory can never be written again"},
        {"a password never readable",
         [&] {
             check("P_Reserve");
             check("AccessCode");
             check("AlwaysNot");
         },
         [&] { setProtect(); }, "SetCardProtect_G2", "the access password can never be read or written again"},
        {"kill", [&] { set("Edit_DestroyCode", "0A0B0C0D"); }, [&] { kill(); }, "DestroyCard_G2",
         "killed, it never answers a reader again"},
        {"user block", [&] { c<QComboBox>("ComboBox_BlockNum")->setCurrentIndex(3); },
         [&] { run(&Gen2Protect::Action_LockUserBlock_G2Execute); }, "LockUserBlock_G2",
         "block 3 of the user memory (from word 6) can never be written again"},
    };
    // Every case answers Cancel, so exactly one message is shown and no call of that function is
    // sent.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        k.prepare();
        forget();
        answer({Dialogs::Cancel});
        k.run();
        ASSERT_EQ(dialogs().shown.size(), 1u);
        const Dialogs::Message &m = dialogs().shown[0];
        EXPECT_EQ(m.buttons, Dialogs::Ok | Dialogs::Cancel);
        EXPECT_EQ(m.defaultButton, Dialogs::Cancel);
        EXPECT_EQ(m.informative,
                  QStringLiteral("Tag EPC %1: %2. This cannot be undone.")
                      .arg(QLatin1String(kEpcText), QLatin1String(k.becomes)));
        EXPECT_TRUE(fake::of(k.call).empty());
    }
}

TEST_F(Lock, AFailedKillKeepsTheErrorLine)
{
    // The fake's return code replaces success; the log shows the code with its text.
    fake::on.DestroyCard_G2 = [](auto...) { return 0x09; };
    kill();
    EXPECT_EQ(log(), QStringLiteral(" \u201CKill Tag\u201D Command Response=0x09(Destroy Password Error)"));
}

// The tag selector of lock and kill: an empty mask field does nothing, the
// mask is passed through, a mask above FF or (for a permanent change) one
// that matches any tag is refused before asking, and no chosen tag sends
// nothing.
TEST_F(Lock, MaskAndChosenTag)
{
    // The enumerators double as indexes into Case::mask: Secured 0, Permanent 1, Kill 2.
    enum Op { Secured, Permanent, Kill };
    const QString permanent = QStringLiteral("Set never writeable Confirmed?");
    const QString killQuestion = QStringLiteral("Kill the Tag  Confirmed?");
    auto runOp = [&](Op op) {
        if (op == Kill) {
            kill();
            return;
        }
        check(op == Secured ? "Proect2" : "AlwaysNot2");
        setProtect();
    };
    auto questionOf = [&](Op op) { return op == Kill ? killQuestion : op == Permanent ? permanent : QString(); };
    // Reads the three mask arguments of the last recorded call, at 3..5 for kill and 5..7 for
    // protect, matching killCall and protectCall.
    auto sentMask = [](Op op) -> std::string {
        const auto &calls = fake::calls;
        if (calls.empty())
            return "none";
        const auto &a = calls.back().args;
        const size_t at = op == Kill ? 3 : 5;
        return a[at] + "," + a[at + 1] + "," + a[at + 2];
    };
    // The third mask value sent is 01 when the checkbox is on and 00 when off; an address above FF
    // is refused even with the mask off, and an empty field sends nothing and shows nothing.
    struct Case {
        const char *adr, *len;
        bool enabled;
        bool chosen;
        const char *mask[3]; // what Secured, Permanent, Kill send ("none": no call)
        QString refusal;     // shown instead of the question, for the ops that send nothing
    } cases[] = {
        {"20", "60", true, true, {"20,60,01", "20,60,01", "20,60,01"}, {}},
        {"20", "60", false, true, {"20,60,00", "20,60,00", "20,60,00"}, {}},
        {"00", "00", true, true, {"none", "none", "none"}, tagcore::kMaskMatchesAny},
        {"00", "00", false, true, {"00,00,00", "00,00,00", "00,00,00"}, {}},
        {"100", "08", true, true, {"none", "none", "none"}, tagcore::kMaskOutOfRange},
        {"00", "1FF", false, true, {"none", "none", "none"}, tagcore::kMaskOutOfRange},
        {"00", "", true, true, {"none", "none", "none"}, {}},
        {"", "08", true, true, {"none", "none", "none"}, {}},
        {"00", "08", true, false, {"none", "none", "none"}, {}},
    };
    for (const Case &k : cases) {
        for (Op op : {Secured, Permanent, Kill}) {
            SCOPED_TRACE(std::string(k.adr) + "/" + k.len + (k.enabled ? " on" : " off") + " op " + std::to_string(op));
            mask(k.adr, k.len, k.enabled);
            // Kill reads its tag from ComboBox_EPC3 and protect from ComboBox_EPC1; the list is
            // refilled per case, so an unchosen case leaves it empty.
            auto *list = c<QComboBox>(op == Kill ? "ComboBox_EPC3" : "ComboBox_EPC1");
            list->clear();
            if (k.chosen)
                list->addItem(QString::fromLatin1(kEpcText));
            forget();
            runOp(op);
            const std::string sent = sentMask(op);
            EXPECT_EQ(sent, k.mask[op]);
            // A sent call shows only the op's question, none for Secured; a refused one shows the
            // refusal instead.
            if (sent != "none")
                EXPECT_EQ(shownTexts(), questionOf(op).isEmpty() ? texts({}) : texts({questionOf(op)}));
            else if (!k.refusal.isEmpty())
                EXPECT_EQ(shownTexts(), texts({k.refusal}));
            else
                EXPECT_TRUE(dialogs().shown.empty());
            // With no tag chosen the log holds the op's no-tag text; with a tag but nothing sent
            // it stays empty.
            if (!k.chosen)
                EXPECT_EQ(log(), gen2::noTagText(op == Kill ? "Kill Tag" : "SetProtect"));
            else if (sent == "none")
                EXPECT_EQ(log(), QString());
        }
    }
}

// "zz" cannot be converted: both handlers raise an exception-kind message and neither sends a
// call.
TEST_F(Lock, AMaskThatIsNotHexadecimalIsAConversionError)
{
    mask("zz", "08", true);
    kill();
    setProtect();
    EXPECT_TRUE(fake::calls.empty());
    ASSERT_EQ(dialogs().shown.size(), 2u);
    for (const auto &m : dialogs().shown)
        EXPECT_EQ(m.kind, Dialogs::Kind::Exception);
}

// The EPC must be whole words of four hex digits, at most 15 words; the length argument is its
// byte count in hex: 8 bytes give 08, "abcd" gives 02, 60 digits give 30 bytes, 1E. Lowercase
// input is sent uppercase.
TEST_F(Lock, WriteEpc)
{
    // 15 words, the most the field holds.
    std::string ff;
    // Builds the expected 30 bytes as "FF FF ..." for the 15-word case.
    for (int i = 0; i < 30; ++i)
        ff += i ? " FF" : "FF";
    struct Case {
        QString epc;
        const char *password;
        std::string call; // empty: nothing sent
        QString shown;
    } cases[] = {
        {"1122334455667788", "00000000", "WriteEPC_G2(FF,[00 00 00 00],[11 22 33 44 55 66 77 88],08,-1,7)", {}},
        {"abcd", "CAFEBABE", "WriteEPC_G2(FF,[CA FE BA BE],[AB CD],02,-1,7)", {}},
        {QString(60, QLatin1Char('F')), "00000000", "WriteEPC_G2(FF,[00 00 00 00],[" + ff + "],1E,-1,7)", {}},
        {"", "00000000", "", kWordsMessage},
        {"123456", "00000000", "", kWordsMessage},
        {"12G4", "00000000", "", kWordsMessage},
        {"1234", "1234567", "", kAccessPasswordShort},
        {"123456", "1234567", "", kAccessPasswordShort},
        {"1234", "1234567-", "", kAccessPasswordShort},
    };
    // Rows with both a bad EPC and a bad password show only the password message, so the password
    // is checked first.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.epc.toStdString() + " " + k.password);
        c<QLineEdit>("Edit_WriteEPC")->setText(k.epc);
        set("Edit_AccessCode3", k.password);
        forget();
        writeEpc();
        EXPECT_EQ(fake::of("WriteEPC_G2"), k.call.empty() ? std::vector<std::string>{} : std::vector{k.call});
        if (k.call.empty()) {
            EXPECT_EQ(shownTexts(), texts({k.shown}));
            EXPECT_EQ(log(), QString());
        } else {
            EXPECT_TRUE(dialogs().shown.empty());
            EXPECT_EQ(log(), QStringLiteral(" \"Write EPC\"Command Response=0x00(Write EPC successfully)"));
        }
    }
    EXPECT_EQ(kWordsMessage,
              QStringLiteral("Please input Data in words in hexadecimal form!\r\nFor example: "
                             "1234\u300112345678"));
}

// A tag's error code reaches AddCmdLog's box; no success text follows.
TEST_F(Lock, TagErrorsShowTheErrorBox)
{
    // The tag's error code 0x04 goes through the out-parameter with 0xFC returned;
    // expectTagErrorBox checks the box and the log for each handler.
    auto tagError = [](int32_t *error) {
        *error = 0x04;
        return 0xFC;
    };
    // Each fake keeps its function's full argument list; only the error pointer is used.
    fake::on.SetCardProtect_G2 = [&](auto, auto, auto, auto, auto, auto, auto, auto, auto, int32_t *e, auto) {
        return tagError(e);
    };
    fake::on.DestroyCard_G2 = [&](auto, auto, auto, auto, auto, auto, auto, int32_t *e, auto) { return tagError(e); };
    fake::on.WriteEPC_G2 = [&](auto, auto, auto, auto, int32_t *e, auto) { return tagError(e); };
    expectTagErrorBox<Gen2Lock>({{&Gen2Lock::Action_SetProtectStateExecute, "SetProtect"},
                                 {&Gen2Lock::Action_DestroyCardExecute, "Kill Tag"},
                                 {&Gen2Lock::Action_WriteEPC_G2Execute, "Write EPC"}},
                                "ErrorCode=0x04(Memory Locked and unwritable)");
}

TEST_F(Lock, TheButtonsRunTheirOperations)
{
    const std::pair<const char *, const char *> bound[] = {
        {"Button_SetProtectState", "SetCardProtect_G2"},
        {"Button_DestroyCard", "DestroyCard_G2"},
        {"Button_WriteEPC_G2", "WriteEPC_G2"},
    };
    for (const auto &[button, fn] : bound) {
        SCOPED_TRACE(button);
        forget();
        // Action names follow the button names with Button_ replaced by Action_; the action is
        // enabled so the click reaches its handler.
        w.ActionList1->action(QString::fromLatin1(button).replace(QLatin1String("Button_"), QLatin1String("Action_")))
            ->setEnabled(true);
        c<QAbstractButton>(button)->click();
        // Each click must produce exactly one library call, the bound function.
        EXPECT_EQ(fake::names(), std::vector<std::string>{fn});
    }
}

} // namespace
