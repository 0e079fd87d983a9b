// Byte read, write, lock and lock check of the chosen 18000-6B tag, and the
// page's enabling.
#include "Iso6BFixture.h"

#include <QTest>

namespace {

// The ID put in the choice box; kIdBytes is the same ID as it appears in the recorded call
// strings, so the two must change together.
const QString kId = QStringLiteral("E0040100000000AA");
const char *const kIdBytes = "[E0 04 01 00 00 00 00 AA]";

// Starts each test with a tag chosen, as after a query, so the read, write, lock and check
// controls are enabled.
class Memory6B : public Iso6BTest {
protected:
    void SetUp() override
    {
        Iso6BTest::SetUp();
        c<QComboBox>("ComboBox_ID1_6B")->addItem(kId); // what a query found
        c<QComboBox>("ComboBox_ID1_6B")->setCurrentIndex(0);
        // Enabling follows the chosen ID (see the enabling table: no ID leaves read and write
        // disabled), so it is brought up to date after the ID is added.
        runIdleUpdate();
    }
    QAbstractButton *read() { return button("SpeedButton_Read_6B"); }
    QAbstractButton *write() { return button("SpeedButton_Write_6B"); }
    // Runs one read/write tick directly instead of waiting for the timer, so each test decides
    // exactly how many library calls happen.
    void tick() { memory().Timer_6B_ReadWriteTimer(); }
    QString memo() { return c<QPlainTextEdit>("Memo_DataShow_6B")->toPlainText(); }
    // The expected record of a library call: reader FF, the chosen ID's bytes, the given
    // arguments, then handle 3; e.g. call("LockByte_6B", "1F,-1") gives "LockByte_6B(FF,[E0 04 01
    // 00 00 00 00 AA],1F,-1,3)".
    static std::string call(const char *fn, const std::string &args)
    {
        return std::string(fn) + "(FF," + kIdBytes + "," + args + ",3)";
    }
};

TEST_F(Memory6B, ReadCallsAndMemoLines)
{
    struct Case {
        const char *start, *length;
        int32_t result;
        std::string call;
        QString memo, log; // memo: the line added, if any
    };
    // The start address is hex and the length decimal, and both are sent as hex bytes: "00" with
    // "12" becomes 00,0C, and "1f" with "08" becomes 1F,08. The memo line is the bytes the fake
    // below writes.
    const Case cases[] = {
        {"00", "12", 0, call("ReadCard_6B", "00,0C,out,-1"), QStringLiteral("000102030405060708090A0B"),
         logged("Read", ": successfully")},
        {"1f", "08", 0, call("ReadCard_6B", "1F,08,out,-1"), QStringLiteral("0001020304050607"),
         logged("Read", ": successfully")},
        // The tag's error code is not reported: no box, no second line.
        {"00", "12", 0xFC, call("ReadCard_6B", "00,0C,out,-1"), QString(),
         logged("Read", "Command Response=0xFC(Tag Return ErrorCode)")},
    };
    int32_t result = 0;
    // Writes 00, 01, ... into the num bytes asked for and reports tag error 4; the test then
    // expects TagErrorCode to be -1, so that reported 4 does not show up there.
    fake::on.ReadCard_6B = [&result](uint8_t *, const uint8_t *, uint8_t, uint8_t num, uint8_t *data, int32_t *error,
                                     int32_t) {
        for (int i = 0; i < num; ++i)
            data[i] = uint8_t(i);
        *error = 4;
        return result;
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.start);
        setText("Edit_StartAddress_6B", k.start);
        setText("Edit_Len_6B", k.length);
        result = k.result;
        // A known line in the memo shows whether a read appends to it or replaces it; a failed
        // read must leave just "old".
        c<QPlainTextEdit>("Memo_DataShow_6B")->setPlainText(QStringLiteral("old"));
        fake::calls.clear();
        // The first click checks the button and starts the timer; the click at the end of the loop
        // stops it, so each case starts from a stopped page.
        read()->click();
        ASSERT_TRUE(w.Timer_6B_ReadWrite->isActive());
        tick();
        EXPECT_EQ(fake::of("ReadCard_6B"), std::vector<std::string>{k.call});
        // A successful read adds its bytes as a new line under what the memo held.
        EXPECT_EQ(memo(), k.memo.isEmpty() ? QStringLiteral("old") : QStringLiteral("old\n") + k.memo);
        EXPECT_EQ(log(), k.log);
        EXPECT_EQ(w.link.TagErrorCode, -1);
        read()->click();
    }
    EXPECT_TRUE(dialogs().shown.empty());
    // Button22 empties the memo.
    button("Button22")->click();
    EXPECT_EQ(memo(), QString());
}

