// The same 18000-6B operation through the page and through orvane, against
// the recording library: the calls each face makes and what it reports must
// agree, refusals included.
#include "FacesRun.h"
#include "Iso6BFixture.h"

#include "ops/CmdLog.h"
#include "ops/Iso6BCore.h"

#include <QPlainTextEdit>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using faces::Outcome;
using faces::tagCalls;

// Eight bytes as hex. answerTagA writes the same bytes, so an inventory answer matches the
// expected id.
const QString kId = QStringLiteral("E0040100000000AA");
const std::string kIdText = kId.toStdString();
// 66 characters of '5', that is 33 bytes of 0x55, for the too-long write.
const std::string kBytes33(66, '5');

class Faces6B : public Iso6BTest {
protected:
    void SetUp() override
    {
        Iso6BTest::SetUp();
        // The page's calls carry the handle orvane's link opens on, so the recorded calls of both
        // faces compare as equal strings; the lock check's expected call ends in 7.
        w.link.PortHandle = 7; // where orvane's link opens
    }

    // What a face shows is the IDs found, the bytes read, or a lock check's
    // verdict "locked"/"unlocked" (empty when it gave none).
    Outcome orvane(const std::vector<std::string> &args, int *status)
    {
        const faces::Run run = faces::orvane(args);
        *status = run.status;
        Outcome o{tagCalls(), {}, run.err};
        // On any status other than cli::kOk the output is not parsed: data stays empty, while the
        // calls and stderr are kept.
        if (run.status != cli::kOk)
            return o;
        const auto j = nlohmann::json::parse(run.out);
        // Inventory prints an array whose ids are joined by spaces. A lock check prints an object
        // with state, whose locked is null when no verdict was given. For read, the hex is in
        // data.
        if (j.is_array()) {
            for (const auto &row : j)
                o.data += (o.data.empty() ? "" : " ") + row["id"].get<std::string>();
        } else if (j.contains("state")) {
            o.data = j["locked"].is_null() ? "" : j["locked"].get<bool>() ? "locked" : "unlocked";
        } else if (args[1] == "read") {
            o.data = j["data"];
        }
        return o;
    }

    // The page's handler run on the controls `input` sets, with a tag error
    // code that an earlier call left behind. `query`: it shows the IDs found.
    Outcome page(const std::function<void()> &input, const std::function<void()> &handler, bool query = false)
    {
        // The memo and the ID choice are reset before input, so the shown data comes only from
        // this run. The single choice is kId, which orvane gets through --id.
        c<QPlainTextEdit>("Memo_DataShow_6B")->clear();
        auto *ids = c<QComboBox>("ComboBox_ID1_6B");
        ids->clear();
        ids->addItem(kId);
        ids->setCurrentIndex(0);
        input();
        runIdleUpdate();
        // Calls, dialogs and status text left by input and the idle update are cleared, so only
        // the handler's calls are compared.
        fake::calls.clear();
        dialogs().clear();
        dialogs().answers = {Dialogs::Ok};
        w.setStatusText(0, QString());
        // A stale tag error code is left in the link. A face that passed it on instead of -1 would
        // show up in the recorded calls.
        w.link.TagErrorCode = 0x0B;
        vcl::guard(handler);
        Outcome o{tagCalls(), c<QPlainTextEdit>("Memo_DataShow_6B")->toPlainText().trimmed().toStdString(), {}};
        // A query that sent a call replaces the choice list with the IDs it found. With no call
        // the list still holds kId, which must not count as shown.
        if (query && !o.calls.empty()) // a query that started emptied the choice
            o.data = idChoices().join(QLatin1Char(' ')).toStdString();
        // The lock verdict is read from the end of the log and overrides the memo text.
        if (log().endsWith(QStringLiteral("(The Byte is locked)")))
            o.data = "locked";
        else if (log().endsWith(QStringLiteral("(The Byte is unlocked)")))
            o.data = "unlocked";
        // Dialog texts first, then the log, form what the page reports for the word check.
        for (const auto &m : dialogs().shown)
            o.texts += m.text.toStdString() + "\n";
        o.texts += log().toStdString();
        return o;
    }

