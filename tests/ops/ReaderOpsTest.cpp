// Opening links and writing the basic parameters on the recording library:
// the calls, their order and what the link state keeps of them.
#include "FakeNorvex.h"
#include "ops/CmdLog.h"
#include "ops/LinkOps.h"
#include "ops/ReaderCore.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

Calls made()
{
    Calls out;
    for (const fake::Call &c : fake::calls)
        out.push_back(c.str());
    return out;
}

class ReaderOps : public testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

// Without a rate each rate is tried in turn, addressed as asked each time
// (a failed try may have rewritten the address), until one answers; a port
// that is open already or does not exist ends the search at once.
TEST_F(ReaderOps, SerialRateSearch)
{
    const struct {
        const char *what;
        int32_t port;
        std::optional<uint8_t> baud;
        uint8_t answeringRate; // 0xFF: no rate answers
        int32_t failure;       // the result of a try at any other rate
        Calls calls;
        int32_t code;
        uint8_t baudCode;
    } cases[] = {
        {"found at 38400",
         3,
         {},
         2,
         0x30,
         {"OpenComPort(3,00,06,0)", "OpenComPort(3,00,05,0)", "OpenComPort(3,00,04,0)", "OpenComPort(3,00,02,0)"},
         0,
         2},
        {"none answers",
         3,
         {},
         0xFF,
         0x30,
         {"OpenComPort(3,00,06,0)", "OpenComPort(3,00,05,0)", "OpenComPort(3,00,04,0)", "OpenComPort(3,00,02,0)",
          "OpenComPort(3,00,01,0)", "OpenComPort(3,00,00,0)", "GetOpenError(out)"},
         0x30,
         0},
        {"open already",
         3,
         {},
         2,
         NORVEX_PORT_OPENED,
         {"OpenComPort(3,00,06,0)", "GetOpenError(out)"},
         NORVEX_PORT_OPENED,
         6},
        {"no such port",
         3,
         {},
         2,
         NORVEX_INVALID_PORT,
         {"OpenComPort(3,00,06,0)", "GetOpenError(out)"},
         NORVEX_INVALID_PORT,
         6},
        {"rate given", 3, uint8_t(1), 2, 0x30, {"OpenComPort(3,00,01,0)", "GetOpenError(out)"}, 0x30, 1},
        {"port searched", 0, {}, 5, 0x30, {"AutoOpenComPort(0,00,06,0)", "AutoOpenComPort(0,00,05,0)"}, 0, 5},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        fake::reset();
        const uint8_t rate = k.answeringRate;
        const int32_t failure = k.failure;
        auto open = [rate, failure](int32_t *port, uint8_t *adr, uint8_t baud, int32_t *handle) {
            *adr = 0x42;
            if (baud != rate)
                return failure;
            if (*port == 0)
                *port = 4;
            *handle = *port;
            return 0;
        };
        fake::on.OpenComPort = [open](int32_t port, uint8_t *adr, uint8_t baud, int32_t *handle) {
            return open(&port, adr, baud, handle);
        };
        fake::on.AutoOpenComPort = open;
        LinkState l;
        const auto r = linkops::openSerial(l, {k.port, 0x00, k.baud});
        EXPECT_EQ(made(), k.calls);
        EXPECT_EQ(r.code, k.code);
        EXPECT_EQ(l.LastResult, k.code);
        EXPECT_EQ(r.baud, k.baudCode);
        EXPECT_EQ(l.BaudCode, k.baudCode);
        EXPECT_EQ(r.opened(), k.code == 0);
        if (r.opened()) {
            EXPECT_EQ(r.port, k.port ? k.port : 4);
            EXPECT_EQ(r.handle, r.port);
        }
        EXPECT_EQ(r.alreadyOpen(), k.code == NORVEX_PORT_OPENED);
    }
}

TEST_F(ReaderOps, NetOpenSendsTheHostWithoutBlanks)
{
    fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *adr, int32_t *handle) {
        *adr = 0x03; // the reader that answered
        *handle = 0x10001;
        return 0;
    };
    LinkState l;
    const auto r = linkops::openNet(l, {6001, QStringLiteral(" 192.168.1.192 "), 0xFF});
    EXPECT_EQ(made(), Calls{R"(OpenNetPort(6001,"192.168.1.192",FF,0))"});
    EXPECT_TRUE(r.opened());
    EXPECT_EQ(r.handle, 0x10001);
    EXPECT_EQ(l.PortHandle, 0x10001);
    EXPECT_EQ(l.ReaderAddress, 0x03);
    EXPECT_EQ(r.port, 6001);
}

