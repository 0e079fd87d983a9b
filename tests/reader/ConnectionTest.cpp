// Serial and TCP/IP links: the calls they make, what they list and show.
#include "ReaderFixture.h"
#include "netdev/DeviceProtocol.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>
#include "ops/LinkOps.h"
#include <functional>
#include <QGuiApplication>

namespace {

using Serial = ReaderTest;
using Net = ReaderTest;

// Reader buttons that follow the link. Once a link is open and an idle update has run, every one
// must be enabled. Once the last link ends and an idle update has run, every one must be disabled.
const char *const kReaderButtons[] = {"Button3",           "Button5",
                                      "Button1",           "Button10",
                                      "Button_OffsetTime", "Button21",
                                      "Button23",          "Button19",
                                      "Button_Tiggertime", "Button_GetTiggertime",
                                      "Button_relay",      "Button6",
                                      "Button7",           "Button8"};

// With the default selection the open goes through the port search at rate code 05, which the baud
// box shows as 57600bps. It then reads the reader information and the work mode, in that order,
// leaves no dialog and restores the cursor.
TEST_F(Serial, DefaultOpenSearchesAllPortsAt57600ForAnyReader)
{
    openAuto(3);
    ASSERT_FALSE(fake::calls.empty());
    // Arguments are recorded in call order: FF is the reader address and the final -1 is the
    // handle held before the open.
    EXPECT_EQ(fake::calls[0].str(), "AutoOpenComPort(0,FF,05,-1)");
    EXPECT_EQ(fake::names(),
              (std::vector<std::string>{"AutoOpenComPort", "GetReaderInformation", "GetWorkModeParameter"}));
    auto *opened = c<QComboBox>("ComboBox_AlreadyOpenCOM");
    ASSERT_EQ(opened->count(), 1);
    EXPECT_EQ(opened->currentText(), QStringLiteral("COM3"));
    // The handle the search returned, 3, becomes PortHandle and also gives the listed name COM3.
    EXPECT_TRUE(w.link.LinkOpen);
    EXPECT_EQ(w.link.PortHandle, 3);
    // Status panel 1 shows the open port after a leading space; once no serial link is left it
    // reads "COM Closed".
    EXPECT_EQ(w.statusText(1), QStringLiteral(" COM3"));
    EXPECT_EQ(c<QComboBox>("ComboBox_baud")->currentText(), QStringLiteral("57600bps"));
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A chosen port tries rate codes 06, 05, 04, 02, 01, 00 in that order and stops at the first open
// that returns 0. For example, answersAt 4 fails at 06 and 05, succeeds at 04 after three calls,
// shows 38400bps and leaves BaudCode 4.
TEST_F(Serial, ChosenPortTriesTheRatesInOrderUntilOneAnswers)
{
    struct Case {
        // The rate code at which the fake open succeeds.
        int answersAt; // -1: none
        // The OpenComPort calls expected, in order.
        std::vector<std::string> opens;
        // When no code answers, the box still reads 57600bps and BaudCode stays 0.
        const char *rateShown;
    };
    const Case cases[] = {
        {6, {"OpenComPort(2,FF,06,-1)"}, "115200bps"},
        {5, {"OpenComPort(2,FF,06,-1)", "OpenComPort(2,FF,05,-1)"}, "57600bps"},
        {4, {"OpenComPort(2,FF,06,-1)", "OpenComPort(2,FF,05,-1)", "OpenComPort(2,FF,04,-1)"}, "38400bps"},
        {-1,
         {"OpenComPort(2,FF,06,-1)", "OpenComPort(2,FF,05,-1)", "OpenComPort(2,FF,04,-1)", "OpenComPort(2,FF,02,-1)",
          "OpenComPort(2,FF,01,-1)", "OpenComPort(2,FF,00,-1)"},
         "57600bps"},
    };
    for (const Case &k : cases) {
        fake::calls.clear();
        dialogs().clear();
        // Resetting the handle makes every attempt start from -1, which each expected call shows
        // as its last argument.
        w.link.PortHandle = -1;
        // Index 2 of ComboBox_COM gives port 2 in each expected call.
        select("ComboBox_COM", 2);
        select("ComboBox_baud", 3);
        // Every code but answersAt fails with 0x30 and handle -1. The answering code returns 0
        // with the port number as handle. The fake is replaced for each case, so it reads the
        // current k.
        fake::on.OpenComPort = [&k](int32_t port, uint8_t *, uint8_t code, int32_t *handle) {
            if (code != k.answersAt) {
                *handle = -1;
                return 0x30;
            }
            *handle = port;
            return 0;
        };
        w.action("Action_OpenCOM")->onExecute(nullptr);
        EXPECT_EQ(fake::of("OpenComPort"), k.opens) << k.answersAt;
        EXPECT_EQ(c<QComboBox>("ComboBox_baud")->currentText(), QString::fromLatin1(k.rateShown)) << k.answersAt;
        if (k.answersAt < 0) {
            EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Serial Communication Error"));
            EXPECT_EQ(w.link.BaudCode, 0);
        } else {
            EXPECT_EQ(w.link.BaudCode, k.answersAt);
            EXPECT_TRUE(dialogs().shown.empty());
        }
        // Clearing the opened list keeps one case's success from leaking into the next.
        c<QComboBox>("ComboBox_AlreadyOpenCOM")->clear();
    }
}

// A specific port (index 4) narrows ComboBox_baud2 to a single Auto entry. Index 0, the search,
// restores its five rates with 57600bps chosen. activated is emitted by hand because
// setCurrentIndex alone does not emit it.
TEST_F(Serial, ChosenPortOffersOnlyAutoRate)
{
    auto *port = c<QComboBox>("ComboBox_COM");
    port->setCurrentIndex(4);
    emit port->activated(4);
    EXPECT_EQ(c<QComboBox>("ComboBox_baud2")->count(), 1);
    EXPECT_EQ(c<QComboBox>("ComboBox_baud2")->currentText(), QStringLiteral("Auto"));
    port->setCurrentIndex(0);
    emit port->activated(0);
    EXPECT_EQ(c<QComboBox>("ComboBox_baud2")->count(), 5);
    EXPECT_EQ(c<QComboBox>("ComboBox_baud2")->currentText(), QStringLiteral("57600bps"));
}

// Every refused open leaves the opened list empty and LinkOpen false, shows exactly one
// Information dialog and restores the cursor.
TEST_F(Serial, RefusedOpensAreNotListed)
{
    struct Case {
        // openResult and handle are what the search returns; infoResult is what
        // GetReaderInformation returns, set through info.result.
        int32_t openResult, handle, infoResult;
        const char *message;
        // The CloseSpecComPort calls expected.
        std::vector<std::string> closes;
    };
    // A 0x35 open reads "COM Opened" with no close. An open returning 0 whose information read
    // gives 0x30 or 0x35 is closed again by its handle 4. A 0x30 or 0x38 open closes nothing, even
    // when it leaves handle 4.
    const Case cases[] = {
        {0x35, 4, 0, "COM Opened", {}},
        {0, 4, 0x30, "Serial Communication Error or Occupied", {"CloseSpecComPort(4)"}},
        {0, 4, 0x35, "Serial Communication Error or Occupied", {"CloseSpecComPort(4)"}},
        {0x30, -1, 0, "Serial Communication Error", {}},
        // A failure that leaves a handle behind is still a failure.
        {0x38, 4, 0, "Serial Communication Error", {}},
    };
    for (const Case &k : cases) {
        fake::calls.clear();
        dialogs().clear();
        // info.result steers what the information read reports for this case.
        info.result = k.infoResult;
        fake::on.AutoOpenComPort = [&k](int32_t *, uint8_t *, uint8_t, int32_t *handle) {
            *handle = k.handle;
            return k.openResult;
        };
        w.action("Action_OpenCOM")->onExecute(nullptr);
        EXPECT_EQ(dialogs().onlyText(), QString::fromLatin1(k.message)) << k.message;
        EXPECT_EQ(dialogs().shown.at(0).caption, QStringLiteral("Information"));
        EXPECT_EQ(fake::of("CloseSpecComPort"), k.closes) << k.message;
        EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 0) << k.message;
        EXPECT_FALSE(w.link.LinkOpen);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// Unlike 0x30 and 0x35 above, an information result of 0xFB does not undo the open: the port stays
// listed and no dialog shows.
TEST_F(Serial, OtherInformationErrorsKeepThePortListed)
{
    info.result = 0xFB;
    openAuto(5);
    EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 1);
    EXPECT_TRUE(dialogs().shown.empty());
}

// Closing the current port of two closes both, the current COM7 first. It then reopens COM3 at
// rate 05, passing the closed handle 7 as last argument, and reads its information. COM3 is left
// alone in the list and becomes the link.
TEST_F(Serial, ClosingOneOfTwoReopensTheFirstAtAnyAddress)
{
    openAuto(3);
    openAuto(7);
    auto *opened = c<QComboBox>("ComboBox_AlreadyOpenCOM");
    ASSERT_EQ(opened->count(), 2);
    EXPECT_EQ(opened->currentText(), QStringLiteral("COM7"));
    fake::calls.clear();
    // The reopen answers with the port number, so PortHandle ends as 3.
    fake::on.OpenComPort = [](int32_t port, uint8_t *, uint8_t, int32_t *handle) {
        *handle = port;
        return 0;
    };
    w.action("Action_CloseCOM")->onExecute(nullptr);
    EXPECT_EQ(fake::names(),
              (std::vector<std::string>{"CloseSpecComPort", "CloseSpecComPort", "OpenComPort",
                                        "GetReaderInformation"}));
    // The close order, current port first, and the reopen's arguments are both fixed by these
    // three calls.
    EXPECT_EQ(fake::calls[0].str(), "CloseSpecComPort(7)");
    EXPECT_EQ(fake::calls[1].str(), "CloseSpecComPort(3)");
    EXPECT_EQ(fake::calls[2].str(), "OpenComPort(3,FF,05,7)");
    ASSERT_EQ(opened->count(), 1);
    EXPECT_EQ(opened->currentText(), QStringLiteral("COM3"));
    EXPECT_TRUE(w.link.LinkOpen);
    EXPECT_EQ(w.link.PortHandle, 3);
}

// Closing the last port stops the active-mode monitor: its toggle comes up reading Start and
// Timer1 stops. Button6 to Button9 are disabled at once; the reader buttons are disabled after the
// next idle update.
TEST_F(Serial, ClosingTheLastPortEndsTheLink)
{
    report[4] = 1; // active mode: the monitor becomes available
    openAuto(3);
    ASSERT_TRUE(enabled("SpeedButton2"));
    c<QAbstractButton>("SpeedButton2")->click();
    ASSERT_TRUE(w.Timer1->isActive());
    // One idle update with the link open puts the buttons in their enabled state, so the close has
    // something to undo.
    runIdleUpdate();
    w.action("Action_CloseCOM")->onExecute(nullptr);
    EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 0);
    EXPECT_FALSE(w.link.LinkOpen);
    EXPECT_EQ(w.link.OpenedHandle, -1);
    EXPECT_EQ(w.statusText(1), QStringLiteral("COM Closed"));
    for (const char *name : {"Button6", "Button7", "Button8", "Button9", "SpeedButton2"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_FALSE(c<QAbstractButton>("SpeedButton2")->isChecked());
    EXPECT_EQ(c<QAbstractButton>("SpeedButton2")->text(), QStringLiteral("Start"));
    EXPECT_FALSE(w.Timer1->isActive());
    // The reader buttons change only on the idle update, so the check of kReaderButtons must
    // follow it.
    runIdleUpdate();
    for (const char *name : kReaderButtons)
        EXPECT_FALSE(enabled(name)) << name;
}

// The informative text names, for the port or each port of the map, what
// stood in the way; the probe looks at the real devices the map names.
TEST_F(Serial, AFailedOpenSaysWhatStoodInTheWayOnEachPort)
{
    // Two pseudo-terminals serve as real serial lines: one is left free, the other is held. A
    // regular file serves as a path that is not a line.
    const int free = posix_openpt(O_RDWR | O_NOCTTY);
    const int held = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(free, 0);
    ASSERT_GE(held, 0);
    // Each of the four calls must return 0; or-ing the results makes any nonzero one fail the
    // assertion.
    ASSERT_EQ(grantpt(free) | unlockpt(free) | grantpt(held) | unlockpt(held), 0);
    // ptsname returns static storage, so each name is copied into a string before the next call.
    const std::string freeLine = ptsname(free), heldLine = ptsname(held);
    // Another program's line: opened and marked exclusive.
    const int other = open(heldLine.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // TIOCEXCL makes further opens of the held line fail as busy for a user who is not root.
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    const std::string file = testing::TempDir() + "not-a-line";
    // Opening for writing and closing at once leaves an empty regular file.
    std::fclose(std::fopen(file.c_str(), "w"));
    // The map is static so the lambda below, which captures nothing, can read it.
    static std::map<int, std::string> map;
    // COM1 names a path that does not exist, COM2 the free line, COM3 the held line and COM4 the
    // regular file; COM5 is left out.
    map = {{1, "/nonexistent/ttyUSB0"}, {2, freeLine}, {3, heldLine}, {4, file}};
    // A port absent from the map gets 0x38 and no device. Any other port gets its path copied, cut
    // to the buffer size.
    fake::on.GetPortDevice = [](int32_t port, char *device, int32_t size) {
        const auto it = map.find(port);
        if (it == map.end())
            return 0x38;
        std::snprintf(device, size_t(size), "%s", it->second.c_str());
        return 0;
    };
    // Both open paths fail with 0x30, so every case ends in the error dialog and the probe's text.
    fake::on.OpenComPort = [](int32_t, uint8_t *, uint8_t, int32_t *handle) {
        *handle = -1;
        return 0x30;
    };
    fake::on.AutoOpenComPort = [](int32_t *, uint8_t *, uint8_t, int32_t *handle) {
        *handle = -1;
        return 0x30;
    };
    struct Case {
        int port; // ComboBox_COM index, 0 = the search
        std::vector<std::string> said;
    };
    // The cases name each state in turn: a missing path, nothing answering, busy, not a line, and
    // a port the map lacks. The search (index 0) lists every mapped port as COMn (path) in one
    // text, together with each hint.
    const Case cases[] = {
        {1,
         {"Tried COM1 at 115200, 57600", ": missing: there is no such device (result 0x30).", "adapter is plugged in"}},
        {2, {": opened, but no reader answered at the rates tried (result 0x30).", "has power"}},
        {3, {": busy: another program", "Close the program that holds the port"}},
        {4, {": not a serial line"}},
        {5, {": the port map has no COM5"}},
        {0,
         {"Tried the serial ports of the port map",
          "no reader answered (result 0x30).\nCOM1 (/nonexistent/ttyUSB0): missing",
          "COM2 (" + freeLine + "): opened, but no reader answered", "COM3 (" + heldLine + "): busy",
          "COM4 (" + file + "): not a serial line.", "has power", "adapter is plugged in", "Close the program"}},
    };
    for (const Case &k : cases) {
        select("ComboBox_COM", k.port);
        dialogs().clear();
        w.action("Action_OpenCOM")->onExecute(nullptr);
        ASSERT_EQ(dialogs().onlyText(), QStringLiteral("Serial Communication Error")) << k.port;
        const std::string informative = dialogs().shown[0].informative.toStdString();
        for (const std::string &said : k.said)
            EXPECT_NE(informative.find(said), std::string::npos) << k.port << ": " << said << "\n" << informative;
        if (k.port == 0)
            EXPECT_EQ(informative.find("COM5"), std::string::npos) << "a port the map lacks is not listed";
    }
    // The held descriptor closes before its master, then the free master; the file is removed
    // last.
    close(other);
    close(held);
    close(free);
    std::remove(file.c_str());
}

// The dialout hint for a line the user may not open (a root's test run
// cannot be refused, so the port is given as found).
TEST(SerialFailureText, APortWithoutPermissionNamesTheDialoutGroup)
{
    // serialFailureText builds the informative text from the request, the open result and a list
    // of port states, with no window involved. A Denied state prints its detail in place of "no
    // reader answered".
    linkops::PortStatus denied;
    denied.com = 2;
    denied.device = "/dev/ttyUSB0";
    denied.access = linkops::PortStatus::Denied;
    denied.detail = "permission denied: the user is not in the group dialout that may use /dev/ttyUSB0; serial "
                    "ports belong to the dialout group: sudo usermod -aG dialout $USER, then log in again";
    linkops::SerialRequest chosen;
    chosen.port = 2;
    // A request for port 2 names COM2 and the rates tried, 115200 and 57600.
    const QString one = linkops::serialFailureText(chosen, 0x30, {denied});
    EXPECT_TRUE(one.contains(QStringLiteral("Tried COM2 at 115200, 57600"))) << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral(": permission denied: the user is not in the group dialout")))
        << one.toStdString();
    EXPECT_FALSE(one.contains(QStringLiteral("no reader answered"))) << one.toStdString();
    // A default request stands for the search: each state appears as COMn (device). An empty state
    // list says the port map names no port.
    const QString search = linkops::serialFailureText({}, 0x30, {denied});
    EXPECT_TRUE(search.contains(QStringLiteral("COM2 (/dev/ttyUSB0): permission denied"))) << search.toStdString();
    EXPECT_TRUE(linkops::serialFailureText({}, 0x30, {}).contains(QStringLiteral("the port map names no port")));
}

// A close with nothing open asks for a port. A close the library refuses with 0x37 shows the
// serial error and keeps the port listed.
TEST_F(Serial, CloseMessages)
{
    w.action("Action_CloseCOM")->onExecute(nullptr);
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Please Choose COM Port to close"));
    openAuto(3);
    dialogs().clear();
    fake::on.CloseSpecComPort = [](int32_t) { return 0x37; };
    w.action("Action_CloseCOM")->onExecute(nullptr);
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Serial Communication Error"));
    EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 1);
}

// Choosing an opened entry and closing the drop-down closes the current COM7. It then reopens the
// chosen COM3, passing the old handle 7 as last argument, and reads its information.
TEST_F(Serial, ChoosingAnOpenedPortReopensIt)
{
    openAuto(3);
    openAuto(7);
    select("ComboBox_AlreadyOpenCOM", 0);
    fake::calls.clear();
    fake::on.OpenComPort = [](int32_t port, uint8_t *, uint8_t, int32_t *handle) {
        *handle = port;
        return 0;
    };
    closeUpOpenedPorts();
    EXPECT_EQ(fake::names(), (std::vector<std::string>{"CloseSpecComPort", "OpenComPort", "GetReaderInformation"}));
    EXPECT_EQ(fake::calls[1].str(), "OpenComPort(3,FF,05,7)");
    EXPECT_EQ(w.link.PortHandle, 3);

    // A reopen that fails with 0x30 shows the serial error.
    fake::on.OpenComPort = [](int32_t, uint8_t *, uint8_t, int32_t *) { return 0x30; };
    closeUpOpenedPorts();
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Serial Communication Error"));
}

// Every failed open, whether by search or by chosen port, keeps COM3 as the link. One entry stays
// listed, the status shows COM3, the version field keeps COM3's 03.30, and Button3 reads from
// handle 3 with result 0.
TEST_F(Serial, AnOpenThatFailsLeavesTheLinkOnTheSelectedPort)
{
    // Only COM3 has a reader behind it.
    const auto read = fake::on.GetReaderInformation;
    // The wrapper still runs the former fake, so its output fields are filled, but only handle 3
    // passes its result through; any other handle reports 0x30.
    fake::on.GetReaderInformation = [read](uint8_t *a, uint8_t *v, uint8_t *t, uint8_t *p, uint8_t *h, uint8_t *l,
                                           uint8_t *pw, uint8_t *s, int32_t handle) {
        const int32_t r = read(a, v, t, p, h, l, pw, s, handle);
        return handle == 3 ? r : 0x30;
    };
    struct Case {
        const char *what;
        int port; // ComboBox_COM index, 0 = AUTO
        int32_t openResult, handle;
        const char *message;
    };
    // Result 0x35 reads "COM Opened". Result 0 with handle 5 opens a port whose information read
    // fails, giving "Error or Occupied". Result 0x30 gives the plain serial error.
    const Case cases[] = {
        {"the search finds no further reader", 0, 0x35, -1, "COM Opened"},
        {"the search opens a port where nothing answers", 0, 0, 5, "Serial Communication Error or Occupied"},
        {"the search finds no port at all", 0, 0x30, -1, "Serial Communication Error"},
        {"the chosen port is open already", 3, 0x35, -1, "COM Opened"},
        {"the chosen port opens but nothing answers", 5, 0, 5, "Serial Communication Error or Occupied"},
    };
    for (const Case &k : cases) {
        // Each case starts from an empty list with COM3 opened by the search, so COM3 is the link
        // being kept.
        c<QComboBox>("ComboBox_AlreadyOpenCOM")->clear();
        select("ComboBox_COM", 0);
        openAuto(3);
        fake::on.AutoOpenComPort = [&k](int32_t *, uint8_t *, uint8_t, int32_t *handle) {
            *handle = k.handle;
            return k.openResult;
        };
        fake::on.OpenComPort = [&k](int32_t, uint8_t *, uint8_t, int32_t *handle) {
            *handle = k.handle;
            return k.openResult;
        };
        select("ComboBox_COM", k.port);
        dialogs().clear();
        w.action("Action_OpenCOM")->onExecute(nullptr);
        EXPECT_EQ(dialogs().onlyText(), QString::fromLatin1(k.message)) << k.what;
        EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 1) << k.what;
        EXPECT_EQ(w.statusText(1), QStringLiteral(" COM3")) << k.what;
        EXPECT_TRUE(w.link.LinkOpen) << k.what;
        EXPECT_EQ(text("Edit_Version"), QStringLiteral("03.30")) << k.what; // COM3's, not the failed port's zeros
        fake::calls.clear();
        c<QAbstractButton>("Button3")->click();
        EXPECT_EQ(fake::of("GetReaderInformation"),
                  std::vector<std::string>{"GetReaderInformation(FF,out,out,out,out,out,out,out,3)"})
            << k.what;
        // Only the low byte of LastResult is compared.
        EXPECT_EQ(uint8_t(w.link.LastResult), 0) << k.what;
    }
}

