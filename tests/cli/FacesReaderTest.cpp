// The reader's own operations through the window and through orvane, against
// the recording library: opening and closing links first, then information,
// parameters, work mode, relays, hopping mode and the active-mode poll.
#include "FacesRun.h"
#include "ReaderFixture.h"

#include "ops/CmdLog.h"
#include "reader/ActiveMonitor.h"
#include "reader/NetConnection.h"
#include "reader/ReaderInfo.h"
#include "reader/WorkMode.h"
#include "tags/FrequencyAnalysis.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// True for the functions that open or close a serial or TCP/IP link; the Links test compares these
// calls and nothing else.
bool linkCall(const std::string &fn)
{
    return fn == "OpenComPort" || fn == "AutoOpenComPort" || fn == "CloseSpecComPort" || fn == "OpenNetPort"
        || fn == "CloseNetPort";
}

// Keeps, in the order made, the recorded calls that are link calls when `links` is true, and all
// others when it is false. With `closes` false, names starting with "Close" are dropped too. rfind
// at position 0 tests the prefix, so [OpenNetPort(...), CloseNetPort(7)] becomes
// [OpenNetPort(...)].
std::vector<std::string> callsWhere(bool links, bool closes = true)
{
    std::vector<std::string> out;
    for (const fake::Call &call : fake::calls)
        if (linkCall(call.fn) == links && (closes || call.fn.rfind("Close", 0) != 0))
            out.push_back(call.str());
    return out;
}

class FacesReader : public ReaderTest {
protected:
    // The base setup runs first; the variable is then set with overwrite on, replacing any value
    // already in the environment.
    void SetUp() override
    {
        ReaderTest::SetUp();
        // COM numbers name no device: orvane's diagnosis of a port it may
        // not open stays out of the way.
        setenv("NORVEX_PORTS", "COM2=/nonexistent/rd-com2;COM3=/nonexistent/rd-com3", 1);
    }
    // The variable is removed so that later tests in the process do not see the two port names.
    void TearDown() override { unsetenv("NORVEX_PORTS"); }
};

