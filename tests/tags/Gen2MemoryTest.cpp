// Read, write, block write and block erase of the chosen Gen-2 tag, and the
// PC-word option, against the recording library.
#include "ReaderFixture.h"

#include "tags/Gen2Memory.h"
#include "tags/TagListModel.h"
#include "tags/Gen2Selector.h"
#include "ops/TagCore.h"

#include <QTest>
#include <QTreeView>
#include <functional>
#include <tuple>

namespace {

using namespace tagcore;

// The EPC as the combo box lists it, and kEpcBytes as the recording library prints the same 12
// bytes inside every expected call string.
const QString kEpc = QStringLiteral("E2003412ABCD00000000000A");
const std::string kEpcBytes = "[E2 00 34 12 AB CD 00 00 00 00 00 0A]";

// Each test starts with the link open and one tag both listed and chosen, so every handler gets
// past its chosen-tag check unless a test empties the combo box.
class Memory : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // The tag is added only after the link is opened, and runIdleUpdate comes last so the idle
        // update already sees the listed tag.
        fakeLinkOpen();
        // One queried tag: the group and its buttons can be used.
        c<QComboBox>("ComboBox_EPC2")->addItem(kEpc);
        testing_support::addTagRow(c<QWidget>("ListView_EPC"), kEpc);
        runIdleUpdate();
    }

    // The Gen2Memory group of the window under test; its timer handler and busy flag are reached
    // through it.
    Gen2Memory &memory() { return group<Gen2Memory>(w); }
    QAbstractButton *readButton() { return c<QAbstractButton>("SpeedButton_Read_G2"); }
    void set(const char *edit, const QString &text) { c<QLineEdit>(edit)->setText(text); }
    void click(const char *button) { c<QAbstractButton>(button)->click(); }
    // Calls the read timer's handler directly, so one tick is exactly one read attempt without
    // waiting on the real timer.
    void tick() { memory().Timer_G2_ReadTimer(); }
    QString text(const char *edit) { return c<QLineEdit>(edit)->text(); }
    QString memo() { return c<QPlainTextEdit>("Memo_DataShow")->toPlainText(); }
    // Status panel 0 with its first 8 characters cut off; every expected log string below starts
    // at that cut, with a leading space.
    QString log() { return w.statusText(0).mid(8); }
    // Clears recorded calls, shown dialogs and the status text so that what follows reflects only
    // the next click or tick.
    void forget()
    {
        fake::calls.clear();
        dialogs().clear();
        w.setStatusText(0, QString());
    }
    // What a handler did: its calls, then each message shown.
    std::vector<std::string> outcome()
    {
        // Calls always come before messages in the result, whatever order they happened in;
        // Exception dialogs get "error: " and all others "info: ".
        std::vector<std::string> out;
        for (const fake::Call &call : fake::calls)
            out.push_back(call.str());
        for (const Dialogs::Message &m : dialogs().shown)
            out.push_back((m.kind == Dialogs::Kind::Exception ? "error: " : "info: ") + m.text.toStdString());
        return out;
    }
};

std::string infoText(const QString &text) { return "info: " + text.toStdString(); }
// Expected ReadCard_G2 record: args are bank, word address, word count, password, then mask
// address, mask length and mask flag, as the cases fill them (e.g. "01,02,04,[00 00 00
// 00],00,00,00").
std::string readCall(const std::string &args) { return "ReadCard_G2(FF," + kEpcBytes + "," + args + ",-1,3)"; }