TEST_F(Memory6B, WritesRepeatAndPartialWritesAreFailures)
{
    struct Case {
        const char *data;
        int32_t result;
        // With -1 the fake leaves the written count untouched; the log still reports 0 written, as
        // the last case shows.
        int written; // -1: the library says nothing
        std::string call;
        QString log;
    };
    // Result 0 is a success only when every byte was written: 3 of 4 is reported as a failure with
    // both counts.
    const Case cases[] = {
        {"0000", 0, 2, call("WriteCard_6B", "00,[00 00],02,out,-1"), logged("Write", ": successfully")},
        {"A1b2C3", 0x10, 0, call("WriteCard_6B", "00,[A1 B2 C3],03,out,-1"),
         logged("Write", "Command Response=0x10(There is some locked bytes,write fail)")},
        {"11223344", 0, 3, call("WriteCard_6B", "00,[11 22 33 44],04,out,-1"),
         logged("Write", ": failed, only 3 of 4 bytes written")},
        {"1122", 0, -1, call("WriteCard_6B", "00,[11 22],02,out,-1"),
         logged("Write", ": failed, only 0 of 2 bytes written")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.data);
        setText("Edit_WriteData_6B", k.data);
        // Captures k by reference; it is replaced for each case before any click, so it never
        // outlives its case.
        fake::on.WriteCard_6B = [&k](uint8_t *, const uint8_t *, uint8_t, const uint8_t *, uint8_t, int32_t *written,
                                     int32_t *, int32_t) {
            if (k.written >= 0)
                *written = k.written;
            return k.result;
        };
        fake::calls.clear();
        write()->click();
        // A write repeats on every tick while its button stays checked: two ticks give two
        // identical calls, and the log shows the last.
        tick();
        tick();
        EXPECT_EQ(fake::of("WriteCard_6B"), std::vector<std::string>(2, k.call));
        EXPECT_EQ(log(), k.log);
        write()->click();
        // The stop line uses straight quotes and no space before "over", unlike the curly-quoted
        // lines logged() builds.
        EXPECT_EQ(log(), QStringLiteral(" \"Write\"over"));
        EXPECT_FALSE(w.Timer_6B_ReadWrite->isActive());
    }
    // 32 bytes travel with their count.
    c<QLineEdit>("Edit_WriteData_6B")->setText(QString(64, QLatin1Char('5')));
    fake::calls.clear();
    write()->click();
    tick();
    ASSERT_EQ(fake::calls.size(), 1u);
    // Argument 4 is the byte count after reader, ID, start and data: 32 goes as hex 20.
    EXPECT_EQ(fake::calls[0].args[4], "20");
    EXPECT_TRUE(dialogs().shown.empty());
}

