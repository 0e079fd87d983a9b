// Work-mode block and report, the enabling rules, and the reader outputs.
#include "ReaderFixture.h"

namespace {

// The helpers address radios by number. Button8 reads the reader's report into the controls,
// Button7 writes the work-mode block, and block() fetches what was sent.
class WorkModeTest : public ReaderTest {
protected:
    void check(int n) { radio(n)->setChecked(true); }
    QRadioButton *radio(int n)
    {
        // Builds the object name from the number; for example, 13 gives RadioButton13.
        return c<QRadioButton>(QStringLiteral("RadioButton%1").arg(n).toLatin1().constData());
    }
    // Reads a report with the given work mode and flags, other bytes plausible.
    void readReport(uint8_t mode, uint8_t flags, uint8_t area = 1)
    {
        // Only the mode, flags and area bytes vary. Button8 is enabled first because
        // QAbstractButton::click() does nothing on a disabled button, and start-up leaves Button8
        // disabled.
        report = {0, 30, 10, 15, mode, flags, area, 0x02, 1, 0, 8, 5};
        c<QAbstractButton>("Button8")->setEnabled(true);
        c<QAbstractButton>("Button8")->click();
    }
    void userChangesWorkMode(int index)
    {
        // Setting the index from code does not emit activated(), which Qt sends only for user
        // choices, so the signal is emitted by hand to reach the page's handler.
        select("ComboBox4", index);
        emit c<QComboBox>("ComboBox4")->activated(index);
    }
    std::string block()
    {
        // Returns the latest recorded SetWorkMode call, or an empty string when none was made, so
        // a missing call fails the comparison instead of crashing.
        const auto calls = fake::of("SetWorkMode");
        return calls.empty() ? std::string() : calls.back();
    }
};

TEST_F(WorkModeTest, BlockBytesFromTheControls)
{
    // mode, readNumberIndex and filterIndex are list indexes; protocol, output, buzzer, addr and
    // area are radio numbers.
    struct Case {
        int mode, protocol, output, buzzer, addr, area;
        const char *first;
        int readNumberIndex, filterIndex;
        const char *expected;
    };
    // In the flags byte, 6B, RS232/RS485, buzzer off and byte address give 0F, their opposites
    // give 00, and the third output gives 12. Area radios 12, 19 and 9 give 03, 06 and 00.
    // Read-number index 3 gives 04, while the filter byte is the index itself, so 255 gives FF.
    // The start address is upper-cased.
    const Case cases[] = {
        // active, 6B, RS232/RS485, buzzer off, byte address, User, 1A, 4, 3 s
        {1, 6, 8, 15, 17, 12, "1A", 3, 3, "SetWorkMode(FF,[01 0F 03 1A 04 03],3)"},
        // Wiegand, buzzer on, word address, Gen-2
        {1, 5, 7, 14, 16, 12, "1A", 3, 3, "SetWorkMode(FF,[01 00 03 1A 04 03],3)"},
        // the third output, buzzer on, word address, Gen-2
        {2, 5, 20, 14, 16, 19, "0b", 0, 0, "SetWorkMode(FF,[02 12 06 0B 01 00],3)"},
        // the third output left ComboBox5 with 1 to 4
        {0, 5, 7, 14, 16, 9, "FF", 3, 255, "SetWorkMode(FF,[00 00 00 FF 04 FF],3)"},
    };
    for (const Case &k : cases) {
        // These values reappear as the FF before the block and the 3 after it.
        w.link.ReaderAddress = 0xFF;
        w.link.PortHandle = 3;
        select("ComboBox4", k.mode);
        for (int n : {k.protocol, k.output, k.buzzer, k.addr, k.area})
            check(n);
        c<QLineEdit>("Edit1")->setText(QString::fromLatin1(k.first));
        select("ComboBox5", k.readNumberIndex);
        select("ComboBox6", k.filterIndex);
        c<QAbstractButton>("Button7")->setEnabled(true);
        c<QAbstractButton>("Button7")->click();
        EXPECT_EQ(block(), k.expected);
        EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" \u201CSet Parameter\u201D : successfully"));
    }
}

TEST_F(WorkModeTest, EmptyStartAddressSendsNothing)
{
    // With Edit1 empty, the write stops at a MessageDlg. The status is seeded with "before" so
    // that an untouched panel can be told apart from a rewritten one.
    c<QLineEdit>("Edit1")->clear();
    w.setStatusText(0, QStringLiteral("before"));
    c<QAbstractButton>("Button7")->setEnabled(true);
    c<QAbstractButton>("Button7")->click();
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Start Address can not be Null\uFF01"));
    EXPECT_EQ(dialogs().shown[0].kind, Dialogs::Kind::MessageDlg);
    EXPECT_TRUE(fake::of("SetWorkMode").empty());
    EXPECT_EQ(w.statusText(0), QStringLiteral("before"));
}