// The inputs as a read sends them, or the one message that refuses them.
TEST_F(Memory, ReadInputs)
{
    // Each case changes fields from the defaults; outcome is checked after one click and one tick,
    // and running says whether the timer and the toggle button stay on.
    struct Case {
        const char *what;
        std::function<void()> input;
        std::vector<std::string> outcome; // after the click and one tick
        bool running;
    } cases[] = {
        {"defaults from word 2",
         [this] { set("Edit_WordPtr", "02"); },
         {readCall("01,02,04,[00 00 00 00],00,00,00,out,0C")},
         true},
        {"TID bank, 120 words, password",
         [this] {
             // The TID radio sends bank 02; Edit_Len is decimal, so "120" goes out as 78, and
             // password "1234abcd" as [12 34 AB CD].
             c<QRadioButton>("C_TID")->setChecked(true);
             set("Edit_Len", "120");
             set("Edit_AccessCode2", "1234abcd");
         },
         {readCall("02,00,78,[12 34 AB CD],00,00,00,out,0C")},
         true},
        {"mask",
         [this] {
             // The reserved bank is sent as 00; with Edit2 "20" and Edit3 "08" the mask fields go
             // out as 20 and 08.
             c<QRadioButton>("C_Reserve")->setChecked(true);
             set("Edit2", "20");
             set("Edit3", "08");
             // Checking CheckBox1 turns the last mask argument from 00 into 01.
             c<QCheckBox>("CheckBox1")->setChecked(true);
         },
         {readCall("00,00,04,[00 00 00 00],20,08,01,out,0C")},
         true},
        {"short password", [this] { set("Edit_AccessCode2", "1234567"); }, {infoText(kAccessPasswordShort)}, false},
        {"pasted password", [this] { set("Edit_AccessCode2", "1234567G"); }, {infoText(kAccessPasswordShort)}, false},
        {"no address", [this] { set("Edit_WordPtr", ""); }, {infoText(kAddressOrLengthEmpty)}, false},
        {"no length", [this] { set("Edit_Len", ""); }, {infoText(kAddressOrLengthEmpty)}, false},
        {"121 words", [this] { set("Edit_Len", "121"); }, {infoText(kWordCountOutOfRange)}, false},
        {"256 words never wrap to 0", [this] { set("Edit_Len", "256"); }, {infoText(kWordCountOutOfRange)}, false},
        {"pasted length", [this] { set("Edit_Len", "4x"); }, {"error: '4x' is not a valid integer value"}, false},
        {"pasted address", [this] { set("Edit_WordPtr", "0G"); }, {"error: '0G' is not a valid integer value"}, false},
        {"mask past FF", [this] { set("Edit2", "100"); }, {infoText(kMaskOutOfRange)}, false},
        {"mask enabled at length 00 names any tag",
         [this] {
             set("Edit2", "20");
             // Edit3 stays at its default 00 here, so an enabled mask with length 00 is refused
             // before anything is sent.
             c<QCheckBox>("CheckBox1")->setChecked(true);
         },
         {infoText(kMaskMatchesAny)},
         false},
        {"mask not hexadecimal", [this] { set("Edit3", "0Z"); }, {"error: '0Z' is not a valid integer value"}, false},
        {"empty mask field: each read does nothing", [this] { set("Edit3", ""); }, {}, true},
    };
    // Defaults are restored at the end of each pass, so every case starts from word 00, 4 words, a
    // zero password, no mask and the EPC bank.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        k.input();
        // Runs after the input so that only the click and the tick are measured.
        forget();
        click("SpeedButton_Read_G2");
        // A refused input leaves both the timer and the toggle off, while the last case ("empty
        // mask field") stays running yet sends nothing and shows nothing.
        EXPECT_EQ(w.Timer_G2_Read->isActive(), k.running);
        EXPECT_EQ(readButton()->isChecked(), k.running);
        // The read is sent on the tick, not the click, so an accepted case records exactly one
        // ReadCard_G2 here.
        tick();
        EXPECT_EQ(outcome(), k.outcome);
        // A read still running is clicked off before the fields are reset, so the next case starts
        // from a stopped timer.
        if (k.running)
            click("SpeedButton_Read_G2");
        // Back to the defaults for the next case.
        set("Edit_WordPtr", "00");
        set("Edit_Len", "4");
        set("Edit_AccessCode2", "00000000");
        set("Edit2", "00");
        set("Edit3", "00");
        // The mask flag and the EPC bank are restored too, as the mask and TID cases change them.
        c<QCheckBox>("CheckBox1")->setChecked(false);
        c<QRadioButton>("C_EPC")->setChecked(true);
    }
}