// A start refuses with one message box before the timer runs, checking the inputs a tick would
// read: data, start and length present for a write, start and length for a read.
TEST_F(Memory6B, StartChecksEveryInputATickReads)
{
    const QString empty = tagcore::kAddressOrLengthEmpty;
    struct Case {
        bool writing;
        const char *data, *start, *length;
        QString message; // empty: it starts
    };
    // 512 digits are 256 bytes, far past the 32 allowed; a null data pointer in a case selects
    // this text.
    const QString tooLong(512, QLatin1Char('1'));
    // Only the first failing input is reported: for a write, bad data wins over good start and
    // length. A write's end is checked with the data's size, not the length field: "0000" from DF
    // is two bytes and ends past DF.
    const Case cases[] = {
        {true, "123", "00", "12", iso6b::kBytesMessage},
        {true, "", "00", "12", iso6b::kBytesMessage},
        {true, "12G4", "00", "12", iso6b::kBytesMessage},      // pasted past the key filter
        {true, nullptr, "00", "12", iso6b::kWriteDataTooLong}, // 256 bytes
        {true, "0000", "00", "", empty},                       // the length must be there for writing too
        {true, "0000", "", "12", empty},
        {true, "0000", "0G", "12", iso6b::kStartAddressNotHex},
        {true, "0000", "00", "1A", QString()},                // a write does not read the length
        {false, "123", "", "12", empty},                      // a read does not read the data
        {false, "123", "00", "1A", iso6b::kLengthNotDecimal}, // decimal field holding hex digits
        {false, "123", "00", "0", iso6b::kReadLengthOutOfRange},
        {false, "123", "DF", "1", QString()},
        {false, "123", "E0", "1", iso6b::kByteAddressOutOfRange}, // past the tag's last byte
        {false, "123", "00", "99", iso6b::kReadLengthOutOfRange},
        {false, "123", "D0", "17", iso6b::kBeyondLastByte}, // D0 + 17 bytes ends past DF
        {true, "0000", "DF", "12", iso6b::kBeyondLastByte}, // two bytes from DF
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << k.writing << " " << (k.data ? k.data : "long") << " " << k.start << " " << k.length);
        c<QLineEdit>("Edit_WriteData_6B")->setText(k.data ? QString::fromLatin1(k.data) : tooLong);
        setText("Edit_StartAddress_6B", k.start);
        setText("Edit_Len_6B", k.length);
        dialogs().clear();
        (k.writing ? write() : read())->click();
        // An accepted start checks its button and runs the timer; a second click stops it so the
        // next case starts clean.
        if (k.message.isEmpty()) {
            EXPECT_TRUE(dialogs().shown.empty());
            EXPECT_TRUE(w.Timer_6B_ReadWrite->isActive());
            EXPECT_TRUE((k.writing ? write() : read())->isChecked());
            (k.writing ? write() : read())->click();
            continue;
        }
        EXPECT_EQ(dialogs().onlyText(), k.message);
        EXPECT_EQ(dialogs().shown.back().kind, Dialogs::Kind::MessageDlg);
        // A refused start leaves neither button checked and the timer stopped.
        EXPECT_FALSE(w.Timer_6B_ReadWrite->isActive());
        EXPECT_FALSE(read()->isChecked());
        EXPECT_FALSE(write()->isChecked());
    }
    // No case reaches the library: refusals never do, and accepted starts are stopped before any
    // tick.
    EXPECT_TRUE(fake::calls.empty());
}

// The stop line names the button that was clicked, here "Read".
TEST_F(Memory6B, StoppingSaysOverForTheButtonClicked)
{
    read()->click();
    read()->click();
    EXPECT_EQ(log(), QStringLiteral(" \"Read\"over"));
    EXPECT_FALSE(w.Timer_6B_ReadWrite->isActive());
}

// A tick reads the inputs again, so a length changed after the start is refused there: one
// message, timer stopped, button unchecked and the busy flag cleared.
TEST_F(Memory6B, ATickThatCannotConvertStopsWithOneMessage)
{
    read()->click();
    setText("Edit_Len_6B", "1A"); // what the start would have refused
    tick();
    EXPECT_EQ(dialogs().onlyText(), iso6b::kLengthNotDecimal);
    EXPECT_FALSE(w.Timer_6B_ReadWrite->isActive());
    EXPECT_FALSE(read()->isChecked());
    EXPECT_FALSE(memory().busy());
    // And a tick that finds no tag chosen.
    setText("Edit_Len_6B", "12");
    // The ID list is emptied after the write started, so the tick finds no tag and stops without
    // calling the library.
    write()->click();
    c<QComboBox>("ComboBox_ID1_6B")->clear();
    dialogs().clear();
    tick();
    EXPECT_EQ(dialogs().onlyText(), iso6b::kNoTagChosen);
    EXPECT_FALSE(write()->isChecked());
    EXPECT_TRUE(fake::calls.empty());
}