// Both ways of choosing switch the link. The current port is closed, the chosen one is opened with
// the former handle as last argument, and its information is read.
TEST_F(Serial, AnOpenedPortChosenInAnyWayBecomesTheLink)
{
    openAuto(3);
    openAuto(7);
    // The window is shown so the popup and the key clicks reach a visible combo box.
    w.show();
    fake::on.OpenComPort = [](int32_t port, uint8_t *, uint8_t, int32_t *handle) {
        *handle = port;
        return 0;
    };
    auto *opened = c<TComboBox>("ComboBox_AlreadyOpenCOM");
    struct Case {
        const char *what;
        std::function<void()> choose;
        int32_t port;
    };
    const Case cases[] = {
        {"picked in the drop-down",
         [opened] {
             opened->showPopup();
             // With COM7 current, Up in the popup moves to COM3 and Return picks it. The next case
             // starts on COM3, so Down on the closed box moves to COM7.
             QTest::keyClick(opened->view(), Qt::Key_Up);
             QTest::keyClick(opened->view(), Qt::Key_Return);
         },
         3},
        {"the arrow key on the closed box", [opened] { QTest::keyClick(opened, Qt::Key_Down); }, 7},
    };
    for (const Case &k : cases) {
        fake::calls.clear();
        // Taken before the choice, because the reopen passes the previous handle.
        const std::string before = std::to_string(w.link.PortHandle);
        k.choose();
        // Pending events must run before the recorded calls are checked.
        QCoreApplication::processEvents();
        const std::string port = std::to_string(k.port);
        ASSERT_EQ(fake::names(), (std::vector<std::string>{"CloseSpecComPort", "OpenComPort", "GetReaderInformation"}))
            << k.what;
        EXPECT_EQ(fake::calls[1].str(), "OpenComPort(" + port + ",FF,05," + before + ")") << k.what;
        EXPECT_EQ(w.link.PortHandle, k.port) << k.what;
        EXPECT_EQ(w.statusText(1), QStringLiteral(" COM%1").arg(k.port)) << k.what;
    }
}

