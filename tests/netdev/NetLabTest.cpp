// The TCPIP Config page against simulated modules, inside the lab network:
// modules 02-00-00-00-00-01 at 192.168.1.7 and 02-00-00-00-00-02 at
// 192.168.1.8; 192.168.1.9 is free for a module to move to.
#include "AdvancedDlgs.h"
#include "ChangeDlg.h"
#include "ops/DeviceConfig.h"
#include "DeviceProtocol.h"
#include "ops/DeviceReplies.h"
#include "FakeNorvex.h"
#include "app/fProgress.h"
#include "app/Pages.h"
#include "NetLab.h"
#include "ReadProgress.h"
#include "Setdlg.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "locatedlg.h"
#include "platform/Vcl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <utility>

using testing_support::dialogs;

namespace {

const QString kMac1 = QStringLiteral("02-00-00-00-00-01");
const QString kMac2 = QStringLiteral("02-00-00-00-00-02");
const QString kBroadcast = QStringLiteral("255.255.255.255");

class NetLab : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }

    void start(const QStringList &args = {})
    {
        sim = std::make_unique<netlab::Devsim>(args);
        ASSERT_TRUE(sim->ready());
    }
    void click(const char *name) { w.ctl<QPushButton>(name)->click(); }
    // Search and wait for `rows` rows.
    void search(int rows)
    {
        click("Button11");
        ASSERT_TRUE(netlab::waitUntil([&] { return list->topLevelItemCount() == rows; }));
    }
    QTreeWidgetItem *row(const QString &mac) const
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == mac)
                return list->topLevelItem(i);
        return nullptr;
    }
    void select(const QString &mac)
    {
        QTreeWidgetItem *r = row(mac);
        ASSERT_NE(r, nullptr) << mac.toStdString();
        list->clearSelection();
        r->setSelected(true);
    }
    // Search, select the module and read its configuration.
    void readConfig(const QString &mac, int rows = 2)
    {
        search(rows);
        select(mac);
        click("Button13");
    }
    // Opens Property Setting (module 1's configuration read) or Change IP on
    // module 1 with a new address typed; returns the dialog and its OK.
    std::pair<QDialog *, QPushButton *> openWriteWith9(bool propertySetting)
    {
        if (propertySetting) {
            readConfig(kMac1);
            fSetdlg->Edit4->setText(QStringLiteral("192.168.1.9"));
            return {fSetdlg, fSetdlg->Button2};
        }
        search(2);
        select(kMac1);
        click("Button17");
        ChangeIPdlg->MaskEdit1->setText(QStringLiteral("192.168.1.9"));
        return {ChangeIPdlg, ChangeIPdlg->Button1};
    }
    // The same with a fresh simulator and nothing shown yet.
    std::pair<QDialog *, QPushButton *> openFreshWrite(bool propertySetting)
    {
        sim.reset();
        start();
        dialogs().clear();
        return openWriteWith9(propertySetting);
    }
    // Typing the address shows nothing; "OK" warns and the dialog stays.
    void expectRefused(TIpInputForm *dialog, const char *typed, const char *message)
    {
        SCOPED_TRACE(typed);
        dialogs().clear();
        dialog->MaskEdit1->setText(QString::fromLatin1(typed));
        EXPECT_TRUE(dialogs().shown.empty());
        dialog->Button1->click();
        ASSERT_EQ(messages(), QStringList{message});
        EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Warning"));
        EXPECT_TRUE(dialog->isVisible());
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const Dialogs::Message &m : dialogs().shown)
            texts << m.text;
        return texts;
    }

    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;
    DeviceProtocol &net = group<DeviceProtocol>(w);
    QTreeWidget *list = w.ctl<QTreeWidget>("ListView1");
    std::unique_ptr<netlab::Devsim> sim;
};

TEST_F(NetLab, SearchListsEachModuleOnceEvenWhenOneAnswersTwice)
{
    start({"--fault", "2:twice"});
    netlab::Trace trace;
    search(2);
    // The second answer of module 2 has come in too.
    ASSERT_TRUE(netlab::waitUntil([&] { return trace.only({"recv"}).size() == 3; }));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(trace.only({"send"}), QStringList{"send 255.255.255.255 X"});
    const std::pair<QString, QString> expected[] = {{kMac1, "192.168.1.7"}, {kMac2, "192.168.1.8"}};
    for (const auto &[mac, ip] : expected) {
        QTreeWidgetItem *r = row(mac);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text(2), ip);
    }
    EXPECT_EQ(row(kMac1)->text(3), QStringLiteral("Line1/NetModule"));
    EXPECT_EQ(QStringList({list->topLevelItem(0)->text(0), list->topLevelItem(1)->text(0)}), QStringList({"1", "2"}));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(NetLab, SearchSkipsRefusalsAndRepliesWithoutMac)
{
    start({"--fault", "1:reply=C", "--fault", "2:reply=A/x*1234567u/d"});
    netlab::Trace trace;
    click("Button11");
    ASSERT_TRUE(netlab::waitUntil([&] { return trace.only({"recv"}).size() == 2; }));
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_TRUE(w.statusText(0).endsWith(QStringLiteral(" 192.168.1.7: Command Error")))
        << w.statusText(0).toStdString();
}