// The fake runs a second tick from inside the library call; that nested tick must return without a
// call of its own, and busy must be cleared when the outer tick ends.
TEST_F(Memory6B, ABusyTickIsNotEntered)
{
    read()->click();
    fake::on.ReadCard_6B = [this](uint8_t *, const uint8_t *, uint8_t, uint8_t, uint8_t *, int32_t *, int32_t) {
        tick();
        return 0xFB;
    };
    tick();
    EXPECT_EQ(fake::of("ReadCard_6B").size(), 1u);
    EXPECT_FALSE(memory().busy());
}

// Uses the real timer: a shown window with writing started gets at least two writes, and setting
// CloseRequested then makes the window close from a tick.
TEST_F(Memory6B, TheTimerRunsTheTicksAndOneClosesTheWindowWhenAsked)
{
    w.show();
    write()->click();
    EXPECT_TRUE(QTest::qWaitFor([] { return fake::of("WriteCard_6B").size() >= 2; }));
    w.link.CloseRequested = true;
    EXPECT_TRUE(QTest::qWaitFor([this] { return !w.isVisible(); }));
}

// Locking asks for confirmation; answering Cancel sends nothing and leaves the status line as it
// was.
TEST_F(Memory6B, LockAsksFirst)
{
    setText("Edit_StartAddress_6B", "1f");
    dialogs().answers = {Dialogs::Cancel};
    w.setStatusText(0, QStringLiteral("12:00:00 before"));
    button("Button14")->click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("permanently Lock the address Confirmed?"));
    EXPECT_EQ(dialogs().shown[0].buttons, Dialogs::Ok | Dialogs::Cancel);
    // Cancel is the default button, so pressing Enter in the box does not lock.
    EXPECT_EQ(dialogs().shown[0].defaultButton, Dialogs::Cancel); // Enter locks nothing
    EXPECT_EQ(dialogs().shown[0].informative,
              QStringLiteral("Tag ID %1: byte 1F can never be written again. This cannot be undone.")
                  .arg(c<QComboBox>("ComboBox_ID1_6B")->currentText()));
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(log(), QStringLiteral(" before"));

    dialogs().clear();
    // With the queued Cancel cleared, the click goes through to LockByte_6B, and result 0x12 is
    // logged with its text.
    fake::on.LockByte_6B = [](uint8_t *, const uint8_t *, uint8_t, int32_t *, int32_t) { return 0x12; };
    button("Button14")->click();
    EXPECT_EQ(fake::of("LockByte_6B"), std::vector<std::string>{call("LockByte_6B", "1F,-1")});
    EXPECT_EQ(log(), logged("Lock", "Command Response=0x12(is locked,cannot lock it again)"));

    // An empty address does not convert; nothing is asked.
    setText("Edit_StartAddress_6B", "");
    dialogs().clear();
    fake::calls.clear();
    button("Button14")->click();
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("'' is not a valid integer value"));
    EXPECT_EQ(dialogs().shown[0].kind, Dialogs::Kind::Exception);
    EXPECT_TRUE(fake::calls.empty());
}

// A check with result 0 reports state 0 and 1 with their own texts; any other state is a plain
// success. A nonzero result is reported by its own text, whatever the state.
TEST_F(Memory6B, CheckLockTellsTheState)
{
    struct Case {
        int32_t result;
        uint8_t state;
        QString log;
    };
    const Case cases[] = {
        {0, 0, QStringLiteral(" \"Check Lock\"Command Response=0x00(The Byte is unlocked)")},
        {0, 1, QStringLiteral(" \"Check Lock\"Command Response=0x01(The Byte is locked)")},
        {0, 2, logged("Check Lock", ": successfully")},
        {0xFB, 1, logged("Check Lock", "Command Response=0xFB(No Tag Operable)")},
    };
    // DF is the last byte address accepted.
    setText("Edit_StartAddress_6B", "DF");
    for (const Case &k : cases) {
        fake::on.CheckLock_6B = [&k](uint8_t *, const uint8_t *, uint8_t, uint8_t *state, int32_t *, int32_t) {
            *state = k.state;
            return k.result;
        };
        fake::calls.clear();
        button("Button15")->click();
        EXPECT_EQ(fake::of("CheckLock_6B"), std::vector<std::string>{call("CheckLock_6B", "DF,out,-1")});
        EXPECT_EQ(log(), k.log) << k.result << " " << int(k.state);
    }
    EXPECT_TRUE(dialogs().shown.empty());
}