// A port that does not reopen is closed: it leaves the list, and the link,
// the status panel and the reader buttons show what is still open.
TEST_F(Serial, APortThatFailsToReopenLeavesTheList)
{
    struct Case {
        const char *what;
        std::function<void()> act;
        std::vector<int32_t> failing; // ports whose reopen fails
        QStringList listed;           // after
        int32_t current;              // PortHandle after; -1: no link
    };
    // Index 0 is set while the popup is open and then the popup is hidden, so the choice lands as
    // a closed drop-down.
    auto chooseFirst = [this] {
        w.show();
        auto *opened = c<TComboBox>("ComboBox_AlreadyOpenCOM");
        opened->showPopup();
        opened->setCurrentIndex(0);
        opened->hidePopup();
        QCoreApplication::processEvents();
    };
    // Case one: COM3 is chosen but fails to reopen, so only COM7 stays and stays current. Cases
    // two and three: COM7 is chosen again; when it fails COM3 takes over, and when both fail
    // nothing is left. Case four: the close leaves COM3, which fails to reopen, so the list
    // empties.
    const Case cases[] = {
        {"another port chosen: the current one stays", chooseFirst, {3}, {"COM7"}, 7},
        {"the current port chosen again: the other one follows", [this] { closeUpOpenedPorts(); }, {7}, {"COM3"}, 3},
        {"the current port chosen again: none follows", [this] { closeUpOpenedPorts(); }, {3, 7}, {}, -1},
        {"one of two closed: the other does not reopen",
         [this] { w.action("Action_CloseCOM")->onExecute(nullptr); },
         {3},
         {},
         -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        c<QComboBox>("ComboBox_AlreadyOpenCOM")->clear();
        openAuto(3);
        openAuto(7);
        // The idle update enables Button3 beforehand, so its state afterwards shows the outcome.
        runIdleUpdate();
        fake::on.OpenComPort = [&k](int32_t port, uint8_t *, uint8_t, int32_t *handle) {
            // Any port in failing gets 0x30 and handle -1; the others answer with their port
            // number.
            if (std::find(k.failing.begin(), k.failing.end(), port) != k.failing.end()) {
                *handle = -1;
                return 0x30;
            }
            *handle = port;
            return 0;
        };
        dialogs().clear();
        k.act();
        QStringList listed;
        for (int i = 0; i < c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(); ++i)
            listed << c<QComboBox>("ComboBox_AlreadyOpenCOM")->itemText(i);
        EXPECT_EQ(listed, k.listed);
        EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Serial Communication Error"));
        // Button states follow the link only on the idle update.
        runIdleUpdate();
        if (k.current < 0) {
            EXPECT_FALSE(w.link.LinkOpen);
            EXPECT_EQ(w.link.OpenedHandle, -1);
            EXPECT_EQ(w.statusText(1), QStringLiteral("COM Closed"));
            EXPECT_FALSE(enabled("Button3"));
        } else {
            EXPECT_TRUE(w.link.LinkOpen);
            EXPECT_EQ(w.link.PortHandle, k.current);
            EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->currentText(), QStringLiteral("COM%1").arg(k.current));
            EXPECT_EQ(w.statusText(1), QStringLiteral(" COM%1").arg(k.current));
            EXPECT_TRUE(enabled("Button3"));
        }
        // Closing what is listed and opening again works as on a fresh start.
        fake::calls.clear();
        dialogs().clear();
        // With the hook cleared, the closes and the fresh openAuto(5) must succeed with no dialog.
        fake::on.OpenComPort = nullptr;
        // The loop ends only once each close has emptied the list entry by entry.
        while (c<QComboBox>("ComboBox_AlreadyOpenCOM")->count() > 0)
            w.action("Action_CloseCOM")->onExecute(nullptr);
        EXPECT_TRUE(dialogs().shown.empty());
        openAuto(5);
        EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 1);
    }
}