TEST_F(Memory, ReadResults)
{
    // Captured by reference: each tick's fake read hands back whatever data, result and tagError
    // hold at that moment.
    std::vector<uint8_t> data;
    int32_t result = 0, tagError = -1;
    fake::on.ReadCard_G2 = [&](uint8_t *, const uint8_t *, uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint8_t,
                               uint8_t, uint8_t *out, uint8_t, int32_t *error, int32_t) {
        // The handler must pass the error slot preset to -1.
        EXPECT_EQ(*error, -1);
        std::copy(data.begin(), data.end(), out);
        *error = tagError;
        return result;
    };
    set("Edit_WordPtr", "02");
    click("SpeedButton_Read_G2");
    // Four words read from word 2 come back as 8 bytes, shown as one line of 16 hex digits.
    data = {0xE2, 0x00, 0x34, 0x12, 0xAB, 0xCD, 0x00, 0x00};
    tick();
    EXPECT_EQ(memo(), QStringLiteral("E2003412ABCD0000"));
    EXPECT_EQ(log(), QStringLiteral(" \u201CRead\u201D : successfully"));

    // A failed read adds no line; the tag's error code stands alone.
    result = 0xFC;
    // Result FC with tag error 04: the log names the error code, and the memo keeps its earlier
    // line.
    tagError = 0x04;
    tick();
    EXPECT_EQ(log(), QStringLiteral(" \"Read\" Response ErrorCode=0x04(Memory Locked and unwritable)"));
    // The stored tag error is back at -1 after it is shown.
    EXPECT_EQ(w.link.TagErrorCode, -1);
    tagError = -1;
    // Result FB: the log gives the response text instead, and still no line is added.
    result = 0xFB;
    tick();
    EXPECT_EQ(log(), QStringLiteral(" \u201CRead\u201D Command Response=0xFB(No Tag Operable)"));
    EXPECT_EQ(memo(), QStringLiteral("E2003412ABCD0000"));

    // No words: an empty line.
    result = 0;
    set("Edit_Len", "0");
    // With length 0 and result 0 the tick succeeds with no words, appending the empty middle line
    // of the memo checked below.
    tick();
    set("Edit_Len", "1");
    data = {0x12, 0x34};
    // One word: the two bytes 12 34 make the third line "1234".
    tick();
    EXPECT_EQ(memo(), QStringLiteral("E2003412ABCD0000\n\n1234"));
    // None of these results, failures included, opens a dialog; they only go to the log and the
    // memo.
    EXPECT_TRUE(dialogs().shown.empty());

    // A second click stops the read, logs "over", and leaves the memo until Button16 clears it.
    click("SpeedButton_Read_G2");
    EXPECT_FALSE(w.Timer_G2_Read->isActive());
    EXPECT_EQ(log(), QStringLiteral(" \"Read\" over"));
    EXPECT_EQ(memo(), QStringLiteral("E2003412ABCD0000\n\n1234")); // kept until Clear
    click("Button16");
    EXPECT_EQ(memo(), QString());
}

TEST_F(Memory, ReadNeedsAChosenTag)
{
    c<QComboBox>("ComboBox_EPC2")->clear(); // TID mode lists rows but no EPC
    // With no EPC chosen the click refuses: no timer, no call, no dialog, only the log line from
    // gen2::noTagText.
    click("SpeedButton_Read_G2");
    tick();
    EXPECT_FALSE(readButton()->isChecked());
    EXPECT_FALSE(w.Timer_G2_Read->isActive());
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(log(), gen2::noTagText(QStringLiteral("Read")));
    EXPECT_TRUE(dialogs().shown.empty());
}

// A tick whose input no longer converts stops the read: one message.
TEST_F(Memory, AFailingTickStopsTheRead)
{
    // The length becomes invalid only after the read has started, so the failure comes from a
    // tick, not from the click.
    click("SpeedButton_Read_G2");
    set("Edit_Len", "4x");
    // Waits for three timer intervals so the real timer fires; one message in all shows that the
    // first failing tick stops the timer before another can run.
    QTest::qWait(3 * w.Timer_G2_Read->interval());
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("'4x' is not a valid integer value"));
    EXPECT_FALSE(readButton()->isChecked());
    EXPECT_FALSE(w.Timer_G2_Read->isActive());
    // The busy flag is cleared even though the tick ended in a conversion error.
    EXPECT_FALSE(memory().busy());
    EXPECT_TRUE(fake::calls.empty());
}