TEST_F(NetLab, SpecificSearchFindsTheModuleAtTheTypedAddressOnly)
{
    struct Case {
        const char *fault; // for module 2
        const char *typed;
        int rows;
        bool dialogOpen;
    };
    const Case cases[] = {
        {nullptr, "192.168.1.8", 1, false},
        {nullptr, "192.168.001.008", 1, false},        // the same address
        {"2:from=127.0.0.5", "192.168.1.8", 0, false}, // answers from another address: nothing found
        {"2:reply=R", "192.168.1.8", 0, true},         // refuses: the dialog stays open
        {"2:mute", "192.168.1.8", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fault ? c.fault : "answers") + " at " + c.typed);
        sim.reset();
        start(c.fault ? QStringList{"--fault", c.fault} : QStringList{});
        dialogs().clear();
        click("Button12");
        ASSERT_TRUE(locateForm->isVisible());
        locateForm->MaskEdit1->setText(QString::fromLatin1(c.typed));
        locateForm->Button1->click();
        EXPECT_EQ(list->topLevelItemCount(), c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("1"));
            EXPECT_EQ(list->topLevelItem(0)->text(1), kMac2);
            EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("192.168.1.8"));
        }
        EXPECT_EQ(locateForm->isVisible(), c.dialogOpen);
        EXPECT_TRUE(dialogs().shown.empty());
        locateForm->hide();
    }
}

TEST_F(NetLab, TypedAddressChecks)
{
    start();
    netlab::Trace trace;
    locateForm->show();
    // "OK" says what is wrong and sends nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"300.1.1.1", "Input IP wrong! 300 is not a number from 0 to 255."},
        {"192.168..5", "Input IP wrong!"},
        {"192.168.1.", "Input IP wrong!"},
    };
    for (const auto &[typed, message] : cases)
        expectRefused(locateForm, typed, message);
    EXPECT_TRUE(trace.only({"send"}).isEmpty());
    // An address without a route: the send error ends the search, shown by the guard.
    dialogs().clear();
    locateForm->MaskEdit1->setText(QStringLiteral("10.0.0.9"));
    locateForm->Button1->click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].kind, Dialogs::Kind::Exception);
    EXPECT_TRUE(locateForm->isVisible());
}

TEST_F(NetLab, ConfigurationFillsPropertySetting)
{
    struct Case {
        const char *baud;
        const char *shown;
        const char *fault;
    };
    // The last module ends every reply with CR LF.
    const Case cases[] = {{"3", "9600bps", nullptr}, {"8", "150bps", nullptr}, {"11", "28800bps", "crlf"}};
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baud);
        ASSERT_EQ(sim->control(c.fault ? QStringLiteral("fault 1 ") + c.fault : QStringLiteral("clear 1")), "ok");
        ASSERT_EQ(sim->control(QStringLiteral("set 1 BR ") + c.baud), QStringLiteral("ok"));
        readConfig(kMac1);
        ASSERT_TRUE(fSetdlg->isVisible());
        EXPECT_EQ(fSetdlg->ComboBox3->currentText(), QLatin1String(c.shown));
        fSetdlg->Button3->click();
    }
    EXPECT_EQ(fSetdlg->Edit1->text(), QStringLiteral("Line1"));
    EXPECT_EQ(fSetdlg->Edit3->text(), kMac1);
    EXPECT_EQ(fSetdlg->Edit4->text(), QStringLiteral("192.168.1.7"));
    EXPECT_EQ(fSetdlg->Edit5->text(), QStringLiteral("20108"));
    EXPECT_EQ(fSetdlg->ComboBox1->currentText(), QStringLiteral("TCP"));
    EXPECT_EQ(fSetdlg->Edit9->text(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(fNhSetDlg->ComboBox2->currentText(), QStringLiteral("10"));
    EXPECT_EQ(fPhSetDlg->Edit1->text(), QStringLiteral("512"));
    EXPECT_EQ(row(kMac1)->text(3), QStringLiteral("Line1/NetModule"));
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_TRUE(w.PageControl1->isEnabled());
}

TEST_F(NetLab, ConfigurationListIndexes)
{
    start();
    // A text that is no number stops the fill with the conversion error; an
    // index outside the list leaves it without a selection.
    ASSERT_EQ(sim->control("set 1 TP abc"), "ok");
    readConfig(kMac1);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].kind, Dialogs::Kind::Exception);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_FALSE(fSetdlg->isVisible());
    EXPECT_TRUE(w.PageControl1->isEnabled());

    // What the lists cannot show goes back unchanged.
    dialogs().clear();
    ASSERT_EQ(sim->control("set 1 TP 5"), "ok");
    ASSERT_EQ(sim->control("set 1 BR 12"), "ok");
    ASSERT_EQ(sim->control("set 1 CM 7"), "ok");
    readConfig(kMac1);
    EXPECT_TRUE(dialogs().shown.empty());
    ASSERT_TRUE(fSetdlg->isVisible());
    for (QComboBox *box : {static_cast<QComboBox *>(fSetdlg->ComboBox1), static_cast<QComboBox *>(fSetdlg->ComboBox3),
                           static_cast<QComboBox *>(fNhSetDlg->ComboBox1)})
        EXPECT_EQ(box->currentIndex(), -1) << box->objectName().toStdString();
    fSetdlg->Button1Click(); // leaving the advanced dialog with "OK" keeps it too
    fNhSetDlg->Button1->click();
    netlab::Trace trace;
    fSetdlg->Button2->click();
    const QStringList sends = trace.only({"send"});
    for (const char *sent : {"STP5|20", "SBR12|25", "SCM7|29"})
        EXPECT_EQ(sends.count(QStringLiteral("send 192.168.1.7 ") + sent), 1) << sent;
    EXPECT_TRUE(dialogs().shown.empty());
    for (const auto &[field, value] : {std::pair{"TP", "5"}, {"BR", "12"}, {"CM", "7"}})
        EXPECT_EQ(sim->control(QStringLiteral("field 1 ") + field), QLatin1String(value)) << field;
}

