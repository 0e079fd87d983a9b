// The same tag operation through the page and through orvane, against the
// recording library: the calls each face makes and what it reports must agree.
#include "FacesRun.h"
#include "Gen2Fixture.h"

#include "ops/CmdLog.h"
#include "ops/TagCore.h"
#include "tags/Gen2Lock.h"
#include "tags/Gen2Memory.h"
#include "tags/Gen2Protect.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using namespace tagcore;
using faces::Outcome;
using faces::tagCalls;

// Compares the Gen2 page with orvane on the same fake::calls record; link opening and closing are
// left out of both faces' calls.
class Faces : public Gen2Test {
protected:
    // orvane in this process, on the recording library: the link opens on
    // handle 7, as the page's fixture has it.
    Outcome orvane(std::vector<std::string> args, int *status = nullptr)
    {
        // Taken before args is moved into faces::orvane below; only reads have their data taken
        // from the output.
        const bool read = args[0] == "read";
        const faces::Run run = faces::orvane(std::move(args));
        if (status)
            *status = run.status;
        // orvane's texts are its standard error only; its data comes from the JSON output below.
        Outcome o{tagCalls(), {}, run.err};
        // Failed runs and non-read runs keep data empty, as does a read whose output has no "data"
        // member.
        if (run.status == cli::kOk && read) {
            const auto j = nlohmann::json::parse(run.out);
            if (j.contains("data"))
                o.data = j["data"];
        }
        return o;
    }

    // The page's handler run with the controls `input` sets.
    Outcome page(const std::function<void()> &input, const std::function<void()> &handler)
    {
        // Cleared first, so the data compared is what this handler wrote.
        c<QPlainTextEdit>("Memo_DataShow")->clear();
        input();
        forget();
        answer({Dialogs::Ok});
        vcl::guard(handler);
        // The memo's text, trimmed, stands for what the page showed. The texts join every shown
        // message and then the log.
        Outcome o{tagCalls(), c<QPlainTextEdit>("Memo_DataShow")->toPlainText().trimmed().toStdString(), {}};
        for (const QString &t : shownTexts())
            o.texts += t.toStdString() + "\n";
        o.texts += log().toStdString();
        return o;
    }

    // pc defaults to false, so CheckBox2 is cleared in cases that do not ask for it and the
    // previous case's check does not carry over.
    void memory(const char *bank, const char *word, const char *count, const char *password, const char *data,
                bool pc = false)
    {
        check(bank);
        c<QCheckBox>("CheckBox2")->setChecked(pc);
        set("Edit_WordPtr", word);
        set("Edit_Len", count);
        set("Edit_AccessCode2", password);
        set("Edit_WriteData", data);
    }
    void action(const char *name) { w.action(name)->execute(); }
    // One read of the repeating read, as its first tick makes it.
    void readOnce()
    {
        // One read through the button and one timer tick. The timer is then stopped and the button
        // unchecked, so exactly one tick runs and the next case finds the repeating read off.
        auto *button = c<QAbstractButton>("SpeedButton_Read_G2");
        button->click();
        group<Gen2Memory>(w).Timer_G2_ReadTimer();
        w.Timer_G2_Read->stop();
        button->setChecked(false);
    }
};

