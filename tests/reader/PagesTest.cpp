// The declared controls of the reader pages and the start-up lists.
#include "FakeNorvex.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Builds the main window through testing_support::Forms alone, without ReaderTest's scripted
// reader, and checks the controls as the window is built.
class Pages : public ::testing::Test {
protected:
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;

    // Returns every item text of the named combo box, in list order.
    QStringList items(const char *name)
    {
        QStringList r;
        auto *c = w.ctl<QComboBox>(name);
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
};

// Checks each control name against the page that must hold it: the command page, TabSheet3 and
// TabSheet1.
TEST_F(Pages, ControlsLiveOnTheirPages)
{
    struct Case {
        QWidget *page;
        std::vector<const char *> names;
    };
    const Case cases[] = {
        {w.TabSheet_CMD,
         {"Panel1",
          "RD_Port",
          "RD_Net",
          "GroupBox_COM",
          "ComboBox_AlreadyOpenCOM",
          "Button2",
          "Button4",
          "gp_net",
          "Edit6",
          "Edit7",
          "opnet",
          "closenet",
          "GroupBox_ReaderInfo",
          "Edit_Version",
          "Edit_powerdBm",
          "Edit_scantime",
          "Edit_dminfre",
          "Edit_dmaxfre",
          "ISO180006B",
          "EPCC1G2",
          "Button3",
          "GroupBox2",
          "ComboBox_PowerDbm",
          "ComboBox_dminfre",
          "ComboBox_dmaxfre",
          "ComboBox_scantime",
          "GroupBox28",
          "RadioButton_band1",
          "RadioButton_band5",
          "Button5",
          "Button1",
          "GroupBox35",
          "RadioButton14",
          "RadioButton15",
          "ComboBox6",
          "Button7"}},
        {w.TabSheet3,
         {"SpeedButton2",
          "Memo1",
          "Button9",
          "GroupBox32",
          "ComboBox9",
          "ComboBox10",
          "Button_relay",
          "GroupBox8",
          "ComboBox_COM",
          "Edit_CmdComAddr",
          "ComboBox_baud2",
          "Edit8",
          "Edit_Type",
          "Edit_ComAdr",
          "Edit_NewComAdr",
          "ComboBox_baud",
          "CheckBox_SameFre",
          "RadioButton1",
          "RadioButton2",
          "RadioButton3",
          "RadioButton4",
          "ComboBox1",
          "ComboBox2",
          "ComboBox3",
          "Button6",
          "ComboBox4",
          "RadioButton5",
          "RadioButton6",
          "RadioButton7",
          "RadioButton8",
          "RadioButton20",
          "RadioButton9",
          "RadioButton13",
          "RadioButton18",
          "RadioButton19",
          "RadioButton16",
          "RadioButton17",
          "Label40",
          "Edit1",
          "Label41",
          "ComboBox5",
          "Button8",
          "ComboBox7",
          "Button10",
          "ComboBox_OffsetTime",
          "Button_OffsetTime",
          "ComboBox_tigtime",
          "Button_Tiggertime",
          "Button_GetTiggertime"}},
        {w.TabSheet1,
         {"Label48", "Label49", "Label50", "ListBox1", "Button19", "Button20", "Button18", "Label54", "ComboBox8",
          "Button21", "Button23"}},
    };
    // Every name is looked up under PageControl1, which holds all three pages, and must then lie
    // under its own page.
    for (const Case &c : cases)
        for (const char *name : c.names) {
            // Dialogs have controls of the same names; the pages hold one each.
            auto found = w.PageControl1->findChildren<QWidget *>(QString::fromLatin1(name));
            // ASSERT rather than EXPECT: with no match or two matches the test stops before
            // found[0] is read, so a missing name never indexes an empty list.
            ASSERT_EQ(found.size(), 1) << name;
            EXPECT_TRUE(c.page->isAncestorOf(found[0])) << name << " not on " << c.page->objectName().toStdString();
        }
}

TEST_F(Pages, CaptionsAndDefaults)
{
    // Object names paired with expected captions. They are compared through QAbstractButton, so
    // push buttons, radio buttons and check boxes share one loop.
    const std::pair<const char *, const char *> captions[] = {
        {"RD_Port", "Com"},
        {"RD_Net", "TCPIP"},
        {"Button2", "Open COM Port"},
        {"Button4", "Close COM Port"},
        {"opnet", "Open Net"},
        {"closenet", "Close Net"},
        {"Button3", "Get Reader Info"},
        {"Button5", "Set Parameter"},
        {"Button1", "Default Parameter"},
        {"RadioButton_band2", "Chinese band2"},
        {"RadioButton14", "Activate buzzer"},
        {"RadioButton15", "DisEnable buzzer"},
        {"Button7", "Set"},
        {"SpeedButton2", "Start"},
        {"Button9", "Clear"},
        {"RadioButton20", "TALVOS485"},
        {"RadioButton19", "EAS"},
        {"Button6", "SetWGParameter"},
        {"Button8", "Get Work Mode parameter"},
        {"Button_Tiggertime", "Set Tiggertime"},
        {"Button_GetTiggertime", "Get Tiggertime"},
        {"CheckBox_SameFre", "Single Freq"},
        {"Button19", "Start"},
        {"Button20", "Stop"},
        {"Button18", "Clear"},
        {"Button21", "Set"},
        {"Button23", "Get"},
        {"ISO180006B", "ISO18000-6B"},
        {"EPCC1G2", "EPCC1-G2"},
    };
    for (const auto &[name, text] : captions)
        EXPECT_EQ(w.ctl<QAbstractButton>(name)->text(), QString::fromUtf8(text)) << name;
    // Labels are not buttons, so their captions are checked through QLabel in a separate loop.
    for (const auto &[name, text] : {std::pair{"Label48", "Frequency"},
                                     {"Label54", "Frequency hopping mode:"},
                                     {"Label40", "First Word Addr(Hex):"}})
        EXPECT_EQ(w.ctl<QLabel>(name)->text(), QString::fromLatin1(text)) << name;

    struct EditCase {
        const char *name, *text;
        int maxLength;
        bool readOnly;
    };
    // A maxLength of 32767 is QLineEdit's default, so those rows check that no limit is set. A
    // limit of 2 keeps an address or word field to two hex digits. The read-only fields start
    // empty.
    const EditCase edits[] = {
        {"Edit6", "6000", 32767, false},     {"Edit7", "192.168.1.192", 32767, false}, {"Edit8", "FF", 32767, false},
        {"Edit_CmdComAddr", "FF", 2, false}, {"Edit_NewComAdr", "00", 2, false},       {"Edit1", "02", 2, false},
        {"Edit_Version", "", 32767, true},   {"Edit_dmaxfre", "", 32767, true},        {"Edit_ComAdr", "", 32767, true},
        {"Edit_Type", "", 32767, true},
    };
    // Text, length limit and read-only state are checked for each edit, with the name streamed
    // into any failure message.
    for (const EditCase &e : edits) {
        auto *edit = w.ctl<QLineEdit>(e.name);
        EXPECT_EQ(edit->text(), QString::fromLatin1(e.text)) << e.name;
        EXPECT_EQ(edit->maxLength(), e.maxLength) << e.name;
        EXPECT_EQ(edit->isReadOnly(), e.readOnly) << e.name;
    }
    EXPECT_TRUE(w.ctl<QPlainTextEdit>("Memo1")->isReadOnly());
    // SpeedButton2 is checkable, so the one button toggles between Start and Stop.
    EXPECT_TRUE(w.ctl<QAbstractButton>("SpeedButton2")->isCheckable());
}

TEST_F(Pages, StartUpLists)
{
    // Port entries carry a leading space: " AUTO", then " COM1" to " COM12", 13 entries in all.
    QStringList ports{" AUTO"};
    for (int i = 1; i <= 12; ++i)
        ports << QStringLiteral(" COM%1").arg(i);
    EXPECT_EQ(items("ComboBox_COM"), ports);
    const QStringList rates{"9600bps", "19200bps", "38400bps", "57600bps", "115200bps"};
    EXPECT_EQ(items("ComboBox_baud2"), rates);
    EXPECT_EQ(items("ComboBox_baud"), rates);
    EXPECT_EQ(items("ComboBox9"), (QStringList{"Release", "Active"}));
    EXPECT_EQ(items("ComboBox4"),
              (QStringList{"Answer Mode", "Active mode", "Trigger mode(Low)", "Trigger mode(High)", "Password mode"}));
    EXPECT_EQ(items("ComboBox8"), (QStringList{"Random", "Adaptive"}));

    struct ListCase {
        const char *name;
        int count, index;
        const char *first, *selected, *last;
    };
    // Each row gives the count, the current index and the texts of the first, selected and last
    // items. Worked examples: ComboBox_dminfre holds 63 channels from 902.6 to 927.4 MHz, a 0.4
    // MHz step since 24.8 / 62 = 0.4. ComboBox_scantime runs from 3 to 255, so index 7 is
    // 10*100ms. ComboBox_IntervalTime spans 40 to 300 ms in 27 entries, a 10 ms step, so index 1
    // is 50ms.
    const ListCase lists[] = {
        {"ComboBox_COM", 13, 0, " AUTO", " AUTO", " COM12"},
        {"ComboBox_baud2", 5, 3, "9600bps", "57600bps", "115200bps"},
        {"ComboBox_baud", 5, 3, "9600bps", "57600bps", "115200bps"},
        {"ComboBox_dminfre", 63, 0, "902.6 MHz", "902.6 MHz", "927.4 MHz"},
        {"ComboBox_dmaxfre", 63, 62, "902.6 MHz", "927.4 MHz", "927.4 MHz"},
        {"ComboBox_scantime", 253, 7, "3*100ms", "10*100ms", "255*100ms"},
        {"ComboBox1", 256, 30, "0*10ms", "30*10ms", "255*10ms"},
        {"ComboBox2", 255, 9, "1*10us", "10*10us", "255*10us"},
        {"ComboBox3", 255, 14, "1*100us", "15*100us", "255*100us"},
        {"ComboBox6", 256, 0, "0*1s", "0*1s", "255*1s"},
        {"ComboBox5", 32, 0, "1", "1", "32"},
        {"ComboBox4", 5, 0, "Answer Mode", "Answer Mode", "Password mode"},
        {"ComboBox_PowerDbm", 31, 30, "0", "30", "30"},
        {"ComboBox7", 9, 8, "0", "8", "8"},
        {"ComboBox8", 2, 0, "Random", "Random", "Adaptive"},
        {"ComboBox_tigtime", 255, 0, "0*1s", "0*1s", "254*1s"},
        {"ComboBox_OffsetTime", 101, 5, "0*1ms", "5*1ms", "100*1ms"},
        {"ComboBox9", 2, 0, "Release", "Release", "Active"},
        {"ComboBox10", 2, 0, "Release", "Release", "Active"},
        {"ComboBox_IntervalTime", 27, 1, "40ms", "50ms", "300ms"},
        {"ComboBox_IntervalTime_6B", 27, 1, "40ms", "50ms", "300ms"},
        {"ComboBox_BlockNum", 7, 0, "0and1", "0and1", "12and13"},
    };
    // The selected text is checked as well as the index, so a list refilled with other texts fails
    // even when its index matches.
    for (const ListCase &l : lists) {
        auto *c = w.ctl<QComboBox>(l.name);
        EXPECT_EQ(c->count(), l.count) << l.name;
        EXPECT_EQ(c->currentIndex(), l.index) << l.name;
        EXPECT_EQ(c->itemText(0), QString::fromLatin1(l.first)) << l.name;
        EXPECT_EQ(c->currentText(), QString::fromLatin1(l.selected)) << l.name;
        EXPECT_EQ(c->itemText(c->count() - 1), QString::fromLatin1(l.last)) << l.name;
    }
    // Channel texts: at most 15 digits, no trailing zeros.
    EXPECT_EQ(w.ctl<QComboBox>("ComboBox_dminfre")->itemText(1), QStringLiteral("903 MHz"));
    // Index 2 is 902.6 + 2 * 0.4 = 903.4. Index 1, 903.0, loses its trailing zero and its decimal
    // point.
    EXPECT_EQ(w.ctl<QComboBox>("ComboBox_dminfre")->itemText(2), QStringLiteral("903.4 MHz"));
}

TEST_F(Pages, RadioGroupsAreExclusiveWithinTheirSet)
{
    // Each pair shares a designer group; checking the second unchecks the first.
    const std::pair<const char *, const char *> same[] = {
        {"RD_Port", "RD_Net"},
        {"RadioButton1", "RadioButton2"},
        {"RadioButton4", "RadioButton3"},
        {"RadioButton5", "RadioButton6"},
        {"RadioButton7", "RadioButton20"},
        {"RadioButton10", "RadioButton19"},
        {"RadioButton16", "RadioButton17"},
        {"RadioButton14", "RadioButton15"},
        {"RadioButton_band1", "RadioButton_band5"},
    };
    // The first button is always checked before the second, so the check holds whichever button of
    // the pair was checked at start-up.
    for (const auto &[a, b] : same) {
        w.ctl<QRadioButton>(a)->setChecked(true);
        w.ctl<QRadioButton>(b)->setChecked(true);
        EXPECT_FALSE(w.ctl<QRadioButton>(a)->isChecked()) << a << " / " << b;
    }
    // Different groups do not affect each other.
    w.ctl<QRadioButton>("RadioButton1")->setChecked(true);
    // RadioButton1, RadioButton3 and RadioButton5 come from three different pairs, and only the
    // first two are asserted to stay checked.
    w.ctl<QRadioButton>("RadioButton3")->setChecked(true);
    w.ctl<QRadioButton>("RadioButton5")->setChecked(true);
    EXPECT_TRUE(w.ctl<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_TRUE(w.ctl<QRadioButton>("RadioButton3")->isChecked());
}

} // namespace
