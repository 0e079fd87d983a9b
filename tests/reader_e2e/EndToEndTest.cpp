// The reader pages end to end: the real library, a simulated reader reached
// over a pty as COM1 and over TCP at 192.168.1.192:6000. Runs in the lab.
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "sim_process.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEventLoop>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QtCore/qtestsupport_core.h>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

using testing_support::dialogs;

namespace {

SimProcess *sim = nullptr;
SimProcess *second = nullptr; // another reader, address 01, on COM2

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        sim = new SimProcess({"--tcp", "192.168.1.192:6000", "--pty", "--scenario", READER_FIELD});
        second = new SimProcess({"--pty", "--scenario", SECOND_FIELD});
        setenv("NORVEX_PORTS", ("COM1=" + sim->pty() + ";COM2=" + second->pty()).c_str(), 1);
    }
    void TearDown() override
    {
        delete sim;
        delete second;
        sim = second = nullptr;
    }
};
const auto *env = ::testing::AddGlobalTestEnvironment(new Environment);

class EndToEnd : public ::testing::Test {
protected:
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;

    template <class T> T *c(const char *name) { return w.ctl<T>(name); }
    QString text(const char *name) { return c<QLineEdit>(name)->text(); }
    // A user's click: idle-time updates first, so buttons follow the link.
    void click(const char *name)
    {
        w.ActionList1->update();
        auto *b = c<QAbstractButton>(name);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    void choose(const char *combo, int index)
    {
        auto *box = c<QComboBox>(combo);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QString log() { return w.statusText(0).mid(8); }
    // The link panel as the user sees it once the window has gone idle.
    QString linkPanel()
    {
        QEventLoop idle;
        QTimer::singleShot(5, &idle, &QEventLoop::quit);
        idle.exec();
        return w.statusText(TfrmZerboltdemomain::kLinkPanel);
    }
    static std::string state() { return sim->command("state"); }
};

TEST_F(EndToEnd, SerialSearchParametersWorkModeAndMonitor)
{
    click("Button2"); // "Open COM Port" with every default: automatic search
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().shown.at(0).text.toStdString();
    ASSERT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(w.statusText(1), QStringLiteral(" COM1"));
    EXPECT_TRUE(w.link.LinkOpen);
    EXPECT_EQ(text("Edit_Version"), QStringLiteral("03.30"));
    EXPECT_EQ(text("Edit_Type"), QStringLiteral("Zerbolt"));
    EXPECT_EQ(text("Edit_ComAdr"), QStringLiteral("00"));
    EXPECT_EQ(text("Edit_dminfre"), QStringLiteral("902.6MHz"));
    EXPECT_EQ(text("Edit_dmaxfre"), QStringLiteral("927.4MHz"));
    EXPECT_EQ(c<QComboBox>("ComboBox_baud")->currentText(), QStringLiteral("57600bps"));
    EXPECT_EQ(c<QComboBox>("ComboBox4")->currentText(), QStringLiteral("Answer Mode")); // report read after the open

    // Power 20, channels 5 to 7 of the user band, then read back.
    choose("ComboBox_PowerDbm", 20);
    choose("ComboBox_dminfre", 5);
    choose("ComboBox_dmaxfre", 7);
    click("Button5");
    EXPECT_EQ(log(),
              QStringLiteral(" WriteAddress Successfully WritePower Success WriteFrequency Success WriteBaud "
                             "Success WriteInventoryScanTime Success"));
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_NE(state().find("power=20 maxfre=07 minfre=05"), std::string::npos) << state();
    c<QLineEdit>("Edit_powerdBm")->clear();
    click("Button3");
    EXPECT_EQ(text("Edit_powerdBm"), QStringLiteral("20"));
    EXPECT_EQ(text("Edit_dminfre"), QStringLiteral("904.6MHz"));
    EXPECT_EQ(text("Edit_dmaxfre"), QStringLiteral("905.4MHz"));

    // Active mode with the buzzer off, read back, then watch what it sends.
    choose("ComboBox4", 1);
    c<QRadioButton>("RadioButton15")->setChecked(true);
    click("Button7");
    EXPECT_EQ(log(), QStringLiteral(" \u201CSet Parameter\u201D : successfully"));
    EXPECT_NE(state().find("mode=1"), std::string::npos) << state();
    c<QComboBox>("ComboBox4")->setCurrentIndex(0);
    c<QRadioButton>("RadioButton14")->setChecked(true);
    click("Button8");
    EXPECT_EQ(c<QComboBox>("ComboBox4")->currentText(), QStringLiteral("Active mode"));
    EXPECT_TRUE(c<QRadioButton>("RadioButton15")->isChecked());
    click("SpeedButton2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return c<QPlainTextEdit>("Memo1")->blockCount() >= 2; }, 10000));
    const QString first = c<QPlainTextEdit>("Memo1")->document()->firstBlock().text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2} )+$")).match(first).hasMatch()) << first.toStdString();
    click("SpeedButton2");
    EXPECT_FALSE(w.Timer1->isActive());

    // Back to answer mode and the factory parameters, then close.
    choose("ComboBox4", 0);
    click("Button7");
    click("Button1");
    EXPECT_TRUE(log().startsWith(QStringLiteral(" RestoreAddress Successfully"))) << log().toStdString();
    EXPECT_NE(state().find("power=30 maxfre=3E minfre=00"), std::string::npos) << state();
    click("Button4");
    EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 0);
    EXPECT_EQ(w.statusText(1), QStringLiteral("COM Closed"));
    EXPECT_FALSE(w.link.LinkOpen);
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(EndToEnd, ChosenPortFindsTheReadersRate)
{
    choose("ComboBox_COM", 1); // COM1: the rates are tried, 115200 first
    EXPECT_EQ(c<QComboBox>("ComboBox_baud2")->currentText(), QStringLiteral("Auto"));
    c<QComboBox>("ComboBox_baud")->setCurrentIndex(0);
    click("Button2");
    EXPECT_TRUE(dialogs().shown.empty());
    ASSERT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(c<QComboBox>("ComboBox_baud")->currentText(), QStringLiteral("57600bps"));
    EXPECT_EQ(w.link.BaudCode, 5);
    EXPECT_EQ(text("Edit_Version"), QStringLiteral("03.30"));

    click("Button2"); // the same port again
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("COM Opened"));
    EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 1);
    click("Button4");
    EXPECT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 0);
}