TEST_F(Memory, ABusyReadIsNotEnteredAndACloseRequestCloses)
{
    click("SpeedButton_Read_G2");
    int reads = 0;
    // The fake read ticks again from inside the read; since reads stays 1, that nested tick does
    // not enter a second read while the first is busy.
    fake::on.ReadCard_G2 = [&](uint8_t *, const uint8_t *, uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint8_t,
                               uint8_t, uint8_t *, uint8_t, int32_t *, int32_t) {
        ++reads;
        tick();
        return 0xFB;
    };
    tick();
    EXPECT_EQ(reads, 1);

    w.show();
    // With a close requested, the tick closes the window when the read ends, so the shown window
    // is hidden afterwards.
    w.link.CloseRequested = true;
    tick();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Memory, LeavingThePageOrClosingTheLinkStopsTheRead)
{
    click("SpeedButton_Read_G2");
    // Switching to TabSheet2 stops a running read and releases its button.
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    EXPECT_FALSE(w.Timer_G2_Read->isActive());
    EXPECT_FALSE(readButton()->isChecked());

    // Back on the command page a new read is started, then stopped by clicking the enabled
    // closenet button.
    w.setActivePage(w.TabSheet_CMD);
    click("SpeedButton_Read_G2");
    c<QAbstractButton>("closenet")->setEnabled(true);
    click("closenet");
    EXPECT_FALSE(w.Timer_G2_Read->isActive());
    EXPECT_FALSE(readButton()->isChecked());
}

// "AA AA ..": `byte` n times, as the recording library prints bytes.
std::string repeated(const char *byte, int n)
{
    // Joins n copies with single spaces, e.g. ("AA", 3) gives "AA AA AA" and n = 0 gives "".
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? " " : "") + std::string(byte);
    return s;
}

std::string writeCall(const char *fn, const std::string &args)
{
    // Expected record of a write or block write: args, then the default zero password, an unused
    // mask 00,00,00 and the fixed trailing arguments.
    return std::string(fn) + "(FF," + kEpcBytes + "," + args + ",[00 00 00 00],00,00,00,0,0C,-1,3)";
}

