// What the reader pages look like once the window has started.
#include "ReaderFixture.h"

namespace {

using StartUp = ReaderTest;

TEST_F(StartUp, SerialModeAndNetLinkClosedOnce)
{
    // Every CloseNetPort call recorded during start-up is gathered as its formatted text, so a
    // second close would show up as a second entry and fail the comparison.
    std::vector<std::string> closes;
    for (const fake::Call &call : startUpCalls)
        if (call.fn == "CloseNetPort")
            closes.push_back(call.str());
    EXPECT_EQ(closes, std::vector<std::string>{"CloseNetPort(6000)"});
    EXPECT_EQ(w.link.PortHandle, -1); // the close answered 0
    // Serial mode is the chosen link type: the serial open and close buttons are usable, and the
    // net link's buttons are not.
    EXPECT_TRUE(c<QRadioButton>("RD_Port")->isChecked());
    EXPECT_TRUE(enabled("Button2"));
    EXPECT_TRUE(enabled("Button4"));
    EXPECT_FALSE(enabled("opnet"));
    EXPECT_FALSE(enabled("closenet"));
}

TEST_F(StartUp, FrequencyListsHoldTheUserBand)
{
    EXPECT_TRUE(c<QRadioButton>("RadioButton_band1")->isChecked());
    for (const char *name : {"ComboBox_dminfre", "ComboBox_dmaxfre"}) {
        auto *list = c<QComboBox>(name);
        // Each list has 63 entries from 902.6 to 927.4 MHz, a step of 24.8 / 62 = 0.4 MHz. The two
        // selections, index 0 and index 62, cover the whole band.
        ASSERT_EQ(list->count(), 63) << name;
        EXPECT_EQ(list->itemText(0), QStringLiteral("902.6 MHz"));
        EXPECT_EQ(list->itemText(62), QStringLiteral("927.4 MHz"));
    }
    EXPECT_EQ(c<QComboBox>("ComboBox_dminfre")->currentIndex(), 0);
    EXPECT_EQ(c<QComboBox>("ComboBox_dmaxfre")->currentIndex(), 62);
}

TEST_F(StartUp, WorkModeControlsAndButtons)
{
    EXPECT_EQ(c<QLabel>("Label40")->text(), QStringLiteral("First Word Addr(Hex):"));
    EXPECT_EQ(c<QLabel>("Label41")->text(), QStringLiteral("Read Word Num:"));
    for (const char *name : {"RadioButton1", "RadioButton4", "RadioButton5", "RadioButton7", "RadioButton10",
                             "RadioButton14", "RadioButton16"})
        EXPECT_TRUE(c<QRadioButton>(name)->isChecked()) << name;
    // RadioButton5 to RadioButton20, sixteen buttons, all start disabled.
    for (int n = 5; n <= 20; ++n) {
        const QByteArray name = "RadioButton" + QByteArray::number(n);
        EXPECT_FALSE(enabled(name.constData())) << name.constData();
    }
    for (const char *name : {"Edit1", "ComboBox5", "Button9", "SpeedButton2"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("ComboBox6"));

    // The button checks come after runIdleUpdate(), so they test the state the idle update leaves
    // while PortHandle is -1.
    runIdleUpdate();
    for (const char *name :
         {"Button3", "Button5", "Button1", "Button10", "Button_OffsetTime", "Button21", "Button23", "Button19",
          "Button_Tiggertime", "Button_GetTiggertime", "Button_relay", "Button6", "Button7", "Button8"})
        EXPECT_FALSE(enabled(name)) << name;
}

} // namespace