TEST_F(EndToEnd, NetLinkFrequencyAnalysisAndHopping)
{
    c<QRadioButton>("RD_Net")->setChecked(true);
    click("opnet");
    ASSERT_TRUE(w.link.LinkOpen);
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(text("Edit_Version"), QStringLiteral("03.30"));
    EXPECT_EQ(w.statusText(1), QStringLiteral("COM Closed"));

    w.PageControl1->setCurrentWidget(w.TabSheet1);
    auto *list = c<QListWidget>("ListBox1");
    click("Button19");
    ASSERT_EQ(list->count(), 63);
    // The two tags answer around 905 and 925 MHz only.
    auto percent = [&](int ch) { return list->item(ch)->text().section(QLatin1Char(' '), -1); };
    EXPECT_EQ(percent(6), QStringLiteral("100.00%")) << list->item(6)->text().toStdString();   // 905.0
    EXPECT_EQ(percent(56), QStringLiteral("100.00%")) << list->item(56)->text().toStdString(); // 925.0
    for (int ch : {15, 20, 30, 40, 47})
        EXPECT_EQ(percent(ch), QStringLiteral("00.00%")) << ch;
    // Back on the whole band it had at Start, not left on channel 62.
    EXPECT_NE(state().find("maxfre=3E minfre=00"), std::string::npos) << state();
    EXPECT_EQ(log(), QStringLiteral(" \u201CRestore channel range\u201D : successfully"));

    // Stopped half way: every channel before the last is whole. The last is
    // whole too when the stop was seen between channels, else it keeps its
    // count only.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (list->count() > 31)
            c<QAbstractButton>("Button20")->click();
    });
    stopper.start(0);
    click("Button19");
    stopper.stop();
    ASSERT_GE(list->count(), 32);
    ASSERT_LT(list->count(), 63);
    const int last = list->count() - 1;
    for (int ch = 0; ch < last; ++ch)
        EXPECT_TRUE(list->item(ch)->text().endsWith(QLatin1Char('%'))) << ch;
    EXPECT_NE(state().find("maxfre=3E minfre=00"), std::string::npos) << state();
    EXPECT_TRUE(c<QWidget>("Button19")->isEnabled());
    EXPECT_FALSE(c<QWidget>("Button20")->isEnabled());

    choose("ComboBox8", 1);
    click("Button21");
    EXPECT_EQ(log(), QStringLiteral(" \u201CSet\u201D : successfully"));
    c<QComboBox>("ComboBox8")->setCurrentIndex(0);
    click("Button23");
    EXPECT_EQ(c<QComboBox>("ComboBox8")->currentText(), QStringLiteral("Adaptive"));
    choose("ComboBox8", 0);
    click("Button21");

    w.PageControl1->setCurrentWidget(w.TabSheet_CMD);
    click("Button1"); // the whole band again
    click("closenet");
    EXPECT_FALSE(w.link.LinkOpen);
    EXPECT_EQ(w.link.PortHandle, -1);
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(EndToEnd, TheLinkPanelNamesEveryLinkInTurn)
{
    auto *opened = c<QComboBox>("ComboBox_AlreadyOpenCOM");
    EXPECT_EQ(linkPanel(), QStringLiteral("no link"));
    click("Button2"); // the search finds COM1 first
    EXPECT_EQ(linkPanel(), QStringLiteral("COM1 57600 bit/s addr 00"));
    choose("ComboBox_COM", 2); // COM2, whose rate the open searches
    click("Button2");
    ASSERT_EQ(opened->currentText(), QStringLiteral("COM2"));
    EXPECT_EQ(linkPanel(), QStringLiteral("COM2 57600 bit/s addr 01"));
    choose("ComboBox_AlreadyOpenCOM", 0); // back to COM1
    ASSERT_TRUE(w.link.LinkOpen);
    EXPECT_EQ(linkPanel(), QStringLiteral("COM1 57600 bit/s addr 00"));

    // TCP/IP: choosing it closes COM1; COM2 is the link until a net link opens.
    c<QRadioButton>("RD_Net")->setChecked(true);
    EXPECT_EQ(linkPanel(), QStringLiteral("COM2 57600 bit/s addr 01"));
    c<QLineEdit>("Edit6")->setText(QStringLiteral("6001")); // nothing listens there
    dialogs().clear();
    click("opnet");
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("网口通讯错误"));
    EXPECT_TRUE(dialogs().shown[0].informative.contains(QStringLiteral("192.168.1.192 port 6001")))
        << dialogs().shown[0].informative.toStdString();
    EXPECT_TRUE(dialogs().shown[0].informative.contains(QStringLiteral("refused")));
    EXPECT_EQ(linkPanel(), QStringLiteral("no link")); // the failed open left no handle
    c<QLineEdit>("Edit6")->setText(QStringLiteral("6000"));
    click("opnet");
    EXPECT_EQ(linkPanel(), QStringLiteral("TCP/IP 192.168.1.192:6000"));
    click("closenet"); // the listed serial port is the link again
    EXPECT_EQ(linkPanel(), QStringLiteral("COM2 57600 bit/s addr 01"));

    c<QRadioButton>("RD_Port")->setChecked(true);
    click("Button4");
    EXPECT_EQ(opened->count(), 0);
    EXPECT_EQ(linkPanel(), QStringLiteral("no link"));
}

} // namespace