TEST_F(NetLab, ConfigurationExchanges)
{
    // Module 1: its answers to "GON|1" and "GIP|4" carry other commands'
    // numbers, "GPN|5" is refused, "GNM|21" answered after the first wait.
    start({"--fault", "1:reply=Abad|12@GON", "--fault", "1:reply=A7|3@GIP", "--fault", "1:reply=C@GPN", "--fault",
           "1:late=1500@GNM"});
    search(2);
    select(kMac1);
    netlab::Trace trace;
    click("Button13");
    const QStringList sends = trace.only({"send"});
    const QString to = QStringLiteral("send 192.168.1.7 ");
    // Neither another command's value nor "C" answers a get command.
    EXPECT_EQ(sends.count(to + "GON|1"), 3);
    EXPECT_EQ(sends.count(to + "GIP|4"), 3);
    EXPECT_EQ(sends.count(to + "GPN|5"), 3);
    EXPECT_EQ(sends.count(to + "GNM|21"), 2); // the late answer ends the second attempt
    EXPECT_EQ(net.DeviceConfig.NetMask, QStringLiteral("255.255.255.0"));
    EXPECT_EQ(sends.value(0), to + "X");
    EXPECT_EQ(sends.value(1), to + "W" + kMac1);
    EXPECT_EQ(sends.value(2), to + "L");
    // The names stay those of the identity reply, IpAddr the sender's.
    EXPECT_EQ(net.DeviceConfig.UserName, QStringLiteral("Line1"));
    EXPECT_EQ(net.DeviceConfig.IpAddr, QStringLiteral("192.168.1.7"));
    EXPECT_EQ(net.DeviceConfig.PortNo, QString());
    EXPECT_EQ(messages(), QStringList{"Please check device and PC connection status!"});
    EXPECT_FALSE(fSetdlg->isVisible());
}

TEST_F(NetLab, ConfigurationOfAModuleMissingAFieldNeverUsesTheLastOne)
{
    start({"--fault", "2:mute@GNM"});
    readConfig(kMac1);
    ASSERT_TRUE(fSetdlg->isVisible());
    fSetdlg->Button3->click();
    EXPECT_TRUE(w.PageControl1->isEnabled());
    select(kMac2);
    click("Button13");
    ASSERT_EQ(messages(), QStringList{"Please check device and PC connection status!"});
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Warning"));
    EXPECT_FALSE(fSetdlg->isVisible());
    EXPECT_EQ(net.DeviceConfig.NetMask, QString());
}

TEST_F(NetLab, WorkModeDecidesTheRemoteFields)
{
    start();
    for (const char *mode : {"0", "1"}) {
        SCOPED_TRACE(mode);
        const bool client = QLatin1String(mode) == QLatin1String("1");
        ASSERT_EQ(sim->control(QStringLiteral("set 1 RM ") + mode), QStringLiteral("ok"));
        readConfig(kMac1);
        ASSERT_TRUE(fSetdlg->isVisible());
        for (QWidget *c : std::initializer_list<QWidget *>{fSetdlg->Edit6, fSetdlg->Edit7, fSetdlg->Edit8,
                                                           fSetdlg->Edit9, fSetdlg->Button1})
            EXPECT_EQ(c->isEnabled(), client) << c->objectName().toStdString();
        // The read sets only the enabled state; the work-mode change also the read-only one.
        EXPECT_TRUE(fSetdlg->Edit6->isReadOnly());
        fSetdlg->ComboBox2->setCurrentIndex(1);
        fSetdlg->ComboBox2Change();
        EXPECT_TRUE(fSetdlg->Edit6->isEnabled());
        EXPECT_FALSE(fSetdlg->Edit6->isReadOnly());
        fSetdlg->ComboBox2->setCurrentIndex(0);
        fSetdlg->ComboBox2Change();
        EXPECT_TRUE(fSetdlg->Edit7->isReadOnly());
        EXPECT_FALSE(fSetdlg->Button1->isEnabled());
        fSetdlg->close();
        EXPECT_TRUE(w.PageControl1->isEnabled());
        // Declared read-only state back for the next read.
        fSetdlg->Edit6->setReadOnly(true);
        fSetdlg->Edit7->setReadOnly(false);
    }
}

// The write, as the first pass to the listed address and the broadcast pass
// by MAC give it.
QStringList writePass(const QString &to, const QStringList &opening, const QStringList &settings, const QString &end,
                      int endPause)
{
    QStringList e;
    for (const QString &step : opening)
        e << QStringLiteral("send %1 %2").arg(to, step.section(u' ', 0, 0))
          << QStringLiteral("pause ") + step.section(u' ', 1, 1);
    for (const QString &s : settings)
        e << QStringLiteral("send %1 %2").arg(to, s) << QStringLiteral("pause 10");
    e << QStringLiteral("send %1 %2").arg(to, end) << QStringLiteral("pause %1").arg(endPause);
    return e;
}