// A serial port chosen or searched for, and a TCP/IP link: the window opens
// it with its hidden controls' defaults and closes it with its buttons;
// orvane opens it for a command and closes it at the end.
TEST_F(FacesReader, Links)
{
    // One link scenario, played through the window and then through orvane.
    struct Case {
        const char *what;
        std::function<void()> script;      // the library's answers
        std::function<void()> open, close; // the window's
        std::vector<std::string> cli;
        bool opened;
        std::vector<std::string> links; // the link calls both faces make
        // When false, calls named "Close..." are left out of both lists, since the two faces close
        // a TCP/IP link with different arguments.
        bool closesAlike = true;
    };
    // COM2 answers at rate code `at` only; every other rate is silent.
    const auto answersAt = [](uint8_t at) {
        // A successful open hands back the port number as the handle, so the close that follows
        // names the same port: opening COM2 at code 05 ends with CloseSpecComPort(2).
        return [at] {
            fake::on.OpenComPort = [at](int32_t port, uint8_t *, uint8_t code, int32_t *handle) {
                *handle = code == at ? port : -1;
                // Every other code fails with 0x30, so each face moves on to the next rate code.
                return code == at ? 0 : 0x30;
            };
        };
    };
    const auto refuses = [](int32_t code) {
        // Every attempt fails with `code` and a handle of -1, whatever rate is asked for.
        return [code] {
            fake::on.OpenComPort = [code](int32_t, uint8_t *, uint8_t, int32_t *handle) {
                *handle = -1;
                return code;
            };
        };
    };
    // Index 2 of ComboBox_COM picks the port recorded as 2 in OpenComPort(2,...).
    const auto chosen = [this] {
        select("ComboBox_COM", 2);
        w.action("Action_OpenCOM")->onExecute(nullptr);
    };
    const auto closeCom = [this] { w.action("Action_CloseCOM")->onExecute(nullptr); };
    const auto openNet = [this] { group<NetConnection>(w).opnetClick(); };
    const auto closeNet = [this] { group<NetConnection>(w).closenetClick(); };
    // The rate codes tried on a port, in order from 06 down, with 03 not among them. A port where
    // none answers gets all six attempts and no close.
    const std::vector<std::string> allRates = {"OpenComPort(2,FF,06,-1)", "OpenComPort(2,FF,05,-1)",
                                               "OpenComPort(2,FF,04,-1)", "OpenComPort(2,FF,02,-1)",
                                               "OpenComPort(2,FF,01,-1)", "OpenComPort(2,FF,00,-1)"};
    // In the first case code 06 fails and 05 succeeds, so the expected calls stop there and end
    // with the close. answersAt(9) matches no code, so all six attempts follow.
    const Case cases[] = {
        {"a chosen port finds the reader's rate",
         answersAt(5),
         chosen,
         closeCom,
         {"info", "--serial", "COM2"},
         true,
         {"OpenComPort(2,FF,06,-1)", "OpenComPort(2,FF,05,-1)", "CloseSpecComPort(2)"}},
        {"a chosen port where no rate answers",
         answersAt(9),
         chosen,
         closeCom,
         {"info", "--serial", "COM2"},
         false,
         allRates},
        // No rate makes a missing port appear, nor opens one open already.
        {"a chosen port that does not exist",
         refuses(0x38),
         chosen,
         closeCom,
         {"info", "--serial", "COM2"},
         false,
         {"OpenComPort(2,FF,06,-1)"}},
        {"a chosen port open already",
         refuses(0x35),
         chosen,
         closeCom,
         {"info", "--serial", "COM2"},
         false,
         {"OpenComPort(2,FF,06,-1)"}},
        {"the search of the ports at 57600 bit/s",
         [] {
             // The search reports port 3 with handle 3, which is why both faces close with
             // CloseSpecComPort(3).
             fake::on.AutoOpenComPort = [](int32_t *port, uint8_t *, uint8_t, int32_t *handle) {
                 *port = *handle = 3;
                 return 0;
             };
         },
         [this] {
             // Index 0 of ComboBox_COM makes the window search instead of opening a named port.
             // orvane searches when given only --baud, and 57600 becomes rate code 05 in both
             // faces' calls.
             select("ComboBox_COM", 0);
             w.action("Action_OpenCOM")->onExecute(nullptr);
         },
         closeCom,
         {"info", "--baud", "57600"},
         true,
         {"AutoOpenComPort(0,FF,05,-1)", "CloseSpecComPort(3)"}},
        // The window closes a TCP/IP link by the port number of its edit,
        // orvane by the handle: the library takes either.
        {"TCP/IP at the default address",
         [] {
             // Handle 7 is what orvane closes by, while the window closes by its port edit; this
             // is why closes are not compared for the TCP/IP rows.
             fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
                 *handle = 7;
                 return 0;
             };
         },
         openNet,
         closeNet,
         {"info", "--tcp", "192.168.1.192"},
         true,
         {"OpenNetPort(6000,\"192.168.1.192\",FF,-1)"},
         false},
        {"TCP/IP refused",
         [] {
             fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
                 *handle = -1;
                 // A refused open leaves the window closed and orvane failing, with only the open
                 // attempt recorded.
                 return 0x30;
             };
         },
         openNet,
         closeNet,
         {"info", "--tcp", "192.168.1.192:6000"},
         false,
         {"OpenNetPort(6000,\"192.168.1.192\",FF,-1)"},
         false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The previous case's calls and scripted answers are reset; this case's script then runs
        // after answerInformation, so its answers stand over anything set before it.
        fake::reset();
        answerInformation(info);
        k.script();
        // Without this, a handle left by the previous case would remain in the window's link
        // state.
        w.link.PortHandle = -1;
        k.open();
        // Read before closing, because the close below must leave the link shut whether or not it
        // opened.
        const bool pageOpened = w.link.LinkOpen;
        k.close();
        EXPECT_FALSE(w.link.LinkOpen);
        // The window's calls are taken before the clear. orvaneAsGiven clears the record again on
        // entry, so the list checked below holds orvane's calls alone.
        const std::vector<std::string> page = callsWhere(true, k.closesAlike);
        fake::calls.clear();
        // Run as given, without the TCP/IP options that faces::orvane adds, so each case names its
        // own link.
        const faces::Run o = faces::orvaneAsGiven(k.cli);
        EXPECT_EQ(page, k.links);
        EXPECT_EQ(callsWhere(true, k.closesAlike), k.links) << o.err;
        EXPECT_EQ(pageOpened, k.opened);
        // A link that does not open gives kFailed, not the usage status.
        EXPECT_EQ(o.status, k.opened ? cli::kOk : cli::kFailed) << o.err;
        // Emptied so that ports listed as already open in this case do not affect the next case's
        // open.
        c<QComboBox>("ComboBox_AlreadyOpenCOM")->clear();
    }
}