// Write and block write take the same inputs to their own call.
TEST_F(Memory, WriteInputs)
{
    // 508 'A' digits are 254 bytes, the largest write accepted (length FE); four more digits make
    // 256 bytes and are refused. 124 '1' digits are 62 bytes, 31 words.
    const std::string a508(508, 'A'), ones124(124, '1');
    struct Case {
        const char *what;
        std::function<void()> input;
        // The length sent is the data's byte count, not Edit_Len: "1234" goes out as 02 and
        // "abcd0102" as 04, while Edit_Len 999 is ignored.
        std::string args; // of the call; empty: refused with `message`
        QString message;
    } cases[] = {
        {"one word to the user bank",
         [this] {
             // The user bank is sent as 03.
             c<QRadioButton>("C_User")->setChecked(true);
             set("Edit_WriteData", "1234");
         },
         "03,00,02,[12 34]"},
        {"lower case, from word 3", [this] { set("Edit_WriteData", "abcd0102"), set("Edit_WordPtr", "03"); },
         "01,03,04,[AB CD 01 02]"},
        {"the length is not used", [this] { set("Edit_Len", "999"); }, "01,00,02,[00 00]"},
        {"254 bytes", [&] { set("Edit_WriteData", QString::fromStdString(a508)); },
         "01,00,FE,[" + repeated("AA", 254) + "]"},
        {"256 bytes", [&] { set("Edit_WriteData", QString::fromStdString(a508 + "AAAA")); }, "", kWordsMessage},
        {"five digits", [this] { set("Edit_WriteData", "12345"); }, "", kWordsMessage},
        {"no data", [this] { set("Edit_WriteData", ""); }, "", kWordsMessage},
        {"pasted text", [this] { set("Edit_WriteData", "12G4"); }, "", kWordsMessage},
        {"PC mode",
         [this] {
             // In PC mode the write goes to word 01 and puts the PC word ahead of the data: 12
             // bytes are 6 words, so the PC word is 30 00 and the length 0E (2 + 12).
             c<QCheckBox>("CheckBox2")->setChecked(true);
             set("Edit_WriteData", "112233445566778899AABBCC");
         },
         "01,01,0E,[30 00 11 22 33 44 55 66 77 88 99 AA BB CC]"},
        {"PC mode, 31 words",
         [&] {
             // 31 words give PC word F8 00 and length 40 (2 + 62 bytes); 32 words, or digits that
             // are not whole words, are refused.
             c<QCheckBox>("CheckBox2")->setChecked(true);
             set("Edit_WriteData", QString::fromStdString(ones124));
         },
         "01,01,40,[F8 00 " + repeated("11", 62) + "]"},
        {"PC mode, 32 words",
         [&] {
             c<QCheckBox>("CheckBox2")->setChecked(true);
             set("Edit_WriteData", QString::fromStdString(ones124 + "1111"));
         },
         "", kWordsMessage},
        {"PC mode, six digits",
         [this] {
             c<QCheckBox>("CheckBox2")->setChecked(true);
             set("Edit_WriteData", "123456");
         },
         "", kWordsMessage},
        {"short password", [this] { set("Edit_AccessCode2", "0000000"); }, "", kAccessPasswordShort},
        {"no length", [this] { set("Edit_Len", ""); }, "", kAddressOrLengthEmpty},
        {"no address", [this] { set("Edit_WordPtr", ""); }, "", kAddressOrLengthEmpty},
        {"mask past FF", [this] { set("Edit3", "100"); }, "", kMaskOutOfRange},
    };
    // Both buttons run the whole case table, each to its own library call and success log.
    const struct {
        const char *button, *fn, *command;
        QString success;
    } ways[] = {
        {"Button_DataWrite", "WriteCard_G2", "Write",
         QStringLiteral(" \"Write\"Command Response=0x00(completely write Data successfully)")},
        {"Button_writeblock", "WriteBlock_G2", "Write Block",
         QStringLiteral(" \u201CWriteBlock\u201DCommand Response=0x00(completely write Block successfully)")},
    };
    for (const auto &way : ways) {
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(way.command) + ": " + k.what);
            k.input();
            forget();
            click(way.button);
            // Empty args marks a refused case: exactly one info message and no call.
            if (k.args.empty()) {
                EXPECT_EQ(outcome(), std::vector<std::string>{infoText(k.message)});
            } else {
                EXPECT_EQ(outcome(), std::vector<std::string>{writeCall(way.fn, k.args)});
                EXPECT_EQ(log(), way.success);
            }
            // Resets the fields, PC mode and bank, so the next case and the second button start
            // from the same defaults.
            for (const auto &[edit, value] : {std::pair{"Edit_WriteData", "0000"},
                                              {"Edit_WordPtr", "00"},
                                              {"Edit_Len", "4"},
                                              {"Edit_AccessCode2", "00000000"},
                                              {"Edit3", "00"}})
                set(edit, QString::fromLatin1(value));
            c<QCheckBox>("CheckBox2")->setChecked(false);
            c<QRadioButton>("C_EPC")->setChecked(true);
        }
        // An empty mask field: nothing at all; no tag chosen: nothing sent, and the log says why.
        set("Edit2", "");
        // An empty Edit2 makes the click do nothing at all: no call, no message and an empty log.
        forget();
        click(way.button);
        EXPECT_TRUE(outcome().empty());
        EXPECT_EQ(log(), QString());
        set("Edit2", "00");
        // The log says why: no query yet, a query with TID (it lists no
        // EPC), or the chosen tag's EPC erased (listed empty). What the tag
        // list holds says which, whatever the "TID" box says since.
        const QString command = QString::fromLatin1(way.command);
        auto *epcs = c<QComboBox>("ComboBox_EPC2");
        epcs->clear();
        for (const auto &[tid, listed, why] : {std::tuple{false, false, gen2::NoTag::NotQueried},
                                               {true, false, gen2::NoTag::TidQuery},
                                               {false, true, gen2::NoTag::EmptyEpc}}) {
            // The tag list's own TID flag decides the reason, so the TID checkbox is set to the
            // opposite to show that its state does not count.
            testing_support::tagList(c<QWidget>("ListView_EPC")).setHoldsTid(tid);
            c<QCheckBox>("CheckBox_TID")->setChecked(!tid);
            // Only the third pass lists an entry, and it is empty; the first two leave the combo
            // box empty.
            if (listed)
                epcs->addItem(QString());
            forget();
            click(way.button);
            EXPECT_TRUE(outcome().empty());
            EXPECT_EQ(log(), gen2::noTagText(command, why));
        }
        // Restores the chosen EPC and the EPC-only list for the next button.
        epcs->clear();
        epcs->addItem(kEpc);
        testing_support::tagList(c<QWidget>("ListView_EPC")).setHoldsTid(false);
        c<QCheckBox>("CheckBox_TID")->setChecked(false);
    }
}