TEST_F(NetLab, PropertySettingOkWritesBothPassesAndTheModuleKeepsThem)
{
    start();
    ASSERT_EQ(sim->control("set 1 RM 1"), "ok");
    readConfig(kMac1);
    ASSERT_TRUE(fSetdlg->isVisible());
    EXPECT_FALSE(w.PageControl1->isEnabled());
    fSetdlg->Edit1->setText(QStringLiteral("Z\u00FCrich")); // the 8-bit code page has it
    fSetdlg->Edit4->setText(QStringLiteral("192.168.001.009"));
    fSetdlg->Edit5->setText(QStringLiteral("502"));
    fSetdlg->ComboBox3->setCurrentIndex(7);
    // A changed connection timeout counts even when left with "Cancle".
    fSetdlg->Button1->click();
    EXPECT_FALSE(fSetdlg->isEnabled());
    EXPECT_TRUE(fNhSetDlg->isVisible());
    fNhSetDlg->ComboBox2->setCurrentIndex(42);
    fNhSetDlg->Button2->click();
    EXPECT_TRUE(fSetdlg->isEnabled());
    // A list without a selection writes back what the module reported.
    fPhSetDlg->ComboBox1->setCurrentIndex(-1);

    netlab::Trace trace;
    sim->control("log 1");
    fSetdlg->Button2->click();

    const QStringList settings = {QStringLiteral("SONZ\u00FCrich|18"),
                                  "SDNNetModule|19",
                                  "STP1|20",
                                  "SPN502|21",
                                  "SRM1|22",
                                  "SFC0|23",
                                  "SDT0|24",
                                  "SBR7|25",
                                  "SPR0|26",
                                  "SBB1|27",
                                  "SRC0|28",
                                  "SCM0|29",
                                  "SCT42|30",
                                  "SML512|31",
                                  "SMD10|32",
                                  "SDI192.168.1.192|33",
                                  "SDP6000|34",
                                  "SGI192.168.1.1|35",
                                  "SNM255.255.255.0|36",
                                  "SIP192.168.1.9|37"};
    const QStringList expected = writePass("192.168.1.7", {"L 50"}, settings, "E", 500)
        + writePass(kBroadcast, {"W" + kMac1 + " 100", "L" + kMac1 + " 50"}, settings, "E", 10);
    EXPECT_EQ(trace.only({"send", "pause"}), expected);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(fSetdlg->isVisible());
    EXPECT_TRUE(w.PageControl1->isEnabled());
    EXPECT_TRUE(dialogs().shown.empty());

    // The module took it all, and moved.
    ASSERT_TRUE(netlab::waitUntil([&] { return sim->control("ip 1") == "192.168.1.9"; }));
    const std::pair<const char *, const char *> held[] = {{"ON", "Z\u00FCrich"}, {"PN", "502"}, {"BR", "7"},
                                                          {"CT", "42"},          {"RC", "0"},   {"RM", "1"}};
    for (const auto &[field, value] : held)
        EXPECT_EQ(sim->control(QStringLiteral("field 1 ") + field), QString::fromUtf8(value)) << field;
    QStringList log = sim->control("log 1").split(u'\n');
    EXPECT_EQ(log.size(), 2 * 22 + 1);
    EXPECT_EQ(log.value(0), QStringLiteral("u L"));
    EXPECT_EQ(log.value(22), QStringLiteral("b W") + kMac1);
    search(2);
    EXPECT_EQ(row(kMac1)->text(2), QStringLiteral("192.168.1.9"));
    EXPECT_EQ(row(kMac1)->text(3), QStringLiteral("Z\u00FCrich/NetModule"));
}

TEST_F(NetLab, PropertySettingCancelSendsNothing)
{
    start();
    ASSERT_EQ(sim->control("set 1 RM 1"), "ok"); // every button enabled
    readConfig(kMac1);
    ASSERT_TRUE(fSetdlg->isVisible());
    netlab::Trace trace;
    // Return in an edit presses no button.
    fSetdlg->activateWindow();
    fSetdlg->Edit1->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(fSetdlg->Edit1, &enter);
    EXPECT_TRUE(fSetdlg->isVisible());
    EXPECT_TRUE(fSetdlg->isEnabled());
    EXPECT_FALSE(fNhSetDlg->isVisible() || fPhSetDlg->isVisible());
    fSetdlg->Button3->click();
    EXPECT_TRUE(trace.only({"send"}).isEmpty());
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(w.PageControl1->isEnabled());
    EXPECT_FALSE(fSetdlg->isVisible());
}

TEST_F(NetLab, ChangeIpMovesTheModuleWhereTheNextSearchFindsIt)
{
    start();
    search(2);
    select(kMac1);
    click("Button17");
    ASSERT_TRUE(ChangeIPdlg->isVisible());
    ChangeIPdlg->MaskEdit1->setText(QStringLiteral("192.168.1.9"));
    netlab::Trace trace;
    ChangeIPdlg->Button1->click();
    const QString first = QStringLiteral("send 192.168.1.7 "), bcast = QStringLiteral("send 255.255.255.255 ");
    EXPECT_EQ(trace.only({"send", "pause"}),
              QStringList({first + "X", "pause 100", first + "L", "pause 50", first + "SIP192.168.1.9|34", "pause 10",
                           first + "E|35", "pause 200", bcast + "W" + kMac1, "pause 100", bcast + "L", "pause 50",
                           bcast + "SIP192.168.1.9|34", "pause 100", bcast + "E|35"}));
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(ChangeIPdlg->isVisible());
    search(2);
    EXPECT_EQ(row(kMac1)->text(2), QStringLiteral("192.168.1.9"));
    EXPECT_EQ(row(kMac2)->text(2), QStringLiteral("192.168.1.8"));
}