// Whatever changes the current link stops what repeats against it: the tag
// timers and the active-mode monitor, their toggles up, and the alarm label.
TEST_F(Serial, EveryChangeOfTheLinkStopsWhatRepeats)
{
    // Switches to TCP/IP and opens a net link that returns handle 1.
    auto onTcpip = [this] {
        c<QRadioButton>("RD_Net")->setChecked(true);
        fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
            *handle = 1;
            return 0;
        };
        c<QAbstractButton>("opnet")->click();
    };
    struct Case {
        const char *what;
        // Runs after COM3 and COM7 are open, before the toggles and timers are started.
        std::function<void()> before; // with COM3 and COM7 open, COM7 current
        // The link change whose side effects are checked.
        std::function<void()> change;
    };
    const Case cases[] = {
        {"one of two ports closed", [] {}, [this] { w.action("Action_CloseCOM")->onExecute(nullptr); }},
        {"another listed port chosen", [] {}, [this] { closeUpOpenedPorts(); }},
        {"another port opened", [] {}, [this] { openAuto(5); }},
        {"TCPIP chosen", [] {}, [this] { c<QRadioButton>("RD_Net")->setChecked(true); }},
        {"a TCP/IP link opened", [this] { c<QRadioButton>("RD_Net")->setChecked(true); },
         [this] {
             fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
                 *handle = 1;
                 return 0;
             };
             c<QAbstractButton>("opnet")->click();
         }},
        {"Com chosen after TCP/IP", onTcpip, [this] { c<QRadioButton>("RD_Port")->setChecked(true); }},
        {"Close Net, a port still listed", onTcpip, [this] { c<QAbstractButton>("closenet")->click(); }},
    };
    const char *toggles[] = {"SpeedButton_Query",    "SpeedButton_CheckAlarm_G2", "SpeedButton_Read_G2",
                             "SpeedButton_Write_6B", "SpeedButton_Read_6B",       "SpeedButton_Query_6B",
                             "SpeedButton2"};
    // Set before the opens in the loop, as in the monitor test above.
    report[4] = 1; // active mode: the monitor can run
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        c<QRadioButton>("RD_Port")->setChecked(true);
        c<QComboBox>("ComboBox_AlreadyOpenCOM")->clear();
        openAuto(3);
        openAuto(7);
        k.before();
        // Each toggle is checked, each timer started and the alarm label shown, so each can be
        // seen to stop or hide.
        for (const char *name : toggles)
            c<QAbstractButton>(name)->setChecked(true);
        for (QTimer *t :
             {w.Timer_Test_, w.Timer_Test_6B, w.Timer_G2_Alarm, w.Timer_G2_Read, w.Timer_6B_ReadWrite, w.Timer1})
            t->start();
        c<QWidget>("Label_Alarm")->show();
        k.change();
        // Pending events run so changes made through signals take effect before the checks.
        QCoreApplication::processEvents();
        for (QTimer *t :
             {w.Timer_Test_, w.Timer_Test_6B, w.Timer_G2_Alarm, w.Timer_G2_Read, w.Timer_6B_ReadWrite, w.Timer1})
            EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
        for (const char *name : toggles)
            EXPECT_FALSE(c<QAbstractButton>(name)->isChecked()) << name;
        EXPECT_EQ(c<QAbstractButton>("SpeedButton2")->text(), QStringLiteral("Start"));
        EXPECT_TRUE(c<QWidget>("Label_Alarm")->isHidden());
    }
}