TEST_F(Faces, Gen2)
{
    const std::string epc = kEpcText;
    struct Case {
        const char *what;
        std::function<void()> script; // the library's answers
        std::function<void()> pageInput, pageRun;
        std::vector<std::string> cli;
        int status;
        std::string words; // in what both faces report
    } cases[] = {
        {"read user words",
         [] {
             // The answer fills four bytes, 11 22 33 44 (0x11 times 1 to 4), for the two words
             // asked; the page's memo and orvane's data must show the same.
             fake::on.ReadCard_G2 = [](uint8_t *, const uint8_t *, uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t,
                                       uint8_t, uint8_t, uint8_t *data, uint8_t, int32_t *, int32_t) {
                 for (uint8_t i = 0; i < 4; ++i)
                     data[i] = uint8_t(0x11 * (i + 1));
                 return 0;
             };
         },
         [&] { memory("C_User", "02", "2", "1234ABCD", ""); },
         [&] { readOnce(); },
         {"read", "--epc", epc, "--bank", "user", "--word", "02", "--count", "2", "--password", "1234ABCD"},
         0,
         ""},
        {"read answered with a tag error",
         [] {
             fake::on.ReadCard_G2 = [](uint8_t *, const uint8_t *, uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t,
                                       uint8_t, uint8_t, uint8_t *, uint8_t, int32_t *tagError, int32_t) {
                 *tagError = 0x0B;
                 // The call fails with 0xFC and tag error 0x0B. Both faces must show the text
                 // FormatTagErrorText gives for 0x0B, and orvane returns status 1.
                 return 0xFC;
             };
         },
         [&] { memory("C_TID", "00", "4", "00000000", ""); },
         [&] { readOnce(); },
         {"read", "--epc", epc, "--bank", "tid", "--count", "4"},
         1,
         cmdlog::FormatTagErrorText(0x0B).toStdString()},
        {"write",
         [] {},
         [&] { memory("C_User", "01", "4", "00000000", "AABBCCDD"); },
         [&] { action("Action_ShowOrChangeData_write"); },
         {"write", "--epc", epc, "--bank", "user", "--word", "01", "--data", "AABBCCDD"},
         0,
         ""},
        {"write with the PC word",
         [] {},
         [&] { memory("C_EPC", "02", "4", "00000000", "AABBCCDD", true); },
         [&] { action("Action_ShowOrChangeData_write"); },
         {"write", "--epc", epc, "--data", "AABBCCDD", "--pc"},
         0,
         ""},
        {"block write",
         [] {},
         [&] { memory("C_User", "00", "4", "00000000", "0102"); },
         [&] { c<QAbstractButton>("Button_writeblock")->click(); },
         {"write-block", "--epc", epc, "--bank", "user", "--data", "0102"},
         0,
         ""},
        {"block erase",
         [] {},
         [&] { memory("C_User", "03", "5", "00000000", ""); },
         [&] { action("Action_ShowOrChangeData_BlockErase"); },
         {"erase", "--epc", epc, "--bank", "user", "--word", "03", "--count", "5"},
         0,
         ""},
        {"erase of the EPC bank from word 0",
         [] {},
         [&] { memory("C_EPC", "00", "4", "00000000", ""); },
         [&] { action("Action_ShowOrChangeData_BlockErase"); },
         {"erase", "--epc", epc, "--word", "00"},
         2,
         kEraseFromWordZero.toStdString()},
        {"access password of 7 digits",
         [] {},
         [&] { memory("C_User", "00", "4", "1234567", ""); },
         [&] { action("Action_ShowOrChangeData_write"); },
         // Each face says it in its own words (the window's text, orvane's "got 7"): the
         // words are checked in PasswordsInEachFacesWords.
         {"write", "--epc", epc, "--bank", "user", "--data", "0102", "--password", "1234567"},
         2,
         ""},
        {"kill",
         [] {},
         [&] { set("Edit_DestroyCode", "11223344"); },
         [&] { w.action("Action_DestroyCard")->execute(); },
         {"kill", "--epc", epc, "--kill-password", "11223344", "--yes"},
         0,
         ""},
        {"kill password of 7 digits",
         [] {},
         [&] { set("Edit_DestroyCode", "1122334"); },
         [&] { w.action("Action_DestroyCard")->execute(); },
         {"kill", "--epc", epc, "--kill-password", "1122334", "--yes"},
         2,
         ""},
        {"lock the user bank secured",
         [] {},
         [&] {
             check("P_User");
             check("Proect2");
             set("Edit_AccessCode1", "12345678");
         },
         [&] { run(&Gen2Lock::Action_SetProtectStateExecute); },
         {"lock", "--epc", epc, "--password", "12345678", "--target", "user", "--state", "secured"},
         0,
         ""},
        {"write EPC",
         [] {},
         [&] {
             set("Edit_WriteEPC", "1234ABCD");
             set("Edit_AccessCode3", "00000000");
         },
         [&] { run(&Gen2Lock::Action_WriteEPC_G2Execute); },
         {"write-epc", "--new-epc", "1234ABCD"},
         0,
         ""},
        {"write EPC refused",
         [] {},
         [&] {
             set("Edit_WriteEPC", "123");
             set("Edit_AccessCode3", "00000000");
         },
         [&] { run(&Gen2Lock::Action_WriteEPC_G2Execute); },
         {"write-epc", "--new-epc", "123"},
         2,
         kWordsMessage.toStdString()},
        {"read protection of the tag named",
         [] {},
         [&] { set("Edit_AccessCode4", "0000ABCD"); },
         [&] { run(&Gen2Protect::Action_SetReadProtect_G2Execute); },
         {"protect", "set", "--epc", epc, "--password", "0000ABCD"},
         0,
         ""},
        {"read protection removed, refused by the reader",
         [] { fake::on.RemoveReadProtect_G2 = [](uint8_t *, const uint8_t *, int32_t *, int32_t) { return 0xFB; }; },
         [&] { set("Edit_AccessCode4", "00000000"); },
         [&] { run(&Gen2Protect::Action_RemoveReadProtect_G2Execute); },
         {"protect", "remove"},
         1,
         cmdlog::FormatResultText(0xFB).toStdString()},
        {"EAS alarm set",
         [] {},
         [&] {
             check("Alarm_G2");
             set("Edit_AccessCode5", "00000000");
         },
         [&] { run(&Gen2Protect::Action_SetEASAlarm_G2Execute); },
         {"eas", "set", "--epc", epc},
         0,
         ""},
        {"user words 4 and 5 locked",
         [] {},
         [&] {
             // Index 2 of ComboBox_BlockNum pairs with --word 4, the block of user words 4 and 5.
             c<QComboBox>("ComboBox_BlockNum")->setCurrentIndex(2);
             set("Edit_AccessCode6", "00000000");
         },
         [&] { run(&Gen2Protect::Action_LockUserBlock_G2Execute); },
         {"user-lock", "--epc", epc, "--word", "4", "--yes"},
         0,
         ""},
    };
    // Each case resets the library, applies its script, then runs the page and then orvane.
    // orvane's run clears the record first, so each outcome holds its own face's calls.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        fake::reset();
        k.script();
        const Outcome p = page(k.pageInput, k.pageRun);
        int status = -1;
        const Outcome o = orvane(k.cli, &status);
        faces::expectAgree(p, o, status, k.status, k.words);
    }
}

