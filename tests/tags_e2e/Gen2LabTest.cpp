// The "EPCC1-G2 Test" page against the simulated reader: query, memory,
// lock states, kill, Write EPC, read protection, EAS and user-block lock.
#include "TagLab.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>

namespace {

// The three tag IDs differ only in their last byte. Expected lists therefore read kEpc0, kEpc1,
// kEpc2 in ascending order.
const QString kEpc0 = QStringLiteral("E20034120102030405060701");
const QString kEpc1 = QStringLiteral("E20034120102030405060702"); // access 12345678, kill 11223344
const QString kEpc2 = QStringLiteral("E20034120102030405060703"); // access CAFEF00D

// This is the exact last log line of a successful Write. It uses straight quotes, where other
// messages use curly ones, and comparisons include the quote characters.
const QString kWriteDone = QStringLiteral(" \"Write\"Command Response=0x00(completely write Data successfully)");
// The two lines are joined by "\r\n". The same text is expected both in the log and in the error
// box.
const QString kWriteLocked = QStringLiteral(" \u201CWrite\u201D Command Response=0xFC(Tag Return ErrorCode)\r\n"
                                            "ErrorCode=0x04(Memory Locked and unwritable)");

// Columns of ListView_EPC.
enum { ColNo, ColId, ColLength, ColTimes };

// Adds helpers for the Gen2 page on top of TagLab's clicks, edits, log, dialogs and
// simulator-state access.
class Gen2Lab : public TagLab {
protected:
    // The map is keyed by the ID column with the Times column as value. std::map iterates in
    // ascending ID order, so begin() is the smallest ID.
    std::map<QString, int> epcRows() { return rows("ListView_EPC", ColId, ColTimes); }
    // The query, run until `n` tags have each been seen `times` times.
    std::map<QString, int> query(size_t n, int times = 2)
    {
        // Returns the same ID-to-times map as epcRows, once the condition holds.
        return queryUntil("SpeedButton_Query", "ListView_EPC", ColId, ColTimes, n, times);
    }
    // Starts a Read and returns the line that appears in Memo_DataShow. The " \"Read\" over" text
    // is passed along to readLine.
    QString readOnce() { return readLine("SpeedButton_Read_G2", "Memo_DataShow", QStringLiteral(" \"Read\" over")); }
    // "Write" of `data` at `wordPtr` of `bank` to the tag chosen in
    // ComboBox_EPC2; true when the tool says it was written.
    bool write(const char *bank, const char *wordPtr, const char *data, const char *password)
    {
        // The bank radio button is clicked before the edits are filled, so the bank is chosen
        // first.
        click(bank);
        set("Edit_WordPtr", QString::fromLatin1(wordPtr));
        set("Edit_WriteData", QString::fromLatin1(data));
        set("Edit_AccessCode2", QString::fromLatin1(password));
        // Earlier boxes are cleared so that callers see only those raised by this write.
        dialogs().clear();
        click("Button_DataWrite");
        // Success is judged by the last log line alone. Any other line, including kWriteLocked,
        // gives false.
        return log() == kWriteDone;
    }
    // A write the tag refuses as locked: the tool's box and log line say so.
    void expectLockedWrite(const char *bank, const char *wordPtr, const char *password)
    {
        // The data "1234" is a single word, so only the word at wordPtr is tried.
        EXPECT_FALSE(write(bank, wordPtr, "1234", password));
        EXPECT_EQ(log(), kWriteLocked);
        // Exactly one box is expected, and it carries the same text as the log.
        ASSERT_EQ(dialogs().shown.size(), 1u);
        EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Error Information"));
        EXPECT_EQ(dialogs().shown[0].text, kWriteLocked);
    }
    // Reads one key of the Gen2 tag at index in the simulator, as a string.
    std::string gen2(int index, const std::string &key) { return tagState("gen2", index, key); }
};

// Runs one session in order: a query, then reads and writes of the EPC and user banks, then a
// PC-mode EPC rewrite that is listed by the next query.
TEST_F(Gen2Lab, QueryListsTheFieldThenMemoryIsReadWrittenAndErased)
{
    // Every inventory sees the three tags in the field, the fourth is out.
    click("SpeedButton_Query");
    // The first inventory may not list all three tags at once, so the test waits for at least
    // three rows.
    ASSERT_TRUE(waitFor([&] { return epcRows().size() >= 3; }));
    // These are the times of the row with the smallest ID. Waiting for two more proves that the
    // query keeps repeating inventories.
    const int early = epcRows().begin()->second;
    ASSERT_TRUE(waitFor([&] { return epcRows().begin()->second >= early + 2; }));
    EXPECT_EQ(log(), QStringLiteral(" \u201CQuery Tag\u201D Command Response=0x01(Return before Inventory finished)"));
    // A second click on the toggle ends the query.
    click("SpeedButton_Query");
    EXPECT_EQ(log(), QStringLiteral(" \u201CExit Query\u201D : successfully"));
    const auto listed = epcRows();
    EXPECT_EQ(ids(listed), (std::vector<QString>{kEpc0, kEpc1, kEpc2}));
    for (const auto &[id, times] : listed)
        EXPECT_EQ(times, listed.begin()->second) << id.toStdString(); // stopped between two inventories
    const auto shown = testing_support::tagRows(c<QWidget>("ListView_EPC"));
    for (size_t i = 0; i < shown.size(); ++i) {
        // The No. column is 1-based: row 0 shows "1".
        EXPECT_EQ(shown[i][ColNo], QString::number(i + 1));
        // The EPCs are 24 hex digits, which is 12 bytes, shown as hex "0C".
        EXPECT_EQ(shown[i][ColLength], QStringLiteral("0C"));
    }
    for (int n = 1; n <= 6; ++n) {
        // The temporary from qPrintable lives until the end of the full expression, which covers
        // the lookup.
        auto *box = c<QComboBox>(qPrintable(QStringLiteral("ComboBox_EPC%1").arg(n)));
        ASSERT_EQ(box->count(), 3) << n;
        EXPECT_EQ(box->itemText(0), kEpc0) << n;
        EXPECT_EQ(box->itemText(2), kEpc2) << n;
        EXPECT_EQ(box->currentIndex(), 0) << n;
    }

    // The EPC bank from word 2 holds the EPC.
    pick("ComboBox_EPC2", kEpc0);
    // Six words from word 2 make 24 hex digits, which is exactly the length of kEpc0.
    click("C_EPC");
    set("Edit_WordPtr", QStringLiteral("02"));
    set("Edit_Len", QStringLiteral("6"));
    EXPECT_EQ(readOnce(), kEpc0);

    // Write, then read back, the user bank.
    ASSERT_TRUE(write("C_User", "00", "1122334455667788", "00000000")) << log().toStdString();
    // The first 24 hex digits are words 0-5. The four words just written are followed by words 4-5
    // as the simulator held them.
    EXPECT_EQ(gen2(0, "user").substr(0, 24), "112233445566778818191A1B");
    set("Edit_Len", QStringLiteral("4"));
    // Four words read back make 16 hex digits, which is exactly the data written.
    EXPECT_EQ(readOnce(), QStringLiteral("1122334455667788"));

    // Block write of words 4 and 5, block erase of words 0 and 1.
    set("Edit_WordPtr", QStringLiteral("04"));
    set("Edit_WriteData", QStringLiteral("AABBCCDD"));
    // This writes AABBCCDD, two words, at word 4 of the user bank, since C_User is still chosen.
    click("Button_writeblock");
    EXPECT_EQ(log(),
              QStringLiteral(" \u201CWriteBlock\u201DCommand Response=0x00(completely write Block successfully)"));
    set("Edit_WordPtr", QStringLiteral("00"));
    set("Edit_Len", QStringLiteral("2"));
    // This erases words 0-1 (length 2) of the user bank to zero.
    click("Button_BlockErase");
    EXPECT_EQ(log(), QStringLiteral(" \"Block Erase\"Command Response=0x00(Block Erase successfully)"));
    // Words 0-1 are now zero, words 2-3 hold 55667788 from the first write, and words 4-5 hold the
    // block write.
    EXPECT_EQ(gen2(0, "user").substr(0, 24), "0000000055667788AABBCCDD");
    set("Edit_Len", QStringLiteral("6"));
    EXPECT_EQ(readOnce(), QStringLiteral("0000000055667788AABBCCDD"));
    // The message is shown only on failure; .at(0) then finds a box.
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().shown.at(0).text.toStdString();

    // PC mode: a shorter EPC and the PC word that says its length, written
    // together; the next query lists it in place of the old one.
    const QString newEpc = QStringLiteral("300833B2DDD90140");
    click("C_EPC");
    click("CheckBox2");
    // Edit_WordPtr was set to "00" above, yet after these two clicks it must read "02".
    EXPECT_EQ(c<QLineEdit>("Edit_WordPtr")->text(), QStringLiteral("02"));
    set("Edit_WriteData", newEpc);
    // The top five bits of the Gen2 PC word give the EPC length in words. 16 hex digits are 4
    // words, binary 00100, which gives 0x2000.
    EXPECT_EQ(c<QLineEdit>("Edit_PC")->text(), QStringLiteral("2000"));
    click("Button_DataWrite");
    EXPECT_EQ(log(), kWriteDone);
    EXPECT_EQ(gen2(0, "epc"), newEpc.toStdString());
    // Hex digits 4-7 of the EPC bank are word 1, which holds the PC.
    EXPECT_EQ(gen2(0, "epcbank").substr(4, 4), "2000");
    // The new EPC begins with "3", so it sorts before both E2 IDs.
    EXPECT_EQ(ids(query(3)), (std::vector<QString>{newEpc, kEpc1, kEpc2}));
    // 16 hex digits are 8 bytes, shown as "08".
    EXPECT_EQ(testing_support::tagRows(c<QWidget>("ListView_EPC"))[0][ColLength], QStringLiteral("08"));
}

TEST_F(Gen2Lab, TidQueryListsTheTidsAndNoEpcChoices)
{
    // In TID mode the query lists TIDs read from word 00 for 06 words.
    click("CheckBox_TID");
    set("Edit4", QStringLiteral("00"));
    set("Edit5", QStringLiteral("06"));
    // Each listed ID is a tag's whole TID (6 words) as the simulator holds it.
    std::vector<QString> tids;
    for (int i = 0; i < 3; ++i)
        tids.push_back(QString::fromStdString(gen2(i, "tid")));
    // The IDs returned come in the map's ascending key order, so the expected TIDs are sorted to
    // match.
    std::sort(tids.begin(), tids.end());
    EXPECT_EQ(ids(query(3)), tids);
    // Six TID words are 12 bytes, shown as "0C".
    EXPECT_EQ(testing_support::tagRows(c<QWidget>("ListView_EPC"))[0][ColLength], QStringLiteral("0C"));
    // A TID query fills none of the EPC boxes.
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(c<QComboBox>(qPrintable(QStringLiteral("ComboBox_EPC%1").arg(n)))->count(), 0) << n;
}

// One lock of tag #1 (access password 12345678) and the write that shows
// what it did, in the order the steps run.
struct LockStep {
    std::vector<const char *> choose; // radio buttons, clicked in order
    const char *question;             // the confirmation asked first, or none
    bool taken;                       // false: the tag refuses the change
    const char *locks;                // the tag's lock states afterwards
    // These are the bank radio button, word pointer and password of the follow-up write.
    const char *bank, *wordPtr, *password;
    bool writes; // whether that write then goes through
};

// Applies each lock of LockStep to tag #1 in turn. Each later step starts from the locks that the
// earlier steps left.
TEST_F(Gen2Lab, EachLockStateGovernsLaterWrites)
{
    // The expected locks string is compared whole. For example, the first step turns the starting
    // "00030" into "00032".
    const LockStep steps[] = {
        {{"P_User", "Proect2"}, nullptr, true, "00032", "C_User", "00", "00000000", false},
        {{"P_User", "Proect2"}, nullptr, true, "00032", "C_User", "00", "12345678", true},
        {{"P_User", "NoProect2"}, nullptr, true, "00030", "C_User", "00", "00000000", true},
        {{"P_User", "Always2"},
         "Set permanently writeable Confirmed?",
         true,
         "00031",
         "C_User",
         "00",
         "00000000",
         true},
        {{"P_User", "Proect2"}, nullptr, false, "00031", "C_User", "00", "00000000", true},
        {{"P_EPC", "AlwaysNot2"}, "Set never writeable Confirmed?", true, "00331", "C_EPC", "02", "12345678", false},
        {{"P_Reserve", "AccessCode", "Proect"}, nullptr, true, "02331", "C_Reserve", "02", "00000000", false},
        // Words 2-3 keep the access password: "1234" rewrites what is there.
        {{"P_Reserve", "AccessCode", "Always"},
         "Set permanently readable and writeable Confirmed?",
         true,
         "01331",
         "C_Reserve",
         "02",
         "00000000",
         true},
        {{"P_Reserve", "DestroyCode", "AlwaysNot"},
         "Set never readable and writeable Confirmed?",
         true,
         "31331",
         "C_Reserve",
         "00",
         "12345678",
         false},
    };
    // The query fills the EPC boxes so that tag #1 can be picked in them.
    query(3);
    pick("ComboBox_EPC1", kEpc1);
    pick("ComboBox_EPC2", kEpc1);
    set("Edit_AccessCode1", QStringLiteral("12345678"));
    // The starting locks must be known, or the expected strings in steps would not follow.
    ASSERT_EQ(gen2(1, "locks"), "00030");
    for (const LockStep &s : steps) {
        // The trace names the last radio button and the follow-up write, which together tell steps
        // apart.
        SCOPED_TRACE(std::string(s.choose.back()) + " then " + s.bank + " " + s.wordPtr + " " + s.password);
        for (const char *radio : s.choose)
            click(radio);
        const std::string before = gen2(1, "locks");
        // Only steps with a confirmation are first tried with Cancel.
        if (s.question) {
            // Cancel sends nothing.
            const QString logBefore = log();
            dialogs().clear();
            // The next box is answered with Cancel, so the click must leave both the tag and the
            // log unchanged.
            dialogs().answers = {Dialogs::Cancel};
            click("Button_SetProtectState");
            // onlyText takes the text of the one box that was shown.
            EXPECT_EQ(dialogs().onlyText(), QString::fromLatin1(s.question));
            EXPECT_EQ(gen2(1, "locks"), before);
            EXPECT_EQ(log(), logBefore);
        }
        dialogs().clear();
        click("Button_SetProtectState");
        // A refused change logs the same locked error that a refused write does.
        if (s.taken)
            EXPECT_EQ(log(), QStringLiteral(" \u201CSetProtect\u201D : successfully"));
        else
            EXPECT_EQ(log(),
                      QStringLiteral(" \u201CSetProtect\u201D Command Response=0xFC(Tag Return ErrorCode)\r\n"
                                     "ErrorCode=0x04(Memory Locked and unwritable)"));
        // One box is expected for the confirmation if there is one, plus one error box when the
        // tag refuses. A refused step with no question expects 1.
        EXPECT_EQ(dialogs().shown.size(), size_t(s.question ? 1 : 0) + (s.taken ? 0 : 1));
        EXPECT_EQ(gen2(1, "locks"), s.locks);

        if (s.writes)
            EXPECT_TRUE(write(s.bank, s.wordPtr, "1234", s.password)) << log().toStdString();
        else
            expectLockedWrite(s.bank, s.wordPtr, s.password);
    }
    // Words 0-1 hold the kill password and words 2-3 the access password. The step that writes
    // "1234" at word 02 writes back the word already there, so nothing changes.
    EXPECT_EQ(gen2(1, "reserved"), "1122334412345678"); // neither password changed
    // EPC writes were refused or never tried, so the EPC is still kEpc1.
    EXPECT_EQ(gen2(1, "epc"), kEpc1.toStdString());
}

// Tries a kill with a wrong password and then with the right one, then writes an EPC with no tag
// chosen while only one live tag is left in the field.
TEST_F(Gen2Lab, KillNeedsTheRightPasswordAndWriteEpcReachesTheTagInTheField)
{
    query(3);
    pick("ComboBox_EPC3", kEpc1);
    set("Edit_DestroyCode", QStringLiteral("00000001"));
    click("Button_DestroyCard");
    // The confirmation is asked before the password is checked by the tag.
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Kill the Tag  Confirmed?"));
    EXPECT_EQ(log(), QStringLiteral(" \u201CKill Tag\u201D Command Response=0x09(Destroy Password Error)"));
    EXPECT_EQ(gen2(1, "killed"), "0");

    set("Edit_DestroyCode", QStringLiteral("11223344"));
    dialogs().clear();
    // Cancel leaves the tag alive, as the next check shows.
    dialogs().answers = {Dialogs::Cancel};
    click("Button_DestroyCard");
    EXPECT_EQ(gen2(1, "killed"), "0");
    dialogs().clear();
    click("Button_DestroyCard");
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Kill the Tag  Confirmed?"));
    EXPECT_EQ(log(), QStringLiteral(" \"Kill Tag\"Command Response=0x00(Kill successfully)"));
    EXPECT_EQ(gen2(1, "killed"), "1");
    // The killed tag no longer answers a query, so only two remain.
    EXPECT_EQ(ids(query(2)), (std::vector<QString>{kEpc0, kEpc2}));

    // Write EPC names no tag: with #0 gone it reaches #2, the one left.
    move("gen2", 0, "out");
    // Boxes are cleared so that the final check sees none raised by Write EPC.
    dialogs().clear();
    const QString newEpc = QStringLiteral("1111222233334444");
    set("Edit_WriteEPC", newEpc);
    click("Button_WriteEPC_G2");
    EXPECT_EQ(log(), QStringLiteral(" \"Write EPC\"Command Response=0x00(Write EPC successfully)"));
    EXPECT_EQ(gen2(2, "epc"), newEpc.toStdString());
    // Tag #0 was out of the field and keeps its EPC. Tag #1 is killed, which leaves #2 as the only
    // target.
    EXPECT_EQ(gen2(0, "epc"), kEpc0.toStdString());
    move("gen2", 0, "in");
    // "1111…" sorts before kEpc0.
    EXPECT_EQ(ids(query(2)), (std::vector<QString>{newEpc, kEpc0}));
    EXPECT_TRUE(dialogs().shown.empty());
}

// Sets read protection on tag #2 through the chosen EPC, checks it and removes it. It then repeats
// the cycle with no EPC while #2 is alone in the field.
TEST_F(Gen2Lab, ReadProtectionSetCheckedAndRemoved)
{
    query(3);
    pick("ComboBox_EPC4", kEpc2);
    click("Button_SetReadProtect_G2"); // with the all-zero password
    EXPECT_EQ(log(),
              QStringLiteral(" \u201CSet Single Tag Read Protection\u201D Command Response=0x0C"
                             "(Use the commmand,Access Password Cannot be Zero)"));
    // A refused set leaves the tag unprotected.
    EXPECT_EQ(gen2(2, "protected"), "0");

    const QString setDone = QStringLiteral(" \"Set Single Tag Read Protection\"Command Response=0x00"
                                           "Set Single Tag Read Protection successfully");
    const QString isProtected =
        QStringLiteral(" \"Detect Single Tag Read Protection\"Command Response=0x01(Single Tag is protected)");
    const QString isOpen =
        QStringLiteral(" \"Detect Single Tag Read Protection\"Command Response=0x00(Single Tag is unprotected)");
    const QString removed = QStringLiteral(" \"Reset Single Tag Read Protection\"Command Response=0x00"
                                           "(Reset Single Tag Read Protection successfully)");
    set("Edit_AccessCode4", QStringLiteral("CAFEF00D"));
    click("Button_SetReadProtect_G2");
    EXPECT_EQ(log(), setDone);
    EXPECT_EQ(gen2(2, "protected"), "1");
    click("Button_CheckReadProtected_G2");
    EXPECT_EQ(log(), isProtected);
    // The protected tag is left out of the query, so only two IDs are listed.
    EXPECT_EQ(ids(query(2)), (std::vector<QString>{kEpc0, kEpc1})); // a protected tag keeps silent

    click("Button_RemoveReadProtect_G2");
    EXPECT_EQ(log(), removed);
    EXPECT_EQ(gen2(2, "protected"), "0");
    click("Button_CheckReadProtected_G2");
    EXPECT_EQ(log(), isOpen);

    // Without an EPC: the one tag in the field.
    move("gen2", 0, "out");
    // With #0 and #1 out, #2 is the only tag that can answer the command without an EPC.
    move("gen2", 1, "out");
    click("Button_SetMultiReadProtect_G2");
    EXPECT_EQ(log(), setDone);
    EXPECT_EQ(gen2(2, "protected"), "1");
    // Protecting an already protected tag is refused, and the state stays at 1.
    click("Button_SetMultiReadProtect_G2");
    EXPECT_EQ(log(),
              QStringLiteral(" \u201CSet Single Tag Read Protection\u201D Command Response=0x0D"
                             "(Tag is protected,cannot set it again)"));
    click("Button_RemoveReadProtect_G2");
    EXPECT_EQ(log(), removed);
    EXPECT_EQ(gen2(2, "protected"), "0");
    // None of these results raised a box.
    EXPECT_TRUE(dialogs().shown.empty());
}

// Sets the EAS alarm on tag #2 and runs the repeating alarm check while the tag leaves and
// re-enters the field, then clears the alarm.
TEST_F(Gen2Lab, EasAlarmShowsWhileTheTagIsInTheField)
{
    query(3);
    pick("ComboBox_EPC5", kEpc2);
    set("Edit_AccessCode5", QStringLiteral("CAFEF00D"));
    click("Alarm_G2");
    click("Button_SetEASAlarm_G2");
    EXPECT_EQ(log(), QStringLiteral(" \"Alarm Setting\"Command Response=0x00(Set EAS Alarm successfully)"));
    EXPECT_EQ(gen2(2, "eas"), "1");

    const QString alarm = QStringLiteral(" \"Check EAS Alarm\"Command Response=0x00(EAS alarm detected)");
    const QString none = QStringLiteral(" \u201CCheck EAS Alarm\u201D Command Response=0xFB(No Tag Operable)");
    auto *mark = c<QLabel>("Label_Alarm");
    // The alarm mark starts hidden, as the page declares.
    EXPECT_TRUE(mark->isHidden());
    click("SpeedButton_CheckAlarm_G2");
    // Both the mark and the log are polled together, since the check keeps repeating until it is
    // stopped.
    EXPECT_TRUE(waitFor([&] { return !mark->isHidden() && log() == alarm; })) << log().toStdString();
    move("gen2", 2, "out");
    // With the tag out, the mark must hide again and the log must report no tag.
    EXPECT_TRUE(waitFor([&] { return mark->isHidden() && log() == none; })) << log().toStdString();
    move("gen2", 2, "in");
    EXPECT_TRUE(waitFor([&] { return !mark->isHidden() && log() == alarm; })) << log().toStdString();
    // Stopping the check hides the mark at once and logs the end of the check.
    click("SpeedButton_CheckAlarm_G2");
    EXPECT_TRUE(mark->isHidden());
    EXPECT_EQ(log(), QStringLiteral(" \"Check EAS Alarm\"over"));

    click("NoAlarm_G2");
    click("Button_SetEASAlarm_G2");
    EXPECT_EQ(log(), QStringLiteral(" \"Alarm Setting\"Command Response=0x00(Clear EAS Alarm successfully)"));
    EXPECT_EQ(gen2(2, "eas"), "0");
    // With the alarm cleared, the running check finds no alarm even with the tag in the field.
    click("SpeedButton_CheckAlarm_G2");
    EXPECT_TRUE(waitFor([&] { return log() == none; })) << log().toStdString();
    EXPECT_TRUE(mark->isHidden());
    // This second click stops the check started just above.
    click("SpeedButton_CheckAlarm_G2");
    EXPECT_TRUE(dialogs().shown.empty());
}

// Permanently locks the user block chosen as "2and3" on tag #0 and shows which user words can
// still be written.
TEST_F(Gen2Lab, LockedUserBlockRefusesWrites)
{
    query(3);
    pick("ComboBox_EPC6", kEpc0);
    pick("ComboBox_BlockNum", QStringLiteral("2and3"));
    click("Button_LockUserBlock_G2");
    EXPECT_EQ(log(), QStringLiteral(" \"Lock User Block\"Command Response=0x00(Lock successfully)"));
    // The simulator records the lock under the key "userlocks".
    EXPECT_EQ(gen2(0, "userlocks"), "2");

    pick("ComboBox_EPC2", kEpc0);
    // Words 2 and 3 lie in the locked block, so each write is refused.
    expectLockedWrite("C_User", "02", "00000000");
    expectLockedWrite("C_User", "03", "00000000");
    // Words 1 and 4 are next to the block but outside it, so they accept writes.
    EXPECT_TRUE(write("C_User", "01", "ABCD", "00000000")) << log().toStdString();
    EXPECT_TRUE(write("C_User", "04", "ABCD", "00000000")) << log().toStdString();
    // 20 hex digits are words 0-4. ABCD sits at words 1 and 4, while words 0, 2 and 3 keep the
    // simulator's contents.
    EXPECT_EQ(gen2(0, "user").substr(0, 20), "1011ABCD14151617ABCD");
}

} // namespace