// The PC word sent is the one of the data sent, even when the field was not
// brought up to date (the data changed while another bank was chosen).
TEST_F(Memory, ThePcWordIsComputedWhenWriting)
{
    // The data is typed while the user bank is chosen, so Edit_PC is not refreshed: back in the
    // EPC bank it still shows 0800 though the data is two words.
    c<QCheckBox>("CheckBox2")->setChecked(true);
    c<QRadioButton>("C_User")->setChecked(true);
    set("Edit_WriteData", "11223344");
    c<QRadioButton>("C_EPC")->setChecked(true);
    EXPECT_EQ(text("Edit_PC"), QStringLiteral("0800"));
    // The write sends PC word 10 00 for the 2 data words, with length 06 (2 + 4 bytes), and
    // afterwards Edit_PC shows 1000.
    click("Button_DataWrite");
    EXPECT_EQ(outcome(), std::vector<std::string>{writeCall("WriteCard_G2", "01,01,06,[10 00 11 22 33 44]")});
    EXPECT_EQ(text("Edit_PC"), QStringLiteral("1000"));
}

TEST_F(Memory, ATagErrorIsShownWithTheWrite)
{
    // Every write fails with response FC and tag error 04.
    fake::on.WriteCard_G2 = [](uint8_t *, const uint8_t *, uint8_t, uint8_t, uint8_t, const uint8_t *, const uint8_t *,
                               uint8_t, uint8_t, uint8_t, int32_t, uint8_t, int32_t *error, int32_t) {
        *error = 0x04;
        return 0xFC;
    };
    click("Button_DataWrite");
    // The response and the error code appear together on two lines, both in one "Error
    // Information" dialog and in the log; the stored tag error is reset to -1.
    const QString line = QStringLiteral(" \u201CWrite\u201D Command Response=0xFC(Tag Return ErrorCode)\r\n"
                                        "ErrorCode=0x04(Memory Locked and unwritable)");
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Error Information"));
    EXPECT_EQ(dialogs().shown[0].text, line);
    EXPECT_EQ(log(), line);
    EXPECT_EQ(w.link.TagErrorCode, -1);
}

TEST_F(Memory, BlockErase)
{
    // Block erase refuses EPC-bank erases from word 00 and takes the same length limit as a read
    // (120 words, decimal).
    const QString success = QStringLiteral(" \"Block Erase\"Command Response=0x00(Block Erase successfully)");
    const QString fromZero =
        QStringLiteral("the length of start Address of erasing EPC area is equal or greater than 0x01!");
    struct Case {
        const char *bank, *adr, *len;
        std::string args; // empty: refused with `message`
        QString message;
    } cases[] = {
        {"C_EPC", "00", "4", "", fromZero},
        {"C_EPC", "01", "4", "01,01,04"},
        {"C_TID", "00", "120", "02,00,78"},
        {"C_User", "00", "121", "", kWordCountOutOfRange},
        {"C_User", "00", "", "", kAddressOrLengthEmpty},
    };
    // Unlike the write cases, the bank and fields carry over between cases; each case sets all
    // three itself.
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.bank) + " " + k.adr + " " + k.len);
        c<QRadioButton>(k.bank)->setChecked(true);
        set("Edit_WordPtr", QString::fromLatin1(k.adr));
        set("Edit_Len", QString::fromLatin1(k.len));
        forget();
        click("Button_BlockErase");
        if (k.args.empty()) {
            EXPECT_EQ(outcome(), std::vector<std::string>{infoText(k.message)});
        } else {
            // The erase record has no data argument: bank, address, length, then the default
            // password and an unused mask.
            EXPECT_EQ(outcome(),
                      std::vector<std::string>{"EraseCard_G2(FF," + kEpcBytes + "," + k.args
                                               + ",[00 00 00 00],00,00,00,0C,-1,3)"});
            EXPECT_EQ(log(), success);
        }
    }
    // Every fake call left unconfigured now returns FB; with the last case's user bank, word 00
    // and length 4, the erase is sent and fails.
    fake::defaultResult = 0xFB;
    set("Edit_Len", "4");
    click("Button_BlockErase");
    // A failed erase logs under "Erase data", not the "Block Erase" wording of its success line.
    EXPECT_EQ(log(), QStringLiteral(" \u201CErase data\u201D Command Response=0xFB(No Tag Operable)"));
}