// State is: link open, query running, reading, writing, an ID chosen, and condition mode. Expected
// is the enabling of each control group and the query button's caption.
TEST_F(Memory6B, EnablingFollowsLinkQueryReadWriteAndTheChosenId)
{
    struct State {
        bool link, query, reading, writing, id, byCondition;
    };
    struct Expected {
        bool query, interval, condition, group, read, write, inputs;
        const char *caption;
    };
    // Rows: link closed, everything off; no ID, only query and interval; all idle, everything on;
    // query running, only its own button; reading, only Read and its output group; writing, only
    // Write and that group. The caption follows the mode in every row.
    const std::pair<State, Expected> cases[] = {
        {{false, false, false, false, true, true},
         {false, false, false, false, false, false, false, "Query by Condition"}},
        {{true, false, false, false, false, false}, {true, true, false, false, false, false, false, "Query by one"}},
        {{true, false, false, false, true, true}, {true, true, true, true, true, true, true, "Query by Condition"}},
        {{true, true, false, false, true, true},
         {true, false, false, false, false, false, false, "Query by Condition"}},
        {{true, false, true, false, true, false}, {false, false, false, true, true, false, false, "Query by one"}},
        {{true, false, false, true, true, true}, {false, false, false, true, false, true, false, "Query by Condition"}},
    };
    for (const auto &[s, e] : cases) {
        SCOPED_TRACE(::testing::Message() << s.link << s.query << s.reading << s.writing << s.id << s.byCondition);
        // States are set directly, without clicks, so no timer starts; only runIdleUpdate
        // recomputes the enabling.
        w.link.LinkOpen = s.link;
        button("SpeedButton_Query_6B")->setChecked(s.query);
        read()->setChecked(s.reading);
        write()->setChecked(s.writing);
        c<QComboBox>("ComboBox_ID1_6B")->clear();
        if (s.id)
            c<QComboBox>("ComboBox_ID1_6B")->addItem(kId);
        c<QRadioButton>(s.byCondition ? "Bycondition_6B" : "Byone_6B")->setChecked(true);
        runIdleUpdate();
        EXPECT_EQ(enabled("SpeedButton_Query_6B"), e.query);
        EXPECT_EQ(button("SpeedButton_Query_6B")->text(), QString::fromLatin1(e.caption));
        EXPECT_EQ(enabled("ComboBox_IntervalTime_6B"), e.interval);
        EXPECT_TRUE(enabled("Byone_6B") && enabled("Bycondition_6B")); // a mode change may come any time
        for (const char *name : {"GroupBox14", "Edit_Query_StartAddress_6B", "Edit_ConditionContent_6B", "Same_6B",
                                 "Less_6B", "Label_ConditionContent_6B"})
            EXPECT_EQ(enabled(name), e.condition) << name;
        for (const char *name : {"GroupBox13", "Memo_DataShow_6B", "Button22"})
            EXPECT_EQ(enabled(name), e.group) << name;
        EXPECT_EQ(enabled("SpeedButton_Read_6B"), e.read);
        EXPECT_EQ(enabled("SpeedButton_Write_6B"), e.write);
        for (const char *name : {"ComboBox_ID1_6B", "Edit_WriteData_6B", "Edit_StartAddress_6B", "Edit_Len_6B",
                                 "Label29", "Button14", "Button15"})
            EXPECT_EQ(enabled(name), e.inputs) << name;
    }
}

} // namespace