// Closing the window makes no library call at all, so the opened port is not closed.
TEST_F(Serial, ClosingTheWindowLeavesTheOpenedPortAlone)
{
    openAuto(3);
    w.show();
    fake::calls.clear();
    w.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(fake::names(), std::vector<std::string>{});
}

// The open itself reads the work mode once, though Button8, which reads it on demand, is still
// disabled.
TEST_F(Serial, OpenReadsTheWorkModeEvenWithItsButtonDisabled)
{
    ASSERT_FALSE(enabled("Button8"));
    openAuto(3);
    EXPECT_EQ(fake::of("GetWorkModeParameter").size(), 1u);
    EXPECT_TRUE(w.statusText(0).isEmpty()); // the open ends with RefreshStatus
}

// With TCP/IP chosen, Button2 and Button4 are disabled while opnet and closenet are enabled. The
// open reads the reader information, and serial status panel 1 still says "COM Closed".
TEST_F(Net, OpenWithDefaultsThenButtonsFollowTheLink)
{
    c<QRadioButton>("RD_Net")->setChecked(true);
    EXPECT_FALSE(enabled("Button2"));
    EXPECT_FALSE(enabled("Button4"));
    EXPECT_TRUE(enabled("opnet"));
    EXPECT_TRUE(enabled("closenet"));
    // The spaces around the address are trimmed before it reaches OpenNetPort.
    c<QLineEdit>("Edit7")->setText(QStringLiteral("  192.168.1.192 "));
    fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
        *handle = 1;
        return 0;
    };
    c<QAbstractButton>("opnet")->click();
    EXPECT_EQ(fake::names(), (std::vector<std::string>{"OpenNetPort", "GetReaderInformation"}));
    // Port 6000 and address FF come from the fields; the handle before the open is -1.
    EXPECT_EQ(fake::calls[0].str(), "OpenNetPort(6000,\"192.168.1.192\",FF,-1)");
    EXPECT_TRUE(w.link.LinkOpen);
    EXPECT_EQ(w.statusText(1), QStringLiteral("COM Closed"));
    runIdleUpdate();
    for (const char *name : kReaderButtons)
        EXPECT_TRUE(enabled(name)) << name;

    fake::calls.clear();
    c<QAbstractButton>("closenet")->click();
    // The close passes the port number, 6000, and then PortHandle drops to -1.
    EXPECT_EQ(fake::of("CloseNetPort"), std::vector<std::string>{"CloseNetPort(6000)"});
    EXPECT_FALSE(w.link.LinkOpen);
    EXPECT_EQ(w.link.PortHandle, -1);
    runIdleUpdate();
    EXPECT_FALSE(enabled("Button3"));
}