TEST_F(WorkModeTest, WritingTheModeSwitchesTheMonitor)
{
    struct Case {
        int mode;
        int32_t result;
        bool before, after;
    };
    // Each case is: work-mode index, SetWorkMode's answer, monitor buttons enabled before, and
    // enabled after. Modes 1 and 3 enable the buttons and mode 0 disables them. Mode 4 keeps
    // whatever state they had, and a non-zero answer such as 0x30 changes nothing.
    const Case cases[] = {{1, 0, false, true}, {3, 0, false, true},  {0, 0, true, false},
                          {4, 0, true, true},  {4, 0, false, false}, {1, 0x30, false, false}};
    for (const Case &k : cases) {
        c<QWidget>("Button9")->setEnabled(k.before);
        c<QWidget>("SpeedButton2")->setEnabled(k.before);
        fake::on.SetWorkMode = [&k](uint8_t *, const uint8_t *, int32_t) { return k.result; };
        select("ComboBox4", k.mode);
        c<QAbstractButton>("Button7")->setEnabled(true);
        c<QAbstractButton>("Button7")->click();
        EXPECT_EQ(enabled("Button9"), k.after) << k.mode << " " << k.result;
        EXPECT_EQ(enabled("SpeedButton2"), k.after) << k.mode << " " << k.result;
    }
    // With the third output an active mode has no Multi-Query or EAS.
    fake::on.SetWorkMode = nullptr;
    // Radio 13 is enabled first so that the write can be seen to disable it; check(20) picks the
    // third output.
    radio(13)->setEnabled(true);
    check(20);
    select("ComboBox4", 1);
    c<QAbstractButton>("Button7")->click();
    EXPECT_FALSE(radio(13)->isEnabled());
    EXPECT_FALSE(radio(19)->isEnabled());
}

TEST_F(WorkModeTest, ReportFillsTheControls)
{
    // Traced byte by byte: 2 checks radios 1 and 3, and 50, 20 and 30 fill ComboBox1 to ComboBox3.
    // Mode 1 is Active mode, flags 0x0F check 6, 8, 15 and 17, area 3 checks 12, and 0x1A goes to
    // Edit1. Then 4, 3, 6 and 40 fill ComboBox5, ComboBox6, ComboBox7 and ComboBox_OffsetTime.
    report = {2, 50, 20, 30, 1, 0x0F, 3, 0x1A, 4, 3, 6, 40};
    c<QAbstractButton>("Button8")->setEnabled(true);
    c<QAbstractButton>("Button8")->click();
    for (int n : {1, 3, 6, 8, 15, 17, 12})
        EXPECT_TRUE(radio(n)->isChecked()) << n;
    const std::pair<const char *, const char *> lists[] = {
        {"ComboBox1", "50*10ms"},  {"ComboBox2", "20*10us"},
        {"ComboBox3", "30*100us"}, {"ComboBox4", "Active mode"},
        {"ComboBox5", "4"},        {"ComboBox6", "3*1s"},
        {"ComboBox7", "6"},        {"ComboBox_OffsetTime", "40*1ms"},
    };
    for (const auto &[name, shown] : lists)
        EXPECT_EQ(c<QComboBox>(name)->currentText(), QString::fromLatin1(shown)) << name;
    EXPECT_EQ(text("Edit1"), QStringLiteral("1A"));
    EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" \u201CGetWorkModeParameter\u201D : successfully"));

    // Writing it back after changing only the buzzer sends the reader's values.
    check(14);
    // Only the buzzer changed, to on, so 0F loses 0x04 and becomes 0B. The address 00 and handle
    // -1 are whatever the fixture left, since this test sets neither.
    c<QAbstractButton>("Button7")->setEnabled(true);
    c<QAbstractButton>("Button7")->click();
    EXPECT_EQ(block(), "SetWorkMode(00,[01 0B 03 1A 04 03],-1)");
}

