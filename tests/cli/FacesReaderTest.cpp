// The reader's own operations through the window and through orvane, against
// the recording library: opening and closing links first, then information,
// parameters, work mode, relays, hopping mode and the active-mode poll.
#include "FacesRun.h"
#include "ReaderFixture.h"

#include "reader/NetConnection.h"

#include <cstdlib>
#include <functional>

namespace {

bool linkCall(const std::string &fn)
{
    return fn == "OpenComPort" || fn == "AutoOpenComPort" || fn == "CloseSpecComPort" || fn == "OpenNetPort"
           || fn == "CloseNetPort";
}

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
    void SetUp() override
    {
        ReaderTest::SetUp();
        // COM numbers name no device: orvane's diagnosis of a port it may
        // not open stays out of the way.
        setenv("NORVEX_PORTS", "COM2=/nonexistent/rd-com2;COM3=/nonexistent/rd-com3", 1);
    }
    void TearDown() override { unsetenv("NORVEX_PORTS"); }
};

// A serial port chosen or searched for, and a TCP/IP link: the window opens
// it with its hidden controls' defaults and closes it with its buttons;
// orvane opens it for a command and closes it at the end.
TEST_F(FacesReader, Links)
{
    struct Case {
        const char *what;
        std::function<void()> script; // the library's answers
        std::function<void()> open, close; // the window's
        std::vector<std::string> cli;
        bool opened;
        std::vector<std::string> links; // the link calls both faces make
        bool closesAlike = true;
    };
    // COM2 answers at rate code `at` only; every other rate is silent.
    const auto answersAt = [](uint8_t at) {
        return [at] {
            fake::on.OpenComPort = [at](int32_t port, uint8_t *, uint8_t code, int32_t *handle) {
                *handle = code == at ? port : -1;
                return code == at ? 0 : 0x30;
            };
        };
    };
    const auto refuses = [](int32_t code) {
        return [code] {
            fake::on.OpenComPort = [code](int32_t, uint8_t *, uint8_t, int32_t *handle) {
                *handle = -1;
                return code;
            };
        };
    };
    const auto chosen = [this] {
        select("ComboBox_COM", 2);
        w.action("Action_OpenCOM")->onExecute(nullptr);
    };
    const auto closeCom = [this] { w.action("Action_CloseCOM")->onExecute(nullptr); };
    const auto openNet = [this] { group<NetConnection>(w).opnetClick(); };
    const auto closeNet = [this] { group<NetConnection>(w).closenetClick(); };
    const std::vector<std::string> allRates = {"OpenComPort(2,FF,06,-1)", "OpenComPort(2,FF,05,-1)",
                                               "OpenComPort(2,FF,04,-1)", "OpenComPort(2,FF,02,-1)",
                                               "OpenComPort(2,FF,01,-1)", "OpenComPort(2,FF,00,-1)"};
    const Case cases[] = {
        {"a chosen port finds the reader's rate", answersAt(5), chosen, closeCom,
         {"info", "--serial", "COM2"}, true,
         {"OpenComPort(2,FF,06,-1)", "OpenComPort(2,FF,05,-1)", "CloseSpecComPort(2)"}},
        {"a chosen port where no rate answers", answersAt(9), chosen, closeCom, {"info", "--serial", "COM2"}, false,
         allRates},
        // No rate makes a missing port appear, nor opens one open already.
        {"a chosen port that does not exist", refuses(0x38), chosen, closeCom, {"info", "--serial", "COM2"}, false,
         {"OpenComPort(2,FF,06,-1)"}},
        {"a chosen port open already", refuses(0x35), chosen, closeCom, {"info", "--serial", "COM2"}, false,
         {"OpenComPort(2,FF,06,-1)"}},
        {"the search of the ports at 57600 bit/s",
         [] {
             fake::on.AutoOpenComPort = [](int32_t *port, uint8_t *, uint8_t, int32_t *handle) {
                 *port = *handle = 3;
                 return 0;
             };
         },
         [this] {
             select("ComboBox_COM", 0);
             w.action("Action_OpenCOM")->onExecute(nullptr);
         },
         closeCom, {"info", "--baud", "57600"}, true, {"AutoOpenComPort(0,FF,05,-1)", "CloseSpecComPort(3)"}},
        // The window closes a TCP/IP link by the port number of its edit,
        // orvane by the handle: the library takes either.
        {"TCP/IP at the default address",
         [] {
             fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
                 *handle = 7;
                 return 0;
             };
         },
         openNet, closeNet, {"info", "--tcp", "192.168.1.192"}, true, {"OpenNetPort(6000,\"192.168.1.192\",FF,-1)"},
         false},
        {"TCP/IP refused",
         [] {
             fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
                 *handle = -1;
                 return 0x30;
             };
         },
         openNet, closeNet, {"info", "--tcp", "192.168.1.192:6000"}, false,
         {"OpenNetPort(6000,\"192.168.1.192\",FF,-1)"}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        fake::reset();
        answerInformation(info);
        k.script();
        w.link.PortHandle = -1;
        k.open();
        const bool pageOpened = w.link.LinkOpen;
        k.close();
        EXPECT_FALSE(w.link.LinkOpen);
        const std::vector<std::string> page = callsWhere(true, k.closesAlike);
        fake::calls.clear();
        const faces::Run o = faces::orvaneAsGiven(k.cli);
        EXPECT_EQ(page, k.links);
        EXPECT_EQ(callsWhere(true, k.closesAlike), k.links) << o.err;
        EXPECT_EQ(pageOpened, k.opened);
        EXPECT_EQ(o.status, k.opened ? cli::kOk : cli::kFailed) << o.err;
        c<QComboBox>("ComboBox_AlreadyOpenCOM")->clear();
    }
}

} // namespace