// A mask enabled at length 00 matches whichever tag answers first: every
// write and erase refuses it before it sends anything.
TEST_F(Memory, AMaskOfLength00IsRefused)
{
    set("Edit_WriteData", QStringLiteral("1234"));
    set("Edit_WordPtr", QStringLiteral("02"));
    set("Edit2", QStringLiteral("00"));
    set("Edit3", QStringLiteral("00"));
    // Mask enabled, address 00, length 00: each operation below refuses it with the same single
    // message.
    c<QCheckBox>("CheckBox1")->setChecked(true);
    const struct {
        const char *what, *button;
        bool pc;
    } ops[] = {
        {"Write", "Button_DataWrite", false},
        {"Block Write", "Button_writeblock", false},
        {"Block Erase", "Button_BlockErase", false},
        {"the PC-word write", "Button_DataWrite", true},
    };
    // The PC-word write is checked separately because it builds its call along a different path
    // from the plain write.
    for (const auto &op : ops) {
        SCOPED_TRACE(op.what);
        c<QCheckBox>("CheckBox2")->setChecked(op.pc);
        forget();
        click(op.button);
        EXPECT_EQ(outcome(), std::vector<std::string>{infoText(kMaskMatchesAny)});
    }
    // The same mask with its length sends.
    set("Edit3", QStringLiteral("10"));
    c<QCheckBox>("CheckBox2")->setChecked(false);
    forget();
    click("Button_DataWrite");
    // Mask length 10 is accepted, and exactly one WriteCard_G2 is sent.
    EXPECT_EQ(fake::names(), std::vector<std::string>{"WriteCard_G2"});
}

// The action no control uses checks the inputs and sends nothing.
TEST_F(Memory, TheBareActionOnlyChecks)
{
    // With valid defaults the action returns true and records nothing; a 3-digit password gives
    // just the short-password message.
    EXPECT_TRUE(w.action("Action_ShowOrChangeData")->execute());
    EXPECT_TRUE(outcome().empty());
    set("Edit_AccessCode2", "123");
    w.action("Action_ShowOrChangeData")->execute();
    EXPECT_EQ(outcome(), std::vector<std::string>{infoText(kAccessPasswordShort)});
}

// The PC option keeps the address and the PC word in step with the data.
TEST_F(Memory, PcOption)
{
    // Steps run in order and their effects carry over; after each one the word address, its
    // read-only state and the PC word are checked.
    auto *ptr = c<QLineEdit>("Edit_WordPtr");
    auto *pc = c<QCheckBox>("CheckBox2");
    struct Step {
        const char *what;
        std::function<void()> act;
        const char *ptr;
        bool readOnly;
        const char *pcWord;
    } steps[] = {
        {"start", [] {}, "00", false, "0800"},
        {"PC on", [&] { pc->setChecked(true); }, "02", true, "0800"},
        {"six words", [&] { set("Edit_WriteData", "112233445566778899AABBCC"); }, "02", true, "3000"},
        {"not whole words", [&] { set("Edit_WriteData", "123456"); }, "02", true, "3000"},
        {"blanks around", [&] { set("Edit_WriteData", " 1234 "); }, "02", true, "0800"},
        {"user bank", [&] { c<QRadioButton>("C_User")->setChecked(true); }, "02", false, "0800"},
        {"data of another bank", [&] { set("Edit_WriteData", "11223344"); }, "02", false, "0800"},
        {"EPC bank again", [&] { c<QRadioButton>("C_EPC")->setChecked(true); }, "02", true, "0800"},
        {"PC off", [&] { pc->setChecked(false); }, "02", false, "0800"},
        {"typed address", [&] { set("Edit_WordPtr", "05"); }, "05", false, "0800"},
        {"data without PC", [&] { set("Edit_WriteData", "112233445566778899AABBCC"); }, "05", false, "0800"},
        {"PC on in the TID bank",
         [&] {
             c<QRadioButton>("C_TID")->setChecked(true);
             pc->setChecked(true);
         },
         "05", false, "0800"},
        {"PC on in the EPC bank",
         [&] {
             pc->setChecked(false);
             c<QRadioButton>("C_EPC")->setChecked(true);
             pc->setChecked(true);
         },
         "02", true, "3000"},
    };
    // "not whole words" keeps the earlier 3000, and " 1234 " gives 0800 (one word), so blanks
    // around the data are ignored; data typed in another bank leaves the PC word alone.
    for (const Step &s : steps) {
        s.act();
        // In PC mode the field reads 02 while the PC-mode writes above go to word 01; turning PC
        // off keeps 02 but makes it editable again.
        EXPECT_EQ(ptr->text(), QString::fromLatin1(s.ptr)) << s.what;
        EXPECT_EQ(ptr->isReadOnly(), s.readOnly) << s.what;
        EXPECT_EQ(text("Edit_PC"), QString::fromLatin1(s.pcWord)) << s.what;
    }
}

} // namespace