TEST_F(NetLab, ChangeIpRefusesWhatCannotBeTheModulesAddress)
{
    start();
    search(2);
    select(kMac1);
    ChangeIPdlg->show();
    netlab::Trace trace;
    const std::pair<const char *, const char *> cases[] = {
        {"10.0..9", "Input IP wrong!"},
        {"10.0.0.", "Input IP wrong!"},
        {"192.168.1.256", "Input IP wrong! 256 is not a number from 0 to 255."},
        {"255.255.255.255", "Input IP wrong! 255.255.255.255 cannot be a module's address."},
        {"192.168.1.255", "Input IP wrong! 192.168.1.255 is the address of a whole network, not of a module."},
    };
    for (const auto &[typed, message] : cases)
        expectRefused(ChangeIPdlg, typed, message);
    EXPECT_TRUE(trace.only({"send"}).isEmpty());
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(NetLab, LedFlashing)
{
    struct Case {
        QStringList args;
        int attempts;
        QString mac, ip;
    };
    const Case cases[] = {
        {{"--fault", "2:mute@B"}, 1, kMac1, "192.168.1.7"},
        // Only module 2 answers: its identity replaces the selected row's.
        {{"--fault", "1:mute@B"}, 1, kMac2, "192.168.1.8"},
        {{"--fault", "1:mute@B", "--fault", "2:mute@B"}, 3, kMac1, "192.168.1.7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        sim.reset();
        start();
        search(2);
        select(kMac1);
        sim.reset();
        start(c.args);
        netlab::Trace trace;
        click("Button24");
        EXPECT_EQ(trace.only({"send"}), QStringList(c.attempts, "send 255.255.255.255 B"));
        EXPECT_EQ(net.DeviceConfig.MacAddr, c.mac);
        EXPECT_EQ(net.DeviceConfig.IpAddr, c.ip);
        EXPECT_TRUE(dialogs().shown.empty());
    }
}

TEST_F(NetLab, OperationsNeedASelectedDevice)
{
    start();
    struct Case {
        std::function<void()> run;
        const char *message;
    };
    const Case cases[] = {
        {[&] { click("Button13"); }, "No select device!"},
        {[&] { click("Button24"); }, "No select device\uFF01"},
        {[&] {
             ChangeIPdlg->MaskEdit1->setText("192.168.1.9");
             ChangeIPdlg->Button1->click();
         },
         "No select device\uFF01"},
        {[&] { fSetdlg->Button2->click(); }, "No select device\uFF01"},
    };
    netlab::Trace trace;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        dialogs().clear();
        list->clearSelection();
        c.run();
        ASSERT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Warning"));
        // The declared empty row is no device: nothing is shown.
        dialogs().clear();
        list->topLevelItem(0)->setSelected(true);
        c.run();
        EXPECT_TRUE(dialogs().shown.empty());
    }
    EXPECT_TRUE(trace.only({"send"}).isEmpty());
}

TEST_F(NetLab, TakenPortIsReportedAndTheSearchGoesOn)
{
    start();
    // Leave the endpoint no ephemeral port to take.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 40000));
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    ASSERT_TRUE(range.open(QIODevice::WriteOnly));
    range.write("40000 40000\n");
    range.close();
    click("Button11");
    ASSERT_GE(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Service port conflict!"));
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Information"));
    // The send that follows cannot get a port either.
    ASSERT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[1].kind, Dialogs::Kind::Exception);
}

TEST_F(NetLab, ConfigurationTakesRepliesOnlyFromTheModuleRead)
{
    // Module 1 leaves "GIP|4" unanswered; another host answers it instead.
    start({"--fault", "1:mute@GIP"});
    search(2);
    select(kMac1);
    ASSERT_TRUE(net.IdUDPServer1->open());
    QUdpSocket spoofer;
    ASSERT_TRUE(spoofer.bind(QHostAddress(QStringLiteral("192.168.1.9")), 0));
    netlab::Trace trace;
    trace.onEvent = [&](const QString &e) {
        if (e == QLatin1String("send 192.168.1.7 GIP|4"))
            spoofer.writeDatagram("A10.66.66.66|4", QHostAddress::LocalHost, net.IdUDPServer1->localPort());
    };
    click("Button13");
    EXPECT_EQ(trace.only({"recv 192.168.1.9"}).size(), 3);
    EXPECT_EQ(trace.count(QStringLiteral("send 192.168.1.7 GIP|4")), 3);
    ASSERT_TRUE(fSetdlg->isVisible());
    EXPECT_EQ(fSetdlg->Edit4->text(), QStringLiteral("192.168.1.7"));
    fSetdlg->Button3->click();
}

TEST_F(NetLab, OneExchangeAtATime)
{
    // Module 2 answers "X" late, so that a specific search of it waits.
    start({"--fault", "2:late=300@X"});
    search(2);
    select(kMac1);
    ChangeIPdlg->MaskEdit1->setText(QStringLiteral("192.168.1.9"));
    // Every start of the page, as a user would click them while one waits.
    QPushButton *starters[] = {w.ctl<QPushButton>("Button11"), w.ctl<QPushButton>("Button13"),
                               w.ctl<QPushButton>("Button24"), locateForm->Button1,
                               ChangeIPdlg->Button1,           fSetdlg->Button2};
    auto clickAll = [&] {
        for (QPushButton *b : starters)
            b->click();
    };
    QStringList reads = {"X", "W" + kMac1, "L"};
    for (const ConfigField &f : kGetOrder)
        reads << replies::getCommand(f.mnemonic, int(&f - kGetOrder) + 1);
    for (QString &r : reads)
        r = QStringLiteral("send 192.168.1.7 ") + r;
    struct Case {
        const char *name;
        QString whileWaitingAfter; // the send after which the others are clicked
        std::function<void()> run;
        QStringList sends;
    };
    const Case cases[] = {
        {"Configuration", reads.at(4), [&] { click("Button13"); }, reads},
        {"Specific Search",
         "send 192.168.1.8 X",
         [&] {
             locateForm->show();
             locateForm->MaskEdit1->setText(QStringLiteral("192.168.1.8"));
             locateForm->Button1->click();
         },
         {"send 192.168.1.8 X"}},
        {"LED Flashing",
         "send 255.255.255.255 B",
         [&] {
             select(kMac2);
             click("Button24");
         },
         {"send 255.255.255.255 B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        netlab::Trace trace;
        trace.onEvent = [&](const QString &e) {
            if (e == c.whileWaitingAfter)
                QTimer::singleShot(0, &w, clickAll);
        };
        c.run();
        EXPECT_EQ(trace.only({"send"}), c.sends);
        EXPECT_TRUE(dialogs().shown.empty()) << messages().join(u'\n').toStdString();
        for (QPushButton *b : starters)
            EXPECT_FALSE(b->testAttribute(Qt::WA_ForceDisabled)) << b->objectName().toStdString();
        if (fSetdlg->isVisible()) {
            // Every field is the answer to its own command.
            for (const ConfigField &f : kGetOrder)
                EXPECT_EQ(net.DeviceConfig.*f.field, sim->control(QStringLiteral("field 1 ") + f.mnemonic))
                    << f.mnemonic;
            fSetdlg->Button3->click();
        }
    }
    EXPECT_FALSE(locateForm->isVisible());
    ASSERT_EQ(list->topLevelItemCount(), 1); // the specific search's
    EXPECT_EQ(list->topLevelItem(0)->text(1), kMac2);
    EXPECT_EQ(sim->control("ip 1"), QStringLiteral("192.168.1.7"));
}

TEST_F(NetLab, ClosingTheWindowKeepsAnOpenPropertySetting)
{
    start();
    readConfig(kMac1);
    ASSERT_TRUE(fSetdlg->isVisible());
    fSetdlg->Edit1->setText(QStringLiteral("Dock"));
    EXPECT_FALSE(w.close());
    fSetdlg->Button4->click();
    EXPECT_FALSE(w.close()); // with an advanced dialog open too
    EXPECT_TRUE(fPhSetDlg->isVisible());
    fPhSetDlg->Button2->click();
    EXPECT_FALSE(w.link.CloseRequested);
    EXPECT_TRUE(fSetdlg->isVisible());
    EXPECT_EQ(fSetdlg->Edit1->text(), QStringLiteral("Dock"));
    fSetdlg->Button3->click();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(w.link.CloseRequested);
}

TEST_F(NetLab, ClosingTheWindowEndsEveryWait)
{
    start();
    search(2);
    select(kMac1);
    for (const char *mute : {"fault 1 mute", "fault 2 mute"})
        ASSERT_EQ(sim->control(mute), "ok");
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"Configuration", [&] { click("Button13"); }},
        {"LED Flashing", [&] { click("Button24"); }},
        {"Specific Search",
         [&] {
             locateForm->show();
             locateForm->MaskEdit1->setText(QStringLiteral("192.168.1.7"));
             locateForm->Button1->click();
         }},
    };
    for (const auto &[name, run] : cases) {
        SCOPED_TRACE(name);
        w.link.CloseRequested = false;
        netlab::Trace trace;
        QTimer::singleShot(300, &w, [&] {
            trace.events << QStringLiteral("closed");
            w.close();
        });
        run();
        // Nothing is asked once the window has closed, and nothing is shown.
        const qsizetype closed = trace.events.indexOf(QStringLiteral("closed"));
        ASSERT_GE(closed, 0);
        for (const QString &e : trace.events.mid(closed))
            EXPECT_FALSE(e.startsWith(QLatin1String("send"))) << e.toStdString();
        EXPECT_TRUE(w.link.CloseRequested);
        EXPECT_TRUE(dialogs().shown.empty());
        EXPECT_FALSE(fSetdlg->isVisible());
    }
}

TEST_F(NetLab, PropertySettingSendsNothingItCannotWrite)
{
    start();
    ASSERT_EQ(sim->control("set 1 RM 1"), "ok"); // the gateway and mask editable
    readConfig(kMac1);
    ASSERT_TRUE(fSetdlg->isVisible());
    struct Case {
        QLineEdit *edit;
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {fSetdlg->Edit4, "192.168.1.300", "IP: \"192.168.1.300\" is not an IP address (four numbers from 0 to 255)."},
        {fSetdlg->Edit4, "0.0.0.0", "IP: 0.0.0.0 cannot be a module's address."},
        {fSetdlg->Edit8, "192.168.1", "Getway  IP: \"192.168.1\" is not an IP address (four numbers from 0 to 255)."},
        {fSetdlg->Edit9, "255.0.255.0", "Mask: 255.0.255.0 is not a subnet mask."},
        {fSetdlg->Edit1, "Z\u00FCrich|x", "User Name: the character \"|\" cannot be sent to the module."},
        {fSetdlg->Edit2, "\u0141\u00F3d\u017A", "Device Name: the character \"\u0141\" cannot be sent to the module."},
        {fPhSetDlg->Edit2, "10\u20AC",
         "Max intercharacter delay: the character \"\u20AC\" cannot be sent to the module."},
    };
    netlab::Trace trace;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        dialogs().clear();
        const QString kept = c.edit->text();
        c.edit->setText(QString::fromUtf8(c.text));
        fSetdlg->Button2->click();
        ASSERT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Warning"));
        EXPECT_TRUE(fSetdlg->isVisible());
        c.edit->setText(kept);
    }
    // Every problem in one message.
    dialogs().clear();
    fSetdlg->Edit4->setText(QStringLiteral("1.2.3"));
    fSetdlg->Edit1->setText(QStringLiteral("a|b"));
    fSetdlg->Button2->click();
    EXPECT_EQ(dialogs().onlyText(),
              QStringLiteral("User Name: the character \"|\" cannot be sent to the module.\n"
                             "IP: \"1.2.3\" is not an IP address (four numbers from 0 to 255)."));
    EXPECT_TRUE(trace.only({"send"}).isEmpty());
    EXPECT_EQ(list->topLevelItemCount(), 2);
    fSetdlg->Button3->click();
}