// A failed open shows the network error under its own caption. Bad integers in Edit6 or Edit8 are
// refused with a message before any OpenNetPort call. Empty fields open nothing and show nothing.
// The cursor is restored in every case.
TEST_F(Net, FailuresAndBadFields)
{
    c<QRadioButton>("RD_Net")->setChecked(true);
    fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
        *handle = -1;
        return 0x30;
    };
    c<QAbstractButton>("opnet")->click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("网口通讯错误"));
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("信息提示"));
    EXPECT_FALSE(w.link.LinkOpen);

    struct Case {
        const char *field, *value, *message;
    };
    const Case cases[] = {
        {"Edit6", "60x0", "'60x0' is not a valid integer value"},
        {"Edit8", "G1", "'G1' is not a valid integer value"},
        {"Edit6", "", nullptr},
        {"Edit7", "", nullptr},
        {"Edit8", "", nullptr},
    };
    for (const Case &k : cases) {
        fake::calls.clear();
        dialogs().clear();
        // The field's text is kept and restored, so each case changes one field only.
        const QString kept = c<QLineEdit>(k.field)->text();
        c<QLineEdit>(k.field)->setText(QString::fromLatin1(k.value));
        c<QAbstractButton>("opnet")->click();
        EXPECT_TRUE(fake::of("OpenNetPort").empty()) << k.field << "=" << k.value;
        if (k.message)
            EXPECT_EQ(dialogs().onlyText(), QString::fromLatin1(k.message));
        else
            EXPECT_TRUE(dialogs().shown.empty()) << k.field;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        c<QLineEdit>(k.field)->setText(kept);
    }

    // A close the library refuses changes nothing but the port number.
    fake::on.CloseNetPort = [](int32_t) { return 0x37; };
    // LinkOpen is forced true so the refused close can be seen to leave it set; PortHandle then
    // holds the TCP port 6000.
    w.link.LinkOpen = true;
    c<QAbstractButton>("closenet")->click();
    EXPECT_TRUE(w.link.LinkOpen);
    EXPECT_EQ(w.link.PortHandle, 6000);
}