// The page's edit holds 8 digits; orvane took 12 and killed the tag with the
// first 8. Now it refuses them, as it refuses 7, and sends nothing.
TEST_F(Faces, KillPasswordLongerThanEight)
{
    int status = -1;
    // Twelve hex digits given to --kill-password.
    const Outcome o = orvane({"kill", "--epc", kEpcText, "--kill-password", "112233445566", "--yes"}, &status);
    EXPECT_EQ(status, cli::kUsage);
    // A refused password sends nothing to the reader.
    EXPECT_TRUE(o.calls.empty());
    EXPECT_NE(o.texts.find("--kill-password: must be exactly 8 hexadecimal digits, got 12"), std::string::npos)
        << o.texts;
}

// A short password: the page keeps the window's text, orvane says what is wrong.
TEST_F(Faces, PasswordsInEachFacesWords)
{
    fake::reset();
    // The access password has seven digits, one short of the eight both faces need.
    const Outcome p =
        page([&] { memory("C_User", "00", "4", "1234567", ""); }, [&] { action("Action_ShowOrChangeData_write"); });
    int status = -1;
    const Outcome o =
        orvane({"write", "--epc", kEpcText, "--bank", "user", "--data", "0102", "--password", "1234567"}, &status);
    EXPECT_EQ(status, cli::kUsage);
    // Neither face may call the library for a refused password.
    EXPECT_TRUE(p.calls.empty() && o.calls.empty());
    EXPECT_NE(p.texts.find(kAccessPasswordShort.toStdString()), std::string::npos) << p.texts;
    EXPECT_NE(o.texts.find("--password: must be exactly 8 hexadecimal digits, got 7"), std::string::npos) << o.texts;
}

} // namespace