    // One pass of a repeating operation, as its first tick makes it; the
    // toggle is put up without the click's own log line.
    void once(const char *toggle, QTimer *timer, const std::function<void()> &tick)
    {
        auto *b = button(toggle);
        b->click();
        // If validation refuses the input, the toggle is not left checked and no tick runs, so
        // refused cases send nothing.
        if (b->isChecked())
            tick();
        // Stopping the timer and unchecking directly ends the repeat after exactly one tick,
        // without the log line a second click would add.
        timer->stop();
        b->setChecked(false);
    }
    void queryOnce()
    {
        once("SpeedButton_Query_6B", w.Timer_Test_6B, [this] { query().Timer_G2_Timer(); });
    }
    void readWriteOnce(const char *toggle)
    {
        once(toggle, w.Timer_6B_ReadWrite, [this] { memory().Timer_6B_ReadWriteTimer(); });
    }
    void byCondition(const char *kind, const char *start, const char *condition)
    {
        // Condition mode, the kind of comparison, the start address and the content to compare.
        c<QRadioButton>("Bycondition_6B")->setChecked(true);
        c<QRadioButton>(kind)->setChecked(true);
        setText("Edit_Query_StartAddress_6B", start);
        setText("Edit_ConditionContent_6B", condition);
    }
    void memoryInput(const char *start, const char *length, const char *data)
    {
        // Single-tag mode. All three fields are set in every case, whichever handler runs.
        c<QRadioButton>("Byone_6B")->setChecked(true);
        setText("Edit_StartAddress_6B", start);
        setText("Edit_Len_6B", length);
        setText("Edit_WriteData_6B", data);
    }
};

void answerTagA(uint8_t *id)
{
    const uint8_t a[8] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAA};
    std::copy(a, a + 8, id);
}

