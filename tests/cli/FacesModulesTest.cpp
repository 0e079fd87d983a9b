// The same module write through Property Setting and through orvane, against
// the simulated modules inside the lab: what each face sends, and the words
// it refuses a setting with (sending nothing).
#include "FacesRun.h"

#include "AdvancedDlgs.h"
#include "DeviceProtocol.h"
#include "NetLab.h"
#include "Setdlg.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "ops/DeviceConfig.h"
#include "platform/Vcl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <memory>

using testing_support::dialogs;

namespace {

// The module both faces work on: the dialog selects the list row whose second column holds this
// text, and orvane gets it as the module argument.
const QString kMac1 = QStringLiteral("02-00-00-00-00-01");

// What a face did: the requests its write sent and every text it reported.
struct Outcome {
    // The requests the trace captured, in the order sent. The two faces' lists are compared
    // element by element, so one extra or reordered request makes them differ.
    QStringList sends;
    // For the dialog, each shown message followed by a newline; for orvane, everything it wrote to
    // standard error.
    std::string texts;
};

// Each outcome needs a simulator, so start() must run before dialog() or orvane(). The window, its
// list and the temporary directory last as long as the fixture.
class FacesModules : public ::testing::Test {
protected:
    // Both faces of a case call this with the same controls, so each write meets the module in the
    // same state.
    void start(const QStringList &controls)
    {
        // A new simulator replaces any earlier one, so nothing the first face wrote is still in
        // place when the second face runs.
        sim = std::make_unique<netlab::Devsim>();
        ASSERT_TRUE(sim->ready());
        // Any control answered with anything but "ok" is a fatal failure naming that control, and
        // the controls after it are not sent.
        for (const QString &c : controls)
            ASSERT_EQ(sim->control(c), QStringLiteral("ok")) << c.toStdString();
    }

    // Configuration of module 1, `edit` on the dialogs, OK.
    Outcome dialog(const std::function<void()> &edit)
    {
        // The wait allows exactly two rows. If the count never reaches two, the expectation fails
        // and the selection below works on whatever rows are there.
        w.ctl<QPushButton>("Button11")->click();
        EXPECT_TRUE(netlab::waitUntil([&] { return list->topLevelItemCount() == 2; }));
        // Every row is either set or cleared, so only the row for kMac1 ends up selected, whatever
        // an earlier case left.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(1) == kMac1);
        // Messages from earlier steps are dropped here, so the texts gathered after OK come from
        // this configuration alone.
        dialogs().clear();
        w.ctl<QPushButton>("Button13")->click();
        EXPECT_TRUE(fSetdlg->isVisible());
        edit();
        // The trace starts only after the edits and right before OK, so what it records follows
        // the OK click.
        netlab::Trace trace;
        fSetdlg->Button2->click();
        Outcome o{trace.only({"send"}), {}};
        // Every message shown since the clear above counts, including any shown while the dialog
        // opened or while `edit` ran.
        for (const Dialogs::Message &m : dialogs().shown)
            o.texts += m.text.toStdString() + "\n";
        // The dialog is closed so that the next case opens it again through Button13.
        fSetdlg->close();
        return o;
    }