// The library's reason for the failed connect, in the informative text.
TEST_F(Net, AFailedOpenSaysWhyTheConnectFailed)
{
    // GetOpenError supplies the errno value behind the failure. The informative text starts with
    // the address, port and reader address, then gives the reason and a hint. Result 0x38 with
    // EINVAL yields the address and port-range text instead.
    c<QRadioButton>("RD_Net")->setChecked(true);
    struct Case {
        int32_t result, error;
        const char *said, *check;
    };
    const Case cases[] = {
        {0x30, ECONNREFUSED, "connection refused (nothing listens on that port), result 0x30. Check", "Check the port"},
        {0x30, ETIMEDOUT, "no answer within the time (the host is down, or a firewall", "ping it"},
        {0x30, ENETUNREACH, "network unreachable", "mask and route"},
        {0x30, EHOSTUNREACH, "host unreachable", "ping it"},
        {0x30, EMFILE, "Too many open files", "Check the address and the port"},
        {0x38, EINVAL, "not an IPv4 address with a port from 1 to 65535, result 0x38.", "Check both fields"},
    };
    // Static so the lambda below, which captures nothing, can read it; each case sets it before
    // the click.
    static int32_t planted;
    fake::on.GetOpenError = [](int32_t *error) {
        *error = planted;
        return 0;
    };
    for (const Case &k : cases) {
        planted = k.error;
        fake::on.OpenNetPort = [&k](int32_t, const char *, uint8_t *, int32_t *handle) {
            *handle = -1;
            return k.result;
        };
        dialogs().clear();
        c<QAbstractButton>("opnet")->click();
        ASSERT_EQ(dialogs().onlyText(), QStringLiteral("网口通讯错误")) << k.said;
        const QString informative = dialogs().shown[0].informative;
        // The address and port are the fields' defaults, since this test leaves them unchanged.
        EXPECT_TRUE(informative.startsWith(QStringLiteral("Tried TCP/IP 192.168.1.192 port 6000, reader address FF")))
            << informative.toStdString();
        EXPECT_TRUE(informative.contains(QString::fromUtf8(k.said))) << informative.toStdString();
        EXPECT_TRUE(informative.contains(QString::fromUtf8(k.check))) << informative.toStdString();
    }
}