TEST_F(Faces6B, EachOperationAgrees)
{
    const std::string id = kIdText;
    // After fake::reset, script installs the library's answers for both faces. cli[1] also tells
    // page() whether to read the ID choice. In cli, lengths and condition addresses are decimal
    // and byte addresses are hex: --at D0 --length 17 reaches 0xD0 + 16 = 0xE0, one past DF, and
    // condition --at 224 is 0xE0 as well.
    struct Case {
        const char *what;
        std::function<void()> script; // the library's answers
        std::function<void()> pageInput, pageRun;
        std::vector<std::string> cli;
        int status;
        std::string shown; // what both faces show
        std::string words; // in what both faces report
    } cases[] = {
        {"single inventory",
         [] {
             // Fills one ID and returns 0; the case expects exit 0 and kId shown.
             fake::on.Inventory_6B = [](uint8_t *, uint8_t *tag, int32_t) {
                 answerTagA(tag);
                 return 0;
             };
         },
         [] {},
         [&] { queryOnce(); },
         {"6b", "inventory"},
         0,
         id,
         ""},
        {"single inventory, no tag",
         [] { fake::defaultResult = 0xFB; },
         [] {},
         [&] { queryOnce(); },
         {"6b", "inventory"},
         0,
         "",
         ""},
        {"single inventory, reader error",
         [] { fake::defaultResult = 0x30; },
         [] {},
         [&] { queryOnce(); },
         {"6b", "inventory"},
         1,
         "",
         cmdlog::FormatResultText(0x30).toStdString()},
        {"inventory by condition",
         [] {
             // Returns nonzero with one tag and count 1. Both faces must still exit 0 and show the
             // ID.
             fake::on.inventory2_6B = [](uint8_t *, uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t *list,
                                         int32_t *count, int32_t) {
                 answerTagA(list);
                 *count = 1;
                 return 0x15;
             };
         },
         [&] { byCondition("Same_6B", "8", "ABC"); },
         [&] { queryOnce(); },
         {"6b", "inventory", "--condition", "eq", "--at", "8", "--data", "ABC"},
         0,
         id,
         ""},
        {"read",
         [] {
             fake::on.ReadCard_6B = [](uint8_t *, const uint8_t *, uint8_t, uint8_t n, uint8_t *data, int32_t *,
                                       int32_t) {
                 // Byte i is 0x10 + i, so a 4-byte read shows "10111213".
                 for (uint8_t i = 0; i < n; ++i)
                     data[i] = uint8_t(0x10 + i);
                 return 0;
             };
         },
         [&] { memoryInput("08", "4", "0000"); },
         [&] { readWriteOnce("SpeedButton_Read_6B"); },
         {"6b", "read", "--id", id, "--at", "08", "--length", "4"},
         0,
         "10111213",
         ""},
        {"read answered with a tag error, not shown",
         [] {
             // A tag error code with a nonzero return: both faces exit 1, show no data and report
             // the tag-error words.
             fake::on.ReadCard_6B = [](uint8_t *, const uint8_t *, uint8_t, uint8_t, uint8_t *, int32_t *tagError,
                                       int32_t) {
                 *tagError = 0x03;
                 return 0xFC;
             };
         },
         [&] { memoryInput("08", "4", "0000"); },
         [&] { readWriteOnce("SpeedButton_Read_6B"); },
         {"6b", "read", "--id", id, "--at", "08", "--length", "4"},
         1,
         "",
         "Command Response=0xFC(Tag Return ErrorCode)"},
        {"write",
         [] {
             // Reports every byte of "0102", that is 2 of 2, as written.
             fake::on.WriteCard_6B = [](uint8_t *, const uint8_t *, uint8_t, const uint8_t *, uint8_t n,
                                        int32_t *written, int32_t *, int32_t) {
                 *written = n;
                 return 0;
             };
         },
         [&] { memoryInput("0A", "12", "0102"); },
         [&] { readWriteOnce("SpeedButton_Write_6B"); },
         {"6b", "write", "--id", id, "--at", "0A", "--data", "0102"},
         0,
         "",
         ""},
        {"write that reached fewer bytes",
         [] {
             // Reports only 1 of the 2 bytes, which both faces must turn into exit 1 and the count
             // in their words.
             fake::on.WriteCard_6B = [](uint8_t *, const uint8_t *, uint8_t, const uint8_t *, uint8_t, int32_t *written,
                                        int32_t *, int32_t) {
                 *written = 1;
                 return 0;
             };
         },
         [&] { memoryInput("0A", "12", "0102"); },
         [&] { readWriteOnce("SpeedButton_Write_6B"); },
         {"6b", "write", "--id", id, "--at", "0A", "--data", "0102"},
         1,
         "",
         "only 1 of 2 bytes written"},
        {"lock",
         [] {},
         [&] { memoryInput("20", "12", "0000"); },
         [&] { button("Button14")->click(); },
         {"6b", "lock", "--id", id, "--at", "20", "--yes"},
         0,
         "",
         ""},
        {"lock of a locked byte",
         [] { fake::defaultResult = 0x12; },
         [&] { memoryInput("20", "12", "0000"); },
         [&] { button("Button14")->click(); },
         {"6b", "lock", "--id", id, "--at", "20", "--yes"},
         1,
         "",
         cmdlog::FormatResultText(0x12).toStdString()},
        // Refused alike, and nothing sent.
        {"read of 0 bytes",
         [] {},
         [&] { memoryInput("08", "0", "0000"); },
         [&] { readWriteOnce("SpeedButton_Read_6B"); },
         {"6b", "read", "--id", id, "--at", "08", "--length", "0"},
         2,
         "",
         iso6b::kReadLengthOutOfRange.toStdString()},
        {"write of half a byte",
         [] {},
         [&] { memoryInput("08", "12", "123"); },
         [&] { readWriteOnce("SpeedButton_Write_6B"); },
         {"6b", "write", "--id", id, "--at", "08", "--data", "123"},
         2,
         "",
         "Please input in bytes in hexadecimal form!"},
        {"condition past the tag's last byte",
         [] {},
         [&] { byCondition("Same_6B", "224", "00"); },
         [&] { queryOnce(); },
         {"6b", "inventory", "--condition", "eq", "--at", "224", "--data", "00"},
         2,
         "",
         iso6b::kQueryAddressOutOfRange.toStdString()},
        // A field that holds something says what is wrong with it, not that it is empty.
        {"condition address in hexadecimal",
         [] {},
         [&] { byCondition("Same_6B", "1A", "00"); },
         [&] { queryOnce(); },
         {"6b", "inventory", "--condition", "eq", "--at", "1A", "--data", "00"},
         2,
         "",
         iso6b::kQueryAddressNotDecimal.toStdString()},
        {"length in hexadecimal",
         [] {},
         [&] { memoryInput("08", "1A", "0000"); },
         [&] { readWriteOnce("SpeedButton_Read_6B"); },
         {"6b", "read", "--id", id, "--at", "08", "--length", "1A"},
         2,
         "",
         iso6b::kLengthNotDecimal.toStdString()},
        // The tag's bytes end at DF; no face sends what lies beyond.
        {"read from E0",
         [] {},
         [&] { memoryInput("E0", "1", "0000"); },
         [&] { readWriteOnce("SpeedButton_Read_6B"); },
         {"6b", "read", "--id", id, "--at", "E0", "--length", "1"},
         2,
         "",
         iso6b::kByteAddressOutOfRange.toStdString()},
        {"read running past DF",
         [] {},
         [&] { memoryInput("D0", "17", "0000"); },
         [&] { readWriteOnce("SpeedButton_Read_6B"); },
         {"6b", "read", "--id", id, "--at", "D0", "--length", "17"},
         2,
         "",
         iso6b::kBeyondLastByte.toStdString()},
        {"write of 33 bytes",
         [] {},
         [&] { memoryInput("00", "12", kBytes33.c_str()); },
         [&] { readWriteOnce("SpeedButton_Write_6B"); },
         {"6b", "write", "--id", id, "--at", "00", "--data", kBytes33},
         2,
         "",
         iso6b::kWriteDataTooLong.toStdString()},
        {"lock of E0",
         [] {},
         [&] { memoryInput("E0", "12", "0000"); },
         [&] { button("Button14")->click(); },
         {"6b", "lock", "--id", id, "--at", "E0", "--yes"},
         2,
         "",
         iso6b::kByteAddressOutOfRange.toStdString()},
    };
    // The page runs first and orvane second on the same fake, reset before each script, so both
    // see identical answers. status starts at -1 until orvane() sets it.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        fake::reset();
        k.script();
        const Outcome p = page(k.pageInput, k.pageRun, k.cli[1] == "inventory");
        int status = -1;
        const Outcome o = orvane(k.cli, &status);
        faces::expectAgree(p, o, status, k.status, k.words);
        EXPECT_EQ(p.data, k.shown);
    }
}