    // orvane modules config set of module 1 with the file `json`: what it
    // sent after reading the module.
    Outcome orvane(const std::string &json, int *status)
    {
        // Every call uses the same file name, so each case overwrites the previous case's file.
        const std::string path = dir.filePath(QStringLiteral("module.json")).toStdString();
        // The stream is a temporary, destroyed at the end of this statement, which closes the file
        // before orvane reads it.
        std::ofstream(path) << json;
        netlab::Trace trace;
        // orvaneAsGiven adds no link options, so orvane sees exactly these arguments.
        const faces::Run r = faces::orvaneAsGiven({"modules", "config", "set", kMac1.toStdString(), path});
        *status = r.status;
        QStringList sends = trace.only({"send"});
        // orvane reads the module before writing it. Keeping only the sends after the last read
        // request leaves the write itself for comparison with the dialog. With sends [read,
        // write], lastRead is 0 and mid(1) keeps [write]. With no read at all, lastIndexOf gives
        // -1 and mid(0) keeps every send.
        const qsizetype lastRead = sends.lastIndexOf(QStringLiteral("send 192.168.1.7 GNM|21"));
        return {sends.mid(lastRead + 1), r.err};
    }

    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;
    // Looked up once, when the fixture is built; dialog() reads the rows through this pointer.
    QTreeWidget *list = w.ctl<QTreeWidget>("ListView1");
    std::unique_ptr<netlab::Devsim> sim;
    // The directory, and the module.json written into it, are removed when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

// Each case runs the dialog and orvane on two fresh simulators started with the same controls. The
// faces must send the same requests, and a refused setting must send none and show the same words
// in both faces.
TEST_F(FacesModules, AWriteThroughBothFaces)
{
    struct Case {
        const char *what;
        QStringList controls; // the module before the write
        std::function<void()> edit;
        std::string file;
        int status;
        std::string words; // said by both faces; empty: nothing
    };
    // Line edits are filled through fromLatin1; every text in these cases is plain ASCII.
    const auto text = [](QLineEdit *e, const char *t) { e->setText(QString::fromLatin1(t)); };
    const Case cases[] = {
        {"settings the lists and edits offer",
         {"set 1 RM 1"},
         [&] {
             // The combo indexes and the JSON values pair up: ComboBox3 at index 7 matches
             // "baud_rate": 7, and fNhSetDlg's ComboBox2 at index 42 matches "conn_timeout": "42".
             text(fSetdlg->Edit5, "502");
             fSetdlg->ComboBox3->setCurrentIndex(7);
             fNhSetDlg->ComboBox2->setCurrentIndex(42);
             text(fSetdlg->Edit6, "192.168.1.50");
         },
         R"({"port": "502", "baud_rate": 7, "conn_timeout": "42", "remote_ip": "192.168.1.50"})",
         cli::kOk,
         ""},
        {"a port with a leading zero goes out plain",
         {},
         [&] { text(fSetdlg->Edit7, "0502"); },
         R"({"remote_port": "0502"})",
         cli::kOk,
         ""},
        // What the module reported itself goes back as it stands, though no list shows it.
        {"a list value of the module's own",
         {"set 1 BR 12"},
         [&] { text(fSetdlg->Edit5, "502"); },
         R"({"port": 502})",
         cli::kOk,
         ""},
        {"port abc",
         {},
         [&] { text(fSetdlg->Edit5, "abc"); },
         R"({"port": "abc"})",
         cli::kUsage,
         "Port: \"abc\" is not a port number (0 to 65535)."},
        {"remote port 65536",
         {},
         [&] { text(fSetdlg->Edit7, "65536"); },
         R"({"remote_port": 65536})",
         cli::kUsage,
         "Remote Port: \"65536\" is not a port number (0 to 65535)."},
        {"remote IP no address",
         {},
         [&] { text(fSetdlg->Edit6, "192.168.1.300"); },
         R"({"remote_ip": "192.168.1.300"})",
         cli::kUsage,
         "Remote IP: \"192.168.1.300\" is not an IP address (four numbers from 0 to 255)."},
        // An empty address is a wrong one.
        {"remote IP empty",
         {},
         [&] { text(fSetdlg->Edit6, ""); },
         R"({"remote_ip": ""})",
         cli::kUsage,
         "Remote IP: \"\" is not an IP address (four numbers from 0 to 255)."},
        {"IP empty",
         {},
         [&] { text(fSetdlg->Edit4, ""); },
         R"({"ip": ""})",
         cli::kUsage,
         "IP: \"\" is not an IP address (four numbers from 0 to 255)."},
        // The search's answer would split the names at the "/".
        {"a user name with a slash",
         {},
         [&] { text(fSetdlg->Edit1, "a/b"); },
         R"({"user_name": "a/b"})",
         cli::kUsage,
         "User Name: a name cannot hold \"/\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog's write goes to this simulator.
        start(c.controls);
        const Outcome page = dialog(c.edit);
        // A second start gives orvane its own simulator, in the same state the dialog met.
        start(c.controls);
        int status = -1;
        const Outcome cli = orvane(c.file, &status);
        EXPECT_EQ(status, c.status) << cli.texts;
        // The sends are compared even in refused cases, where both lists must be empty.
        EXPECT_EQ(page.sends, cli.sends);
        // This ties the status to the sends both ways: kUsage with any send fails, and so does any
        // other status with no send.
        EXPECT_EQ(page.sends.isEmpty(), c.status == cli::kUsage) << "a refused setting sends nothing";
        // When no words are expected, only the dialog is held to silence; orvane's texts go
        // unchecked.
        if (c.words.empty()) {
            EXPECT_EQ(page.texts, "");
        } else {
            EXPECT_NE(page.texts.find(c.words), std::string::npos) << page.texts;
            EXPECT_NE(cli.texts.find(c.words), std::string::npos) << cli.texts;
        }
    }
}

// A list field takes what its dialog list can produce and nothing else: the
// dialog's list is the layer's, and orvane refuses any other value.
TEST_F(FacesModules, ListFieldsTakeOnlyTheirListsValues)
{
    // Each pair ties a NetDeviceConfig field to the combo box that edits it. The box's item texts
    // must equal listEntries for that field, item for item and in order.
    const std::pair<QString NetDeviceConfig::*, QComboBox *> lists[] = {
        {&NetDeviceConfig::Protocol, fSetdlg->ComboBox1},      {&NetDeviceConfig::WorkMode, fSetdlg->ComboBox2},
        {&NetDeviceConfig::BaudRate, fSetdlg->ComboBox3},      {&NetDeviceConfig::Parity, fSetdlg->ComboBox4},
        {&NetDeviceConfig::DataBits, fSetdlg->ComboBox5},      {&NetDeviceConfig::DtrMode, fSetdlg->ComboBox6},
        {&NetDeviceConfig::RtsMode, fSetdlg->ComboBox7},       {&NetDeviceConfig::ConnMode, fNhSetDlg->ComboBox1},
        {&NetDeviceConfig::ConnTimeout, fNhSetDlg->ComboBox2}, {&NetDeviceConfig::OnTheFly, fPhSetDlg->ComboBox1},
    };
    for (const auto &[field, box] : lists) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, listEntries(field)) << box->objectName().toStdString();
    }
    // One simulator serves every case below, since none of them should reach the module.
    start({});
    // Each value lies outside its list: 100 is one past the 0 to 99 timeouts, 12 is one past the
    // last baud code 11, -1 is below the protocols, an empty text is no work mode, and "05" is
    // none of the five parity codes.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"conn_timeout": 100})", "Connection Timeout: \"100\" is none of the list's values (0 to 99)."},
        {R"({"baud_rate": 12})",
         "Baud Rate: \"12\" is none of the list's values (0 1200bps, 1 2400bps, 2 4800bps, 3 9600bps, 4 19200bps, "
         "5 38400bps, 6 57600bps, 7 115200bps, 8 150bps, 9 300bps, 10 600bps, 11 28800bps)."},
        {R"({"parity": "05"})",
         "Parity: \"05\" is none of the list's values (0 None, 1 Even, 2 Odd, 3 Mark, 4 Space)."},
        {R"({"protocol": -1})", "Protocol: \"-1\" is none of the list's values (0 UDP, 1 TCP)."},
        {R"({"work_mode": ""})", "Work Mode: \"\" is none of the list's values (0 Server, 1 Client)."},
    };
    for (const auto &[file, words] : cases) {
        SCOPED_TRACE(file);
        // This first answer is discarded. The second call, after orvane, must answer an empty
        // text, which the test takes to mean that no request reached module 1.
        sim->control(QStringLiteral("log 1"));
        int status = -1;
        const Outcome o = orvane(file, &status);
        EXPECT_EQ(status, cli::kUsage);
        EXPECT_NE(o.texts.find(words), std::string::npos) << o.texts;
        EXPECT_EQ(sim->control(QStringLiteral("log 1")), QString()) << "nothing was sent";
    }
}

} // namespace