TEST_F(WorkModeTest, ReportValuesOutsideTheListsSelectNothing)
{
    // Format 7, mode 9, area 9, read number 0, accuracy 9 and offset 101 match no list entry, so
    // the checked lists are left with no selection.
    report = {7, 0, 0, 0, 9, 0x00, 9, 0xFF, 0, 0, 9, 101};
    c<QAbstractButton>("Button8")->setEnabled(true);
    c<QAbstractButton>("Button8")->click();
    for (const char *name : {"ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "ComboBox7", "ComboBox_OffsetTime"})
        EXPECT_EQ(c<QComboBox>(name)->currentIndex(), -1) << name;
    EXPECT_TRUE(radio(1)->isChecked()); // Wiegand format 7 changes nothing
    EXPECT_TRUE(radio(4)->isChecked());
    EXPECT_FALSE(enabled("Button9")); // mode 9: no enabled state changes

    // The failing read still writes mode byte 1 into the buffer. The 0x30 answer must keep the
    // page from applying it, and the status shows the code with its meaning.
    fake::calls.clear();
    fake::on.GetWorkModeParameter = [](uint8_t *, uint8_t *out, int32_t) {
        out[4] = 1;
        return 0x30;
    };
    c<QAbstractButton>("Button8")->click();
    EXPECT_EQ(c<QComboBox>("ComboBox4")->currentIndex(), -1);
    EXPECT_EQ(w.statusText(0).mid(8),
              QStringLiteral(" \u201CGetWorkModeParameter\u201D Command Response=0x30(Communication error)"));
}

TEST_F(WorkModeTest, AnswerModeReportDisablesTheVisibleChoices)
{
    // The first report, an active one, enables the buzzer radio and the filter list, so the
    // answer-mode report that follows can be seen to disable them.
    readReport(1, 0x00);
    EXPECT_TRUE(radio(14)->isEnabled());
    EXPECT_TRUE(enabled("ComboBox6"));
    readReport(0, 0x00);
    EXPECT_FALSE(radio(14)->isEnabled());
    EXPECT_FALSE(radio(15)->isEnabled());
    EXPECT_FALSE(enabled("ComboBox6"));
    EXPECT_FALSE(enabled("Button9"));
    EXPECT_FALSE(enabled("SpeedButton2"));
    EXPECT_FALSE(enabled("Edit1"));
}

TEST_F(WorkModeTest, EnablingAfterReports)
{
    struct Case {
        uint8_t mode, flags, area;
        std::vector<int> on, off;
        bool edit1, readNumber, filter, monitor;
    };
    // The cases run in order on one window, so each starts from the state the previous one left,
    // and only the listed radios are asserted. Flag 0x02 (RS232) turns off address radios 16 and
    // 17 and turns on the read number. 0x12 is the third output, and 0x03 adds 6B.
    const Case cases[] = {
        // active, Gen-2, Wiegand: address choice, no read number
        {1, 0x00, 1, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {}, true, false, true, true},
        // active, Gen-2, RS232: no address choice, read number
        {1, 0x02, 1, {5, 6, 7, 8, 9, 12, 13, 14, 15, 18, 19, 20}, {16, 17}, true, true, true, true},
        // trigger, Gen-2, third output: no Multi-Query or EAS
        {2, 0x12, 1, {5, 6, 7, 8, 9, 12, 18, 20}, {13, 16, 17, 19}, true, true, true, true},
        // password mode, 6B: the area group is off
        {4, 0x03, 1, {5, 6, 7, 8, 14, 15}, {9, 10, 11, 12, 13, 16, 17, 18, 19}, true, true, true, true},
        // active, Gen-2, EAS area: no filtering time
        {1, 0x00, 6, {13, 19}, {}, true, false, false, true},
        // answer mode
        {0, 0x00, 1, {}, {5, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, false, false, true, false},
    };
    for (const Case &k : cases) {
        readReport(k.mode, k.flags, k.area);
        for (int n : k.on)
            EXPECT_TRUE(radio(n)->isEnabled()) << "mode " << int(k.mode) << " flags " << int(k.flags) << ": " << n;
        for (int n : k.off)
            EXPECT_FALSE(radio(n)->isEnabled()) << "mode " << int(k.mode) << " flags " << int(k.flags) << ": " << n;
        EXPECT_EQ(enabled("Edit1"), k.edit1) << int(k.mode);
        EXPECT_EQ(enabled("ComboBox5"), k.readNumber) << int(k.mode) << " " << int(k.flags);
        EXPECT_EQ(enabled("ComboBox6"), k.filter) << int(k.mode) << " " << int(k.flags);
        EXPECT_EQ(enabled("Button9"), k.monitor);
        EXPECT_EQ(enabled("SpeedButton2"), k.monitor);
    }
}

TEST_F(WorkModeTest, ChoosingAModeRebuildsTheReadNumber)
{
    // The reader reads 8 words; only the filtering time is changed, then "Set".
    w.link.ReaderAddress = 0x00;
    w.link.PortHandle = 3;
    // The report carries read number 8, flags 0x02, area 1 and start address 0x02. With filter
    // index 2, the block is 01 02 01 02 08 02.
    report = {0, 30, 10, 15, 1, 0x02, 1, 0x02, 8, 0, 8, 5};
    c<QAbstractButton>("Button8")->setEnabled(true);
    c<QAbstractButton>("Button8")->click();
    select("ComboBox6", 2);
    emit c<QComboBox>("ComboBox6")->activated(2);
    c<QAbstractButton>("Button7")->setEnabled(true);
    c<QAbstractButton>("Button7")->click();
    EXPECT_EQ(block(), "SetWorkMode(00,[01 02 01 02 08 02],3)");

    // The lists sharing the handler, and the same work mode picked again,
    // leave the read number alone.
    for (const char *list : {"ComboBox6", "ComboBox7", "ComboBox_tigtime", "ComboBox4"}) {
        // ComboBox5 is moved to index 9, shown as "10", before each activation, so a rebuild would
        // show up as a changed count or text.
        select("ComboBox5", 9);
        emit c<QComboBox>(list)->activated(c<QComboBox>(list)->currentIndex());
        EXPECT_EQ(c<QComboBox>("ComboBox5")->count(), 32) << list;
        EXPECT_EQ(c<QComboBox>("ComboBox5")->currentText(), QStringLiteral("10")) << list;
    }
    // A real change of mode rebuilds the list: it again has 32 entries, but the choice returns to
    // 1.
    userChangesWorkMode(2);
    EXPECT_EQ(c<QComboBox>("ComboBox5")->count(), 32);
    EXPECT_EQ(c<QComboBox>("ComboBox5")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(c<QLabel>("Label41")->text(), QStringLiteral("Read Word Number:"));

    // With the third output, active mode rebuilds the list as 4 byte counts with 4 selected, and
    // both labels switch to bytes.
    check(20);
    userChangesWorkMode(1);
    EXPECT_EQ(c<QComboBox>("ComboBox5")->count(), 4);
    EXPECT_EQ(c<QComboBox>("ComboBox5")->currentText(), QStringLiteral("4"));
    EXPECT_EQ(c<QLabel>("Label41")->text(), QStringLiteral("Read Byte Number:"));
    EXPECT_EQ(c<QLabel>("Label40")->text(), QStringLiteral("First Byte Addr(Hex):"));

    // Answer mode turns off every radio from 5 to 20 and both lists. Mode 3 turns the start
    // address, the read number and radio 5 back on.
    userChangesWorkMode(0);
    for (int n = 5; n <= 20; ++n)
        EXPECT_FALSE(radio(n)->isEnabled()) << n;
    EXPECT_FALSE(enabled("ComboBox5"));
    EXPECT_FALSE(enabled("ComboBox6"));
    userChangesWorkMode(3);
    EXPECT_TRUE(radio(5)->isEnabled());
    EXPECT_TRUE(enabled("Edit1"));
    EXPECT_TRUE(enabled("ComboBox5"));
}

TEST_F(WorkModeTest, ProtocolAndAddressLabels)
{
    // Radio 16 is checked again before 6B is chosen, so the byte label seen next comes from 6B. 6B
    // also disables radios 9, 13, 16 and 19. Back on Gen-2, radio 13 disables the filter list and
    // radio 10 re-enables it.
    readReport(1, 0x00); // Gen-2, Wiegand, word address
    EXPECT_EQ(c<QLabel>("Label40")->text(), QStringLiteral("First Word Addr(Hex):"));
    check(17);
    EXPECT_EQ(c<QLabel>("Label40")->text(), QStringLiteral("First Byte Addr(Hex):"));
    check(16);
    check(6); // ISO 18000-6B
    EXPECT_EQ(c<QLabel>("Label40")->text(), QStringLiteral("First Byte Addr(Hex):"));
    for (int n : {9, 13, 16, 19})
        EXPECT_FALSE(radio(n)->isEnabled()) << n;
    EXPECT_TRUE(enabled("ComboBox6"));
    check(5);
    EXPECT_EQ(c<QLabel>("Label40")->text(), QStringLiteral("First Word Addr(Hex):"));
    EXPECT_TRUE(radio(16)->isEnabled());
    check(13);
    EXPECT_FALSE(enabled("ComboBox6"));
    check(10);
    EXPECT_TRUE(enabled("ComboBox6"));
}

TEST_F(WorkModeTest, OutputsAndTimes)
{
    // The buttons are enabled by hand because no idle update runs here. Each call below starts
    // with address 00 and ends with handle 3.
    w.link.PortHandle = 3;
    w.link.ReaderAddress = 0x00;
    for (const char *b :
         {"Button6", "Button10", "Button_OffsetTime", "Button_Tiggertime", "Button_GetTiggertime", "Button_relay"})
        c<QWidget>(b)->setEnabled(true);

    struct Wiegand {
        int bits, order;
        const char *call;
    };
    // The second byte combines the radios: bits radio 2 adds 01 and order radio 3 adds 02, so
    // radios 1 and 4 give 00 and radios 2 and 3 give 03.
    for (const Wiegand &k :
         {Wiegand{1, 4, "SetWGParameter(00,00,1E,0A,0F,3)"}, Wiegand{2, 4, "SetWGParameter(00,01,1E,0A,0F,3)"},
          Wiegand{1, 3, "SetWGParameter(00,02,1E,0A,0F,3)"}, Wiegand{2, 3, "SetWGParameter(00,03,1E,0A,0F,3)"}}) {
        check(k.bits);
        check(k.order);
        c<QAbstractButton>("Button6")->click();
        EXPECT_EQ(fake::of("SetWGParameter").back(), k.call);
    }

    struct Relay {
        int one, two;
        const char *call;
    };
    // ComboBox9 index 1 sets 01 and ComboBox10 index 1 sets 02, so both together give 03.
    for (const Relay &k : {Relay{1, 0, "SetRelay(00,01,3)"}, Relay{0, 1, "SetRelay(00,02,3)"},
                           Relay{1, 1, "SetRelay(00,03,3)"}, Relay{0, 0, "SetRelay(00,00,3)"}}) {
        select("ComboBox9", k.one);
        select("ComboBox10", k.two);
        c<QAbstractButton>("Button_relay")->click();
        EXPECT_EQ(fake::of("SetRelay").back(), k.call);
    }
    EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" \u201CSet\u201D : successfully"));

    // For these lists the sent byte is the chosen index: 4 gives 04, 100 gives 64 and 254 gives
    // FE.
    select("ComboBox7", 4);
    c<QAbstractButton>("Button10")->click();
    EXPECT_EQ(fake::of("SetAccuracy").back(), "SetAccuracy(00,04,3)");
    select("ComboBox_OffsetTime", 100);
    c<QAbstractButton>("Button_OffsetTime")->click();
    EXPECT_EQ(fake::of("SetOffsetTime").back(), "SetOffsetTime(00,64,3)");
    EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" \u201CSetOffsetTime\u201D : successfully"));
    select("ComboBox_tigtime", 254);
    c<QAbstractButton>("Button_Tiggertime")->click();
    EXPECT_EQ(fake::of("SetTriggerTime").back(), "SetTriggerTime(00,FE,3)");
    EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" \u201CSet Trigger Time\u201D : successfully"));

    // Reading the trigger time also goes through SetTriggerTime, with FF as the request. The
    // answered 10 seconds selects "10*1s", and a failed read leaves no selection.
    fake::on.SetTriggerTime = [](uint8_t *, uint8_t *seconds, int32_t) {
        *seconds = 10;
        return 0;
    };
    c<QAbstractButton>("Button_GetTiggertime")->click();
    EXPECT_EQ(fake::of("SetTriggerTime").back(), "SetTriggerTime(00,FF,3)");
    EXPECT_EQ(c<QComboBox>("ComboBox_tigtime")->currentText(), QStringLiteral("10*1s"));
    fake::on.SetTriggerTime = [](uint8_t *, uint8_t *, int32_t) { return 0x30; };
    c<QAbstractButton>("Button_GetTiggertime")->click();
    EXPECT_EQ(c<QComboBox>("ComboBox_tigtime")->currentIndex(), -1);
    EXPECT_EQ(w.statusText(0).mid(8),
              QStringLiteral(" \u201CGet Trigger Time\u201D Command Response=0x30(Communication error)"));

    // "Set Tiggertime" with that empty list would send 255, the read request.
    fake::calls.clear();
    dialogs().clear();
    // With no trigger time selected, the set is refused with a dialog before any call is made, and
    // the status keeps the earlier failure.
    c<QAbstractButton>("Button_Tiggertime")->click();
    EXPECT_TRUE(fake::of("SetTriggerTime").empty());
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Please select the Tigger time"));
    EXPECT_EQ(w.statusText(0).mid(8),
              QStringLiteral(" \u201CGet Trigger Time\u201D Command Response=0x30(Communication error)"));
}

} // namespace