// What a face did with the functions a row compares: the calls, the value
// it showed (a row's own choice), and every text it reported.
struct Outcome {
    // Only the calls of the row's own functions, so orvane's reads before a write drop out.
    std::vector<std::string> calls;
    // Empty where the row names no value; otherwise compared as text with quotes removed.
    std::string value;
    // For the window, dialog texts plus the status bar; for orvane, standard output plus standard
    // error.
    std::string texts;
};

// Keeps, in the order made, the calls whose function name is one of `fns`; arguments play no part
// in the match.
std::vector<std::string> callsOf(const std::vector<std::string> &fns)
{
    std::vector<std::string> out;
    for (const fake::Call &call : fake::calls)
        if (std::find(fns.begin(), fns.end(), call.fn) != fns.end())
            out.push_back(call.str());
    return out;
}

// Information, parameter writes, work mode, relays, hopping mode and the
// active-mode poll, on a TCP/IP link at handle 7 in both faces. A row
// compares the calls of its own functions: orvane reads the reader's values
// before a write where the page takes them from its controls.
TEST_F(FacesReader, Operations)
{
    // One operation, run through the window's handler and then through orvane, both on handle 7.
    struct Case {
        const char *what;
        std::function<void()> script;
        std::function<void()> page; // sets the controls and runs the handler
        std::vector<std::string> cli;
        int status;
        std::vector<std::string> calls; // of the functions named in them
        std::string words;              // in what both faces report
        // Left empty in rows without a shown value; its text is compared with the record field
        // that cliValue names.
        std::function<std::string()> pageValue;
        const char *cliValue; // the record's field that shows the same
    };
    const auto wm = [this]() -> WorkMode & { return group<WorkMode>(w); };
    const auto fa = [this]() -> FrequencyAnalysis & { return group<FrequencyAnalysis>(w); };
    // Sets fake::defaultResult to `code`; the refused rows then expect that code's text from both
    // faces.
    const auto answers = [](int32_t code) { return [code] { fake::defaultResult = code; }; };
    const auto none = [] {};
    // A row's status is compared with orvane's exit status: 0 for success, 1 for a reader that
    // answers with an error.
    const Case cases[] = {
        {"information",
         none,
         [&] { group<ReaderInfo>(w).Action_GetReaderInformationExecute(); },
         {"info"},
         0,
         {"GetReaderInformation(FF,out,out,out,out,out,out,out,7)"},
         "",
         [&] { return text("Edit_Version").toStdString(); },
         "version"},
        {"information, no answer",
         [this] { info.result = 0x30; },
         [&] { group<ReaderInfo>(w).Action_GetReaderInformationExecute(); },
         {"info"},
         1,
         {"GetReaderInformation(FF,out,out,out,out,out,out,out,7)"},
         "0x30(Communication error)"},
        {"basic parameters",
         none,
         [&] {
             // The new address "00" is written first, under the old address FF; every write after
             // it in the expected calls addresses 00.
             c<QLineEdit>("Edit_NewComAdr")->setText("00");
             c<QAbstractButton>("RadioButton_band5")->setChecked(true);
             select("ComboBox_dminfre", 3);
             select("ComboBox_dmaxfre", 10);
             // Power index 20 and --power 20 both appear as 14, which is 20 in hex.
             select("ComboBox_PowerDbm", 20);
             select("ComboBox_baud", 3);
             select("ComboBox_scantime", 7);
             group<ReaderInfo>(w).Action_SetReaderInformationExecute(w.action("Action_SetReaderInformation"));
         },
         {"set", "--new-address", "00", "--power", "20", "--band", "eu", "--channels", "3-10", "--rate", "57600",
          "--scan-time", "10"},
         0,
         {"WriteComAdr(FF,00,7)", "SetPowerDbm(00,14,7)", "Writedfre(00,4A,03,7)", "Writebaud(00,05,7)",
          "WriteScanTime(00,0A,7)"},
         "WriteInventoryScanTime Success"},
        {"factory defaults",
         none,
         [&] {
             // The factory power follows the version the page has read.
             group<ReaderInfo>(w).Action_GetReaderInformationExecute();
             // The defaults action's expected calls differ from the row above only in the power
             // and frequency bytes.
             group<ReaderInfo>(w).Action_SetReaderInformationExecute(w.action("Action_SetReaderInformation_0"));
         },
         {"defaults"},
         0,
         {"WriteComAdr(FF,00,7)", "SetPowerDbm(00,1E,7)", "Writedfre(00,3E,00,7)", "Writebaud(00,05,7)",
          "WriteScanTime(00,0A,7)"},
         "RestoreInventoryScanTime Success"},
        {"work-mode block",
         none,
         [&] {
             select("ComboBox4", 1);
             for (const char *r : {"RadioButton6", "RadioButton8", "RadioButton15", "RadioButton17", "RadioButton12"})
                 c<QAbstractButton>(r)->setChecked(true);
             // The first address "1A" reaches the call as the fourth byte of the work-mode block.
             c<QLineEdit>("Edit1")->setText("1A");
             select("ComboBox5", 3);
             select("ComboBox6", 3);
             wm().Button7Click();
         },
         {"workmode",      "set", "--mode",         "active", "--protocol", "6b",   "--output",        "serial",
          "--buzzer",      "off", "--address-unit", "byte",   "--area",     "user", "--first-address", "1A",
          "--read-number", "4",   "--filter-time",  "3"},
         0,
         {"SetWorkMode(FF,[01 0F 03 1A 04 03],7)"},
         ""},
        {"Wiegand output",
         none,
         [&] {
             c<QAbstractButton>("RadioButton2")->setChecked(true);
             c<QAbstractButton>("RadioButton3")->setChecked(true);
             // Interval 20, pulse width 10 and pulse interval 15 reach SetWGParameter as 14, 0A
             // and 0F, their hex forms.
             select("ComboBox1", 20);
             select("ComboBox2", 9);
             select("ComboBox3", 14);
             wm().Button6Click();
         },
         {"workmode", "set", "--wiegand", "34", "--wiegand-order", "lsb", "--wg-interval", "20", "--wg-pulse-width",
          "10", "--wg-pulse-interval", "15"},
         0,
         {"SetWGParameter(FF,03,14,0A,0F,7)"},
         ""},
        {"EAS accuracy",
         none,
         [&] {
             select("ComboBox7", 5);
             wm().Button10Click();
         },
         {"workmode", "set", "--accuracy", "5"},
         0,
         {"SetAccuracy(FF,05,7)"},
         "\u201CSetAccuracy\u201D : successfully"},
        {"offset time refused",
         answers(0xFF),
         [&] {
             // An offset time of 40 goes out as 28, its hex form; the scripted 0xFF answer makes
             // both faces report the parameter error.
             select("ComboBox_OffsetTime", 40);
             wm().Button_OffsetTimeClick();
         },
         {"workmode", "set", "--offset-time", "40"},
         1,
         {"SetOffsetTime(FF,28,7)"},
         "0xFF(Parameter Error)"},
        {"trigger time",
         none,
         [&] {
             // A trigger time of 10 goes out as 0A.
             select("ComboBox_tigtime", 10);
             wm().Button_TiggertimeClick();
         },
         {"workmode", "set", "--trigger-time", "10"},
         0,
         {"SetTriggerTime(FF,0A,7)"},
         ""},
        {"relay 1 active",
         none,
         [&] {
             // Relay 1 active and relay 2 released are sent as the single byte 01.
             select("ComboBox9", 1);
             select("ComboBox10", 0);
             wm().Button_relayClick();
         },
         {"workmode", "set", "--relay1", "active", "--relay2", "release"},
         0,
         {"SetRelay(FF,01,7)"},
         ""},
        {"hopping mode set",
         none,
         [&] {
             select("ComboBox8", 1);
             fa().Button21Click();
         },
         {"hop", "set", "adaptive"},
         0,
         {"SetFhssMode(FF,01,7)"},
         ""},
        {"hopping mode read",
         [] {
             // The read answers mode 1, so the value shown must move away from the index 0 set
             // beforehand.
             fake::on.GetFhssMode = [](uint8_t *, int32_t *mode, int32_t) {
                 *mode = 1;
                 return 0;
             };
         },
         [&] {
             // Starting from index 0 makes a read that sets 1 visible: the page's index and
             // orvane's "code" field must both come out as 1.
             select("ComboBox8", 0);
             fa().Button23Click();
         },
         {"hop", "get"},
         0,
         {"GetFhssMode(FF,out,7)"},
         "",
         [&] { return std::to_string(c<QComboBox>("ComboBox8")->currentIndex()); },
         "code"},
        // A refused read changes nothing the page shows.
        {"hopping mode read refused",
         answers(0xEE),
         [&] {
             // The refused read must leave index 0. With no cliValue, this row compares an empty
             // value on both sides.
             select("ComboBox8", 0);
             fa().Button23Click();
         },
         {"hop", "get"},
         1,
         {"GetFhssMode(FF,out,7)"},
         "0xEE(Return command error)"},
        {"active-mode poll on a link gone",
         [] { fake::on.ReadActiveModeData = [](uint8_t *, int32_t *, int32_t) { return 0x30; }; },
         [&] { group<ActiveMonitor>(w).Timer1Timer(); },
         {"active", "--count", "1"},
         1,
         {"ReadActiveModeData(out,out,7)"},
         "\u201CReadActiveModeData\u201D Command Response=0x30"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        fake::reset();
        // Every row starts from the default information answer; rows that need other answers
        // script them next.
        answerInformation(ReaderAnswer{});
        report = {};
        k.script();
        std::vector<std::string> fns;
        // The function name is the text before "(": "SetWorkMode(FF,[...],7)" gives "SetWorkMode".
        for (const std::string &call : k.calls)
            fns.push_back(call.substr(0, call.find('(')));

        // The window is put on an open TCP/IP link at handle 7 with address FF. This matches the
        // handle faces::orvane opens, so both faces address the same link.
        w.link.ReaderAddress = 0xFF;
        w.link.PortHandle = 7;
        w.link.LinkOpen = true;
        // Cleared because the status bar's text becomes part of the page's texts.
        w.setStatusText(0, QString());
        dialogs().clear();
        // One Ok is queued for any dialog the handler shows.
        dialogs().answers.assign({Dialogs::Ok});
        vcl::guard(k.page);
        Outcome page{callsOf(fns), k.pageValue ? k.pageValue() : std::string(), {}};
        for (const auto &m : dialogs().shown)
            page.texts += m.text.toStdString() + "\n";
        page.texts += w.statusText(0).toStdString();

        // faces::orvane clears the recorded calls first, so callsOf below sees orvane's calls
        // alone.
        const faces::Run o = faces::orvane(k.cli);
        Outcome cli{callsOf(fns), {}, o.out + o.err};
        // The field is read only on success. dump gives JSON text, and the quotes are then
        // removed, so a string "1" and a number 1 both compare as 1. Example: GetFhssMode
        // answering 1 gives "code": 1, dumped as 1, equal to the page's index 1.
        if (k.cliValue && o.status == cli::kOk)
            cli.value = nlohmann::json::parse(o.out)[k.cliValue].dump();
        cli.value.erase(std::remove(cli.value.begin(), cli.value.end(), '"'), cli.value.end());

        EXPECT_EQ(page.calls, k.calls);
        EXPECT_EQ(cli.calls, k.calls) << o.err;
        EXPECT_EQ(o.status, k.status) << o.err;
        EXPECT_EQ(page.value, cli.value);
        // An empty `words` is found in any text, so those rows check only calls, status and value.
        EXPECT_NE(page.texts.find(k.words), std::string::npos) << page.texts;
        EXPECT_NE(cli.texts.find(k.words), std::string::npos) << cli.texts;
    }
}

} // namespace