// The lock state starts as "not said": a library that answers success and
// fills nothing was read by the page as "unlocked" (it started at 0), by
// orvane as neither. Now neither face claims a state no answer gave, and
// every call gets a tag error code of -1, whatever an earlier call left.
TEST_F(Faces6B, LockCheckSaysOnlyWhatTheTagAnswered)
{
    // result is what CheckLock_6B returns, and state is written to the out byte only when >= 0. A
    // state of 2, no state at all, or a nonzero result must each leave both verdicts empty.
    struct Case {
        int32_t result;
        int state; // -1: the library fills nothing
        std::string shown;
    } cases[] = {
        {0, 0, "unlocked"}, {0, 1, "locked"}, {0, -1, ""}, {0, 2, ""}, {0xFB, 1, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.result << " " << k.state);
        fake::reset();
        // k is captured by reference. Both faces run within this iteration, and the next iteration
        // resets the fake and installs a new lambda.
        fake::on.CheckLock_6B = [&k](uint8_t *, const uint8_t *, uint8_t, uint8_t *state, int32_t *, int32_t) {
            if (k.state >= 0)
                *state = uint8_t(k.state);
            return k.result;
        };
        const Outcome p = page([&] { memoryInput("1F", "12", "0000"); }, [&] { button("Button15")->click(); });
        int status = -1;
        const Outcome o = orvane({"6b", "check-lock", "--id", kIdText, "--at", "1F"}, &status);
        // Any nonzero result exits 1, even with a state written, as the 0xFB case checks.
        EXPECT_EQ(status, k.result == 0 ? 0 : 1);
        // The call carries -1 as tag error code, although page() left 0x0B in the link, and handle
        // 7 from SetUp.
        EXPECT_EQ(p.calls, (std::vector<std::string>{"CheckLock_6B(FF,[E0 04 01 00 00 00 00 AA],1F,out,-1,7)"}));
        EXPECT_EQ(o.calls, p.calls);
        EXPECT_EQ(p.data, k.shown);
        EXPECT_EQ(o.data, k.shown);
    }
}

} // namespace