// The writes go in the page's order; once the reader took its new address
// (0, or 0x13: kept until power-off) the later writes go to it.
TEST_F(ReaderOps, ParameterWritesFollowANewAddress)
{
    const struct {
        int32_t addressAnswer;
        const char *laterAddress;
        bool failed;
    } cases[] = {{0x00, "0A", false}, {NORVEX_NOT_SAVED, "0A", true}, {0x30, "05", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.addressAnswer);
        fake::reset();
        const int32_t answer = k.addressAnswer;
        fake::on.WriteComAdr = [answer](uint8_t *, uint8_t *, int32_t) { return answer; };
        LinkState l;
        l.ReaderAddress = 0x05;
        l.PortHandle = 7;
        readercore::Parameters p;
        p.address = 0x0A;
        p.power = 20;
        p.channels = readercore::ChannelRange{0x4E, 0x00};
        p.baud = 5;
        p.scanTime = 10;
        int steps = 0;
        const auto report = readercore::writeParameters(l, p, QStringLiteral(" Write"), [&] { ++steps; });
        const std::string a = k.laterAddress;
        EXPECT_EQ(made(),
                  (Calls{"WriteComAdr(05,0A,7)", "SetPowerDbm(" + a + ",14,7)", "Writedfre(" + a + ",4E,00,7)",
                         "Writebaud(" + a + ",05,7)", "WriteScanTime(" + a + ",0A,7)"}));
        EXPECT_EQ(steps, 5);
        EXPECT_EQ(l.BaudCode, 5);
        EXPECT_EQ(report.failed(), k.failed);
        ASSERT_EQ(report.items.size(), 5u);
        EXPECT_EQ(report.items[0].result, answer);
    }
}

} // namespace

namespace {

// A reader call of the layer: its command-log name and the library function
// it makes.
struct ReaderCall {
    const char *command;
    const char *fn;
    std::function<ops::CommandResult(LinkState &)> run;
};

const ReaderCall kReaderCalls[] = {
    {"Writedfre", "Writedfre",
     [](LinkState &l) {
         return readercore::writeChannels(l, {0x4E, 0x00});
     }},
    {"GetWorkModeParameter", "GetWorkModeParameter", [](LinkState &l) { return readercore::readWorkMode(l); }},
    {"SetWGParameter", "SetWGParameter", [](LinkState &l) { return readercore::writeWiegand(l, {}); }},
    {"Set Parameter", "SetWorkMode", [](LinkState &l) { return readercore::writeWorkMode(l, {}); }},
    {"Set Trigger Time", "SetTriggerTime",
     [](LinkState &l) {
         uint8_t seconds = 9;
         return readercore::triggerTime(l, seconds);
     }},
    {"Get Trigger Time", "SetTriggerTime",
     [](LinkState &l) {
         uint8_t seconds = readercore::kAskTriggerTime;
         return readercore::triggerTime(l, seconds);
     }},
    {"SetAccuracy", "SetAccuracy", [](LinkState &l) { return readercore::writeAccuracy(l, 3); }},
    {"SetOffsetTime", "SetOffsetTime", [](LinkState &l) { return readercore::writeOffsetTime(l, 3); }},
    {"Set", "SetRelay", [](LinkState &l) { return readercore::writeRelays(l, 1); }},
    {"Set", "SetFhssMode", [](LinkState &l) { return readercore::writeHopping(l, 1); }},
    {"Get", "GetFhssMode", [](LinkState &l) { return readercore::readHopping(l); }},
    {"ReadActiveModeData", "ReadActiveModeData",
     [](LinkState &l) {
         std::vector<uint8_t> buffer(NORVEX_ACTIVE_BUF);
         return readercore::pollActive(l, buffer);
     }},
    {"OpenComPort", "OpenComPort",
     [](LinkState &l) {
         return linkops::openSerial(l, {3, 0xFF, uint8_t(5)});
     }},
    {"OpenComPort", "OpenComPort", [](LinkState &l) { return linkops::reopenSerial(l, 3); }},
    {"OpenNetPort", "OpenNetPort",
     [](LinkState &l) {
         return linkops::openNet(l, {6000, QStringLiteral("127.0.0.1"), 0xFF});
     }},
};

// What an operation hands back is what the library answered, under its
// command-log name, and the link's last result is a copy of it: a planted
// answer must come out the same in all three. A reader call leaves the tag
// error code a tag call left.
TEST_F(ReaderOps, EachResultIsTheLibrarysAnswerAndTheLinksLastResult)
{
    for (const int32_t answer : {0x00, 0x30, 0x1FB}) {
        for (const ReaderCall &c : kReaderCalls) {
            SCOPED_TRACE(std::string(c.fn) + " answered " + std::to_string(answer));
            fake::reset();
            fake::defaultResult = answer;
            LinkState l;
            l.LastResult = 0x77;
            l.TagErrorCode = 0x0B;
            const ops::CommandResult r = c.run(l);
            EXPECT_EQ(fake::of(c.fn).size(), 1u);
            EXPECT_EQ(r.code, answer);
            EXPECT_EQ(r.command.toStdString(), c.command);
            EXPECT_EQ(r.text, cmdlog::lineText(r.command, answer, -1));
            EXPECT_EQ(l.LastResult, answer);
            EXPECT_EQ(l.TagErrorCode, 0x0B);
        }
    }
    // The information read and the closes hand back a bare code.
    fake::defaultResult = 0x30;
    LinkState l;
    EXPECT_EQ(readercore::readInformation(l).result, 0x30);
    EXPECT_EQ(l.LastResult, 0x30);
    fake::defaultResult = 0x37;
    EXPECT_EQ(linkops::closeSerial(l, 3), 0x37);
    EXPECT_EQ(l.LastResult, 0x37);
    fake::defaultResult = 0x36;
    EXPECT_EQ(linkops::closeNet(l, 3), 0x36);
    EXPECT_EQ(l.LastResult, 0x36);
}

} // namespace