const QString kStoppedAnswering = QStringLiteral("The module stopped answering; these settings were not confirmed:\n");

TEST_F(NetLab, ARefusedWriteIsReportedAndNeverDone)
{
    const QString silent = kStoppedAnswering;
    QStringList everySetting;
    for (const ConfigField *f : kSetOrder)
        everySetting << QString::fromLatin1(f->label);
    struct Case {
        const char *fault;
        bool propertySetting; // else Change IP
        QString message;      // empty: written
        const char *ipAfter = "192.168.1.7";
    };
    const Case cases[] = {
        {"refuse@SIP", true, "The module did not take these settings:\nIP: Command execution failed"},
        {"refuse@SIP", false, "The module did not take these settings:\nIP: Command execution failed"},
        // A module that answers nothing: each pass ends after three requests, and nothing is confirmed.
        {"mute", true, silent + everySetting.join(u'\n') + "\nSaving the settings"},
        {"mute", false, silent + "IP\nSaving the settings"},
        // Only the IP's requests unanswered, never three in a row: the IP, and
        // the end whose answer came after it, are named all the same.
        {"mute@SIP", false,
         "The module did not answer for these settings; they were not confirmed:\nIP\nSaving the settings",
         "192.168.1.9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fault) + (c.propertySetting ? " Property Setting" : " Change IP"));
        const auto [dialog, ok] = openFreshWrite(c.propertySetting);
        ASSERT_TRUE(dialog->isVisible());
        ASSERT_EQ(sim->control(QStringLiteral("fault 1 ") + c.fault), "ok");
        ok->click();
        if (!c.message.isEmpty()) {
            // Once, though both passes were refused; the edits and the list stay for another try.
            EXPECT_EQ(messages(), QStringList{c.message});
            EXPECT_EQ(dialogs().shown.at(0).caption, QStringLiteral("Warning"));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(list->topLevelItemCount(), 2);
            EXPECT_EQ(sim->control("ip 1"), QLatin1String(c.ipAfter));
        } else {
            EXPECT_TRUE(dialogs().shown.empty());
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(list->topLevelItemCount(), 0);
        }
        dialog->close();
    }
}

// A module that answers each setting late: the window goes on painting and
// taking clicks while OK waits for each answer, and the progress shows.
TEST_F(NetLab, AWriteKeepsTheWindowAliveWhileItWaits)
{
    for (const bool propertySetting : {true, false}) {
        SCOPED_TRACE(propertySetting ? "Property Setting" : "Change IP");
        const auto [dialog, ok] = openFreshWrite(propertySetting);
        ASSERT_TRUE(dialog->isVisible());
        // The IP (the last setting) and the Baud Rate answer after 900 ms, within the reply wait.
        ASSERT_EQ(sim->control("fault 1 late=900@SIP"), "ok");
        if (propertySetting)
            ASSERT_EQ(sim->control("fault 1 late=900@SBR"), "ok");
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        int shownProgress = 0;
        QTimer tick;
        tick.setInterval(20);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
            if (frmProgress->isVisible())
                shownProgress = std::max(shownProgress, frmProgress->ProgressBar1->value());
        });
        clock.start();
        tick.start();
        ok->click();
        tick.stop();
        longest = std::max(longest, clock.elapsed() - last);
        EXPECT_GE(clock.elapsed(), 1800); // both passes waited for the late answer
        // The longest stretch without events: far below the 900 ms a late answer takes.
        EXPECT_LT(longest, 450);
        EXPECT_GT(shownProgress, 60); // past half of the write
        EXPECT_FALSE(frmProgress->isVisible());
        EXPECT_TRUE(dialogs().shown.empty()) << messages().join(u'|').toStdString();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(netlab::waitUntil([&] { return sim->control("ip 1") == "192.168.1.9"; }));
    }
}