// With COM3 and COM7 open, choosing TCP/IP closes COM7. Leaving TCP/IP, by RD_Port or by closenet,
// makes COM3 the link again and reads its information on handle 3. This holds with or without a
// net link, whether CloseNetPort returns 0 or 0x36.
TEST_F(Net, TheLinkFollowsTheListedSerialPortOnceTcpipEnds)
{
    struct Case {
        const char *what;
        bool openNet;
        const char *leave; // the button that ends TCP/IP
        int32_t closeResult;
    };
    const Case cases[] = {
        {"back to Com after a TCP/IP link", true, "RD_Port", 0},
        {"back to Com without a TCP/IP link", false, "RD_Port", 0x36},
        {"Close Net after a TCP/IP link", true, "closenet", 0},
        {"Close Net without a TCP/IP link", false, "closenet", 0x36},
    };
    for (const Case &k : cases) {
        c<QRadioButton>("RD_Port")->setChecked(true);
        c<QComboBox>("ComboBox_AlreadyOpenCOM")->clear();
        openAuto(3);
        openAuto(7);
        c<QRadioButton>("RD_Net")->setChecked(true); // closes COM7; COM3 stays listed
        if (k.openNet) {
            fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
                *handle = 1;
                return 0;
            };
            c<QAbstractButton>("opnet")->click();
            ASSERT_EQ(w.link.PortHandle, 1);
        }
        // CloseNetPort returns 0x36 in the cases that opened no net link.
        fake::on.CloseNetPort = [&k](int32_t) { return k.closeResult; };
        fake::calls.clear();
        if (std::string(k.leave) == "RD_Port")
            c<QRadioButton>("RD_Port")->setChecked(true);
        else
            c<QAbstractButton>("closenet")->click();
        EXPECT_TRUE(w.link.LinkOpen) << k.what;
        EXPECT_EQ(w.link.PortHandle, 3) << k.what;
        EXPECT_EQ(w.statusText(1), QStringLiteral(" COM3")) << k.what;
        EXPECT_EQ(fake::of("GetReaderInformation"),
                  std::vector<std::string>{"GetReaderInformation(FF,out,out,out,out,out,out,out,3)"})
            << k.what;
        runIdleUpdate();
        for (const char *name : kReaderButtons)
            EXPECT_TRUE(enabled(name)) << k.what << ": " << name;

        // Choosing the listed port again keeps the reader buttons.
        fake::on.OpenComPort = [](int32_t port, uint8_t *, uint8_t, int32_t *handle) {
            *handle = port;
            return 0;
        };
        // LinkOpen is cleared by hand, so the reopen must set it again.
        w.link.LinkOpen = false;
        closeUpOpenedPorts();
        EXPECT_TRUE(w.link.LinkOpen) << k.what;
        runIdleUpdate();
        EXPECT_TRUE(enabled("Button3")) << k.what;
    }
}

// A serial port stays listed while a TCP/IP link is current. What disables
// the window closes the opened-ports drop-down in Qt's hands; no user closed
// it, so the port is neither closed nor reopened, and the TCP/IP reader gets
// the operation.
TEST_F(Net, DisablingTheWindowLeavesTheListedPortAlone)
{
    openAuto(3);
    openAuto(7);
    c<QRadioButton>("RD_Net")->setChecked(true); // closes COM7; COM3 stays listed
    fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
        *handle = 1;
        return 0;
    };
    c<QAbstractButton>("opnet")->click();
    ASSERT_EQ(w.link.PortHandle, 1);
    w.show();
    runIdleUpdate();
    struct Case {
        const char *what;
        std::function<void()> happen;
        // The page the user is on, which the action must leave current.
        QWidget *page; // the page the user is on
        // Whether the action writes the basic parameters, counted by SetPowerDbm calls.
        bool writes;   // writes the basic parameters
    };
    const Case cases[] = {
        {"Set Parameter", [this] { c<QAbstractButton>("Button5")->click(); }, w.TabSheet_CMD, true},
        {"Default Parameter", [this] { c<QAbstractButton>("Button1")->click(); }, w.TabSheet_CMD, true},
        {"the window disabled and enabled",
         [this] {
             w.setEnabled(false);
             w.setEnabled(true);
         },
         w.TabSheet_CMD, false},
        {"Property Setting opened and closed",
         [this] {
             // Turns the main window off and on as the Property Setting case describes.
             w.findChild<DeviceProtocol *>()->setMainEnabled(false);
             w.findChild<DeviceProtocol *>()->setMainEnabled(true);
         },
         w.TabSheet2, false},
    };
    for (const Case &k : cases) {
        w.setActivePage(k.page);
        fake::calls.clear();
        dialogs().clear();
        k.happen();
        QCoreApplication::processEvents();
        // No serial port may be closed or opened, and every recorded call must end with handle 1,
        // the net link.
        for (const fake::Call &call : fake::calls) {
            EXPECT_NE(call.fn, "CloseSpecComPort") << k.what;
            EXPECT_NE(call.fn, "OpenComPort") << k.what;
            EXPECT_EQ(call.args.back(), "1") << k.what << ": " << call.str();
        }
        EXPECT_EQ(w.link.PortHandle, 1) << k.what;
        EXPECT_EQ(w.PageControl1->currentWidget(), k.page) << k.what;
        EXPECT_TRUE(dialogs().shown.empty()) << k.what;
        // Only Set Parameter and Default Parameter write, once each.
        EXPECT_EQ(fake::of("SetPowerDbm").size(), k.writes ? 1u : 0u) << k.what;
    }
}

// Choosing TCP/IP closes only the current COM7. COM3 stays listed and current, and LinkOpen stays
// true.
TEST_F(Net, ChoosingTcpipClosesOnlyTheSelectedSerialPort)
{
    openAuto(3);
    openAuto(7);
    fake::calls.clear();
    c<QRadioButton>("RD_Net")->setChecked(true);
    EXPECT_EQ(fake::of("CloseSpecComPort").front(), "CloseSpecComPort(7)");
    auto *opened = c<QComboBox>("ComboBox_AlreadyOpenCOM");
    ASSERT_EQ(opened->count(), 1);
    EXPECT_EQ(opened->currentText(), QStringLiteral("COM3"));
    EXPECT_TRUE(w.link.LinkOpen);
}

} // namespace