// The module stops answering in the middle of a write: each pass ends after
// three unanswered requests, and the warning names what no answer confirmed.
// A module answering from an address the list does not know is no such case.
TEST_F(NetLab, AModuleThatStopsAnsweringEndsTheWrite)
{
    QStringList fromBaudRate; // the settings the Baud Rate's and later set commands carry
    for (const ConfigField *const *f = std::find(std::begin(kSetOrder), std::end(kSetOrder), &kGetOrder[11]);
         f != std::end(kSetOrder); ++f)
        fromBaudRate << QString::fromLatin1((*f)->label);
    struct Case {
        const char *name;
        bool propertySetting; // else Change IP
        const char *newIp;
        const char *muteFrom;         // the module stops answering from this request of the first pass on
        const char *movedBefore;      // the module has moved there behind the list's back
        int firstPass, broadcastPass; // requests sent in each
        QString message;              // empty: written
    };
    const Case cases[] = {
        {"Property Setting", true, "192.168.1.9", "SBR", nullptr, 11, 3,
         kStoppedAnswering + fromBaudRate.join(u'\n') + "\nSaving the settings"},
        {"Change IP", false, "192.168.1.9", "SIP", nullptr, 4, 3, kStoppedAnswering + "IP\nSaving the settings"},
        // Moved where the lab has no address: it answers from there, as a real module would.
        {"Property Setting to another subnet", true, "192.168.1.20", nullptr, nullptr, 22, 23, {}},
        {"Change IP to another subnet", false, "192.168.1.20", nullptr, nullptr, 4, 4, {}},
        // Listed at an address it has left: the broadcast pass finds it by MAC.
        {"Property Setting, listed address left", true, "192.168.1.7", nullptr, "192.168.1.20", 3, 23, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [dialog, ok] = openFreshWrite(c.propertySetting);
        ASSERT_TRUE(dialog->isVisible());
        if (c.propertySetting)
            fSetdlg->Edit4->setText(QString::fromLatin1(c.newIp));
        else
            ChangeIPdlg->MaskEdit1->setText(QString::fromLatin1(c.newIp));
        if (c.movedBefore)
            ASSERT_EQ(sim->control(QStringLiteral("set 1 IP ") + c.movedBefore), "ok");
        netlab::Trace trace;
        trace.onEvent = [&](const QString &e) {
            if (c.muteFrom && e.startsWith(QStringLiteral("send 192.168.1.7 ") + c.muteFrom))
                sim->control(QStringLiteral("fault 1 mute"));
        };
        ok->click();
        const QStringList sends = trace.only({"send"});
        EXPECT_EQ(sends.filter(QRegularExpression(QStringLiteral("^send 192\\.168\\.1\\.7 "))).size(), c.firstPass)
            << sends.join(u'\n').toStdString();
        EXPECT_EQ(sends.filter(QStringLiteral("send 255.255.255.255 ")).size(), c.broadcastPass)
            << sends.join(u'\n').toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages(), QStringList{c.message});
            EXPECT_EQ(dialogs().shown.at(0).caption, QStringLiteral("Warning"));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(list->topLevelItemCount(), 2);
        } else {
            EXPECT_TRUE(dialogs().shown.empty()) << messages().join(u'|').toStdString();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(sim->control("ip 1"), QLatin1String(c.newIp));
            if (c.propertySetting)
                EXPECT_EQ(sim->control("field 1 ON"), fSetdlg->Edit1->text());
        }
        dialog->close();
    }
}

// Cancel (or the close box) during a write stops it after the request in
// flight: the module hears nothing more and saves nothing, and the warning
// names what it confirmed and what not.
TEST_F(NetLab, ACancelledWriteSendsNothingMore)
{
    struct Case {
        const char *name;
        bool propertySetting; // else Change IP
        const char *cancelAt; // the request in flight when the user cancels
        bool closeBox;
        const char *confirmed; // the first setting confirmed, if any
    };
    const Case cases[] = {
        {"Property Setting, Cancel", true, "SBR", false, "User Name"},
        {"Property Setting, close box", true, "SBR", true, "User Name"},
        {"Change IP, Cancle", false, "SIP", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [dialog, ok] = openFreshWrite(c.propertySetting);
        ASSERT_TRUE(dialog->isVisible());
        QPushButton *cancel = c.propertySetting ? fSetdlg->Button3 : ChangeIPdlg->Button2;
        sim->control("log 1"); // what the read sent
        netlab::Trace trace;
        trace.onEvent = [&, d = dialog](const QString &e) {
            if (e.startsWith(QStringLiteral("send 192.168.1.7 ") + c.cancelAt))
                QTimer::singleShot(0, d, [&, d] { c.closeBox ? void(d->close()) : cancel->click(); });
        };
        ok->click();
        const QStringList heard = sim->control("log 1").split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(heard.isEmpty());
        EXPECT_TRUE(heard.last().startsWith(QStringLiteral("u ") + c.cancelAt)) << heard.join(u'\n').toStdString();
        EXPECT_EQ(sim->control("ip 1"), QStringLiteral("192.168.1.7"));
        ASSERT_EQ(messages().size(), 1);
        const QString said = messages()[0];
        EXPECT_TRUE(said.startsWith(QStringLiteral("The write was cancelled; these settings were not confirmed:\n")))
            << said.toStdString();
        // Never saved: the end command was never sent (the answer to the
        // request in flight may or may not have come before the cancel).
        const QString unconfirmed = said.section(QStringLiteral("\n\n"), 0, 0);
        EXPECT_TRUE(unconfirmed.endsWith(QStringLiteral("\nSaving the settings"))) << said.toStdString();
        if (c.confirmed)
            EXPECT_TRUE(said.contains(QStringLiteral("These settings were confirmed:\n") + c.confirmed))
                << said.toStdString();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(list->topLevelItemCount(), 2); // the module kept its address
    }
}

// A module that answers nothing: three exchanges without an answer end the
// read (X, W+MAC and L, three attempts each: about 9 s, not 73), and the
// progress window follows it; its Cancel ends a read at once.
TEST_F(NetLab, AConfigurationReadShowsItsWayAndEnds)
{
    start();
    search(2);
    select(kMac1);
    ASSERT_EQ(sim->control("fault 1 mute"), "ok");
    int seen = 0;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto *p = w.findChild<TReadProgress *>(QStringLiteral("ReadProgress")); p && p->isVisible())
            seen = std::max(seen, p->ProgressBar1->value());
    });
    look.start();
    {
        netlab::Trace trace;
        click("Button13");
        EXPECT_EQ(trace.only({"send"}).size(), 9) << trace.only({"send"}).join(u'\n').toStdString();
        EXPECT_EQ(messages(), QStringList{"Please check device and PC connection status!"});
        EXPECT_EQ(seen, 2); // X and W+MAC done, L under way
    }

    dialogs().clear();
    netlab::Trace trace;
    QTimer::singleShot(700, &w, [&] {
        auto *p = w.findChild<TReadProgress *>(QStringLiteral("ReadProgress"));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->isVisible());
        trace.events << QStringLiteral("cancelled");
        p->Button1->click();
    });
    click("Button13");
    const qsizetype cancelled = trace.events.indexOf(QStringLiteral("cancelled"));
    ASSERT_GE(cancelled, 0);
    for (const QString &e : trace.events.mid(cancelled))
        EXPECT_FALSE(e.startsWith(QLatin1String("send"))) << e.toStdString();
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_FALSE(fSetdlg->isVisible());
}

} // namespace
