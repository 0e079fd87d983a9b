// Reading the reader's information and writing its basic parameters.
#include "ReaderFixture.h"

#include "fProgress.h"
#include "platform/Guard.h"

#include <QLocale>
#include <QProgressBar>

namespace {

// Adds readRange on top of the reader fixture; Params below uses the plain fixture.
class Info : public ReaderTest {
protected:
    // "Get Reader Info" answered with these two frequency bytes.
    void readRange(uint8_t low, uint8_t high)
    {
        // Only the two frequency bytes change and every other answer keeps its ReaderAnswer
        // default. Button3 is then enabled and clicked to run the read.
        ReaderAnswer a;
        a.low = low;
        a.high = high;
        answerInformation(a);
        c<QAbstractButton>("Button3")->setEnabled(true);
        c<QAbstractButton>("Button3")->click();
    }
};
using Params = ReaderTest;

TEST_F(Info, DecodesBandChannelsVersionAndProtocols)
{
    struct Case {
        uint8_t low, high, minor, protocols, type;
        const char *band, *min, *max;
        int minIndex, maxIndex, channels;
        const char *version, *typeText;
        int powerEntries;
        bool protocolsChecked;
    };
    // The top two bits of high and low form the band code, with high's pair as the upper bits;
    // each byte's low six bits are a channel index. Row one: high 0x0E gives 00 and max index 14,
    // low 0x45 gives 01 and min index 5, so code 1 selects band2, and from 920.125 MHz in 0.25 MHz
    // steps that is 921.375 and 923.625. In row two, 0x4E and 0x00 give code 4, band5.
    const Case cases[] = {
        {0x45, 0x0E, 21, 0x02, 0x09, "RadioButton_band2", "921.375MHz", "923.625MHz", 5, 14, 20, "03.21", "Zerbolt", 19,
         true},
        {0x00, 0x4E, 30, 0x00, 0x89, "RadioButton_band5", "865.1MHz", "867.9MHz", 0, 14, 15, "03.30", "Zerbolt", 31,
         false},
        {0x82, 0x28, 45, 0x03, 0x07, "RadioButton_band3", "903.75MHz", "922.75MHz", 2, 40, 50, "03.45", "", 31, true},
        {0x00, 0x3E, 29, 0x02, 0x09, "RadioButton_band1", "902.6MHz", "927.4MHz", 0, 62, 63, "03.29", "Zerbolt", 19,
         true},
    };
    // Power 13 and scan time 25 are set in every row, so both must show whatever the band or the
    // size of the power list.
    for (const Case &k : cases) {
        ReaderAnswer a;
        a.low = k.low;
        a.high = k.high;
        a.minor = k.minor;
        a.protocols = k.protocols;
        a.type = k.type;
        a.power = 13;
        a.scanTime = 25;
        answerInformation(a);
        c<QAbstractButton>("Button3")->setEnabled(true);
        c<QAbstractButton>("Button3")->click();
        EXPECT_TRUE(c<QRadioButton>(k.band)->isChecked()) << k.band;
        EXPECT_EQ(text("Edit_dminfre"), QString::fromLatin1(k.min));
        EXPECT_EQ(text("Edit_dmaxfre"), QString::fromLatin1(k.max));
        EXPECT_EQ(c<QComboBox>("ComboBox_dminfre")->count(), k.channels);
        EXPECT_EQ(c<QComboBox>("ComboBox_dminfre")->currentIndex(), k.minIndex);
        EXPECT_EQ(c<QComboBox>("ComboBox_dmaxfre")->currentIndex(), k.maxIndex);
        EXPECT_EQ(text("Edit_Version"), QString::fromLatin1(k.version));
        EXPECT_EQ(text("Edit_Type"), QString::fromLatin1(k.typeText));
        // Minor versions 21 and 29 give a 19-entry power list, and 30 and 45 give a 31-entry one.
        EXPECT_EQ(c<QComboBox>("ComboBox_PowerDbm")->count(), k.powerEntries) << k.version;
        EXPECT_EQ(c<QComboBox>("ComboBox_PowerDbm")->currentIndex(), 13);
        EXPECT_EQ(text("Edit_powerdBm"), QStringLiteral("13"));
        EXPECT_EQ(text("Edit_scantime"), QStringLiteral("25*100ms"));
        EXPECT_EQ(c<QComboBox>("ComboBox_scantime")->currentText(), QStringLiteral("25*100ms"));
        // Protocol bytes 0x02 and 0x03 check both boxes; 0x00 checks neither.
        EXPECT_EQ(c<QCheckBox>("ISO180006B")->isChecked(), k.protocolsChecked);
        EXPECT_EQ(c<QCheckBox>("EPCC1G2")->isChecked(), k.protocolsChecked);
        // mid(8) drops the first eight characters of the status text, so only the message after
        // them is compared.
        EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" \u201CGetReaderInformation\u201D : successfully"));
    }
}

TEST_F(Info, FailedReadShowsZerosAndKeepsTheLastBand)
{
    ReaderAnswer a;
    a.low = 0x00;
    a.high = 0x4E; // EU band first
    answerInformation(a);
    c<QAbstractButton>("Button3")->setEnabled(true);
    c<QAbstractButton>("Button3")->click();
    // The failing fake writes no output, yet the version shows 00.00 and not the previous 03.30,
    // so the values shown after a failure do not come from the last read.
    fake::on.GetReaderInformation = [](uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *,
                                       uint8_t *, int32_t) { return 0x30; };
    c<QAbstractButton>("Button3")->click();
    EXPECT_EQ(text("Edit_Version"), QStringLiteral("00.00"));
    // With version 00.00 the power list takes its 19-entry form.
    EXPECT_EQ(c<QComboBox>("ComboBox_PowerDbm")->count(), 19);
    EXPECT_TRUE(c<QRadioButton>("RadioButton_band1")->isChecked()); // bytes 00 00: code 0
    EXPECT_EQ(c<QComboBox>("ComboBox_scantime")->currentIndex(), -1);
    EXPECT_EQ(w.statusText(0).mid(8),
              QStringLiteral(" \u201CGetReaderInformation\u201D Command Response=0x30(Communication error)"));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(Info, UnknownBandCodeKeepsFrequencies)
{
    readRange(0x45, 0x0E);
    // 0xC1 and 0x42 give the bit pairs 11 and 01, code (1 << 2) | 3 = 7, which matches no band, so
    // the previous band and frequency texts stay.
    readRange(0xC1, 0x42); // band code 7
    EXPECT_TRUE(c<QRadioButton>("RadioButton_band2")->isChecked());
    EXPECT_EQ(text("Edit_dminfre"), QStringLiteral("921.375MHz"));
    EXPECT_EQ(text("Edit_dmaxfre"), QStringLiteral("923.625MHz"));
}

TEST_F(Info, FrequenciesUseTheLocaleDecimalSeparator)
{
    struct Case {
        QLocale locale;
        const char *item1, *item2, *min, *max;
    };
    // Each locale's decimal separator appears in both the channel list and the range fields; a
    // whole value such as 903 carries none.
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "903 MHz", "903,4 MHz", "921,375MHz", "923,625MHz"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "903 MHz", "903.4 MHz", "921.375MHz", "923.625MHz"},
        // Arabic digits and separators elsewhere: only the separator is taken.
        {QLocale(QLocale::Arabic, QLocale::Egypt), "903 MHz", "903٫4 MHz", "921٫375MHz", "923٫625MHz"},
    };
    // kept is the default locale at the moment restore is built, before the loop changes it. The
    // destructor puts it back when the test ends, so later tests see that locale again.
    struct Restore {
        QLocale kept;
        ~Restore() { QLocale::setDefault(kept); }
    } restore;
    for (const Case &k : cases) {
        QLocale::setDefault(k.locale);
        // Checking band2 and then band1 forces a band change, so the channel lists are rebuilt in
        // the new locale.
        c<QRadioButton>("RadioButton_band2")->setChecked(true);
        c<QRadioButton>("RadioButton_band1")->setChecked(true); // refills the lists
        EXPECT_EQ(c<QComboBox>("ComboBox_dminfre")->itemText(1), QString::fromUtf8(k.item1));
        EXPECT_EQ(c<QComboBox>("ComboBox_dminfre")->itemText(2), QString::fromUtf8(k.item2));
        readRange(0x45, 0x0E);
        EXPECT_EQ(text("Edit_dminfre"), QString::fromUtf8(k.min));
        EXPECT_EQ(text("Edit_dmaxfre"), QString::fromUtf8(k.max));
    }
}

// Runs "Set Parameter" or "Default Parameter" as a click would.
void run(TfrmZerboltdemomain &w, const char *action)
{
    vcl::guard([&] { w.action(action)->onExecute(w.action(action)); });
}

TEST_F(Params, DefaultWritesFactoryValuesWhateverTheBand)
{
    struct Case {
        uint8_t minor;
        const char *power;
    };
    // 0x1E (30) and 0x12 (18) are the top entries of the 31-entry and 19-entry power lists for
    // versions 3.30 and 3.21.
    for (const Case &k : {Case{30, "1E"}, Case{21, "12"}}) {
        ReaderAnswer a;
        a.minor = k.minor;
        a.high = 0x4E;
        answerInformation(a);
        c<QAbstractButton>("Button3")->setEnabled(true);
        c<QAbstractButton>("Button3")->click();
        // The baud list is first moved off 57600bps, so the test can see the default restore it.
        select("ComboBox_baud", 0);
        w.link.ReaderAddress = 0x05;
        w.link.PortHandle = 3;
        fake::calls.clear();
        run(w, "Action_SetReaderInformation_0");
        // WriteComAdr moves the reader from 05 to 00, and every later call addresses 00. Writedfre
        // sends max byte 0x3E and min byte 0x00, the full band1 range from 0 to 62. Baud code 05
        // is 57600bps, and scan time 0x0A is 10*100ms. A fresh GetReaderInformation closes the
        // sequence.
        const std::vector<std::string> expected = {"WriteComAdr(05,00,3)",
                                                   "SetPowerDbm(00," + std::string(k.power) + ",3)",
                                                   "Writedfre(00,3E,00,3)",
                                                   "Writebaud(00,05,3)",
                                                   "WriteScanTime(00,0A,3)",
                                                   "GetReaderInformation(00,out,out,out,out,out,out,out,3)"};
        std::vector<std::string> got;
        for (const fake::Call &call : fake::calls)
            got.push_back(call.str());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(c<QComboBox>("ComboBox_baud")->currentText(), QStringLiteral("57600bps"));
        EXPECT_EQ(w.statusText(0).mid(8),
                  QStringLiteral(" RestoreAddress Successfully RestorePower Success RestoreFrequency Success "
                                 "RestoreBaud Success RestoreInventoryScanTime Success"));
        EXPECT_TRUE(dialogs().shown.empty());
    }
}

TEST_F(Params, SetWritesTheChosenBandChannelsAndRate)
{
    w.link.ReaderAddress = 0x00;
    w.link.PortHandle = 3;
    c<QRadioButton>("RadioButton_band3")->setChecked(true); // US band
    select("ComboBox_dminfre", 2);
    select("ComboBox_dmaxfre", 40);
    select("ComboBox_PowerDbm", 20);
    select("ComboBox_scantime", 2);
    select("ComboBox_baud", 4);
    c<QLineEdit>("Edit_NewComAdr")->setText(QStringLiteral("0A"));
    double progressSeen = 0;
    // WriteScanTime is the last write. While it runs, the window is disabled and the progress form
    // shows 100; after the run the bar reads 120 and the form is hidden.
    fake::on.WriteScanTime = [&](uint8_t *, uint8_t *, int32_t) {
        progressSeen = frmProgress->ProgressBar1->value();
        EXPECT_FALSE(w.isEnabled());
        EXPECT_TRUE(frmProgress->isVisible());
        return 0;
    };
    // Min index 2 in band3, code 2, is sent as 0x80 | 2 = 0x82, carrying the code's low pair. Max
    // index 40 is sent as 0x28 with high pair 00. Power index 20 is 0x14. Scan-time index 2 is the
    // third entry, 5*100ms, sent as 05. Baud index 4, 115200bps, is code 06, which BaudCode then
    // holds.
    run(w, "Action_SetReaderInformation");
    EXPECT_EQ(fake::of("WriteComAdr"), std::vector<std::string>{"WriteComAdr(00,0A,3)"});
    EXPECT_EQ(fake::of("SetPowerDbm"), std::vector<std::string>{"SetPowerDbm(0A,14,3)"});
    EXPECT_EQ(fake::of("Writedfre"), std::vector<std::string>{"Writedfre(0A,28,82,3)"});
    EXPECT_EQ(fake::of("Writebaud"), std::vector<std::string>{"Writebaud(0A,06,3)"});
    EXPECT_EQ(fake::of("WriteScanTime"), std::vector<std::string>{"WriteScanTime(0A,05,3)"});
    EXPECT_EQ(progressSeen, 100);
    EXPECT_EQ(frmProgress->ProgressBar1->value(), 120);
    EXPECT_FALSE(frmProgress->isVisible());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(w.link.BaudCode, 6);
    EXPECT_EQ(w.statusText(0).mid(8),
              QStringLiteral(" WriteAddress Successfully WritePower Success WriteFrequency "
                             "Success WriteBaud Success WriteInventoryScanTime Success"));
}

TEST_F(Params, FailedWritesAreSummedUpAndListed)
{
    struct Case {
        int32_t address, power, dfre, baud, scan;
        uint8_t addressAfter;
        const char *summary, *errors;
    };
    // In row one WriteComAdr fails with 0x13 and power still goes to 0A, while in row two 0x30
    // leaves it at 00. So in these rows the new address is taken on success or on 0x13.
    const Case cases[] = {
        {0x13, 0, 0, 0, 0, 0x0A,
         " WriteAddress Fail WritePower Success WriteFrequency Success WriteBaud Success WriteInventoryScanTime "
         "Success",
         " WriteAddress Fail Command Response=0x13(Parameter Save Fail,Can Use Before Power)"},
        {0x30, 0xEE, 0xFE, 0, 0x42, 0x00,
         " WriteAddress Fail WritePower Response Command Error WriteFrequency Fail WriteBaud Success "
         "WriteInventoryScanTime Fail",
         " WriteAddress Fail Command Response=0x30(Communication error)\r\n WriteFrequency Fail Command "
         "Response=0xFE(Illegal command)\r\n WriteInventoryScanTime Fail Command Response=0x42()"},
        {0, 0xEE, 0, 0, 0, 0x0A,
         " WriteAddress Successfully WritePower Response Command Error WriteFrequency Success WriteBaud Success "
         "WriteInventoryScanTime Success",
         nullptr},
    };
    // 0xEE on power is summed up as Response Command Error and left out of the dialog, so row
    // three, with no other failure, shows no dialog. Listed failures are joined by \r\n, and an
    // unknown code such as 0x42 gets empty parentheses.
    for (const Case &k : cases) {
        dialogs().clear();
        fake::calls.clear();
        w.link.ReaderAddress = 0x00;
        c<QLineEdit>("Edit_NewComAdr")->setText(QStringLiteral("0A"));
        // Preset to 0xFF, so a value of 0x0A or 0x00 afterwards shows that SetPowerDbm wrote it.
        uint8_t powerAddress = 0xFF;
        fake::on.WriteComAdr = [&](uint8_t *, uint8_t *, int32_t) { return k.address; };
        fake::on.SetPowerDbm = [&](uint8_t *adr, uint8_t, int32_t) {
            powerAddress = *adr;
            return k.power;
        };
        fake::on.Writedfre = [&](uint8_t *, uint8_t *, uint8_t *, int32_t) { return k.dfre; };
        fake::on.Writebaud = [&](uint8_t *, uint8_t *, int32_t) { return k.baud; };
        fake::on.WriteScanTime = [&](uint8_t *, uint8_t *, int32_t) { return k.scan; };
        run(w, "Action_SetReaderInformation");
        EXPECT_EQ(powerAddress, k.addressAfter) << k.summary;
        EXPECT_EQ(w.statusText(0).mid(8), QString::fromLatin1(k.summary));
        if (k.errors) {
            ASSERT_EQ(dialogs().shown.size(), 1u);
            EXPECT_EQ(dialogs().shown[0].text, QString::fromLatin1(k.errors));
            EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Information"));
            EXPECT_EQ(dialogs().shown[0].kind, Dialogs::Kind::MessageDlg);
        } else {
            EXPECT_TRUE(dialogs().shown.empty());
        }
        EXPECT_TRUE(w.isEnabled());
    }
}

// Each bad input stops the action before any library call: one MessageDlg appears, the window
// stays enabled and the progress form is never shown.
TEST_F(Params, InputsWithNothingToWriteAreRefusedBeforeAnything)
{
    const QString badAddress = QStringLiteral("Address(HEX) must be a hexadecimal number from 00 to FF");
    struct Case {
        const char *newAddress;
        const char *list; // left without a selection, or nullptr
        QString message;
    };
    // An empty address, a blank one and one with a non-hex letter all get the same message. A list
    // set to index -1 gets a message naming that list.
    const Case cases[] = {
        {"", nullptr, badAddress},
        {" ", nullptr, badAddress},
        {"G", nullptr, badAddress},
        {"00", "ComboBox_PowerDbm", QStringLiteral("Please select the Power")},
        {"00", "ComboBox_dminfre", QStringLiteral("Please select the Dminxfre")},
        {"00", "ComboBox_dmaxfre", QStringLiteral("Please select the Dmaxfre")},
        {"00", "ComboBox_scantime", QStringLiteral("Please select the Max InventoryScanTime")},
        {"00", "ComboBox_baud", QStringLiteral("Please select the Baud")},
    };
    for (const Case &k : cases) {
        // A fresh read puts every list back on a selection.
        ReaderAnswer a;
        a.power = 30;
        a.low = 0x00;
        a.high = 0x4E;
        answerInformation(a);
        c<QAbstractButton>("Button3")->setEnabled(true);
        c<QAbstractButton>("Button3")->click();
        select("ComboBox_baud", 3);
        if (k.list)
            select(k.list, -1);
        dialogs().clear();
        fake::calls.clear();
        c<QLineEdit>("Edit_NewComAdr")->setText(QString::fromLatin1(k.newAddress));
        run(w, "Action_SetReaderInformation");
        EXPECT_TRUE(fake::calls.empty()) << k.newAddress << " " << (k.list ? k.list : "");
        EXPECT_EQ(dialogs().onlyText(), k.message);
        EXPECT_EQ(dialogs().shown[0].kind, Dialogs::Kind::MessageDlg);
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(frmProgress->isVisible());
    }
}

TEST_F(Params, ReaderValuesOutsideTheListsAreNotWrittenBack)
{
    // Power 31 and scan time 2 lie outside the lists; 25 dBm past the 0-18 list.
    struct Case {
        uint8_t minor, power, scanTime;
        const char *message;
    };
    // Version 3.21 keeps the 0 to 18 power list, so 25 matches no entry there, just as 31 matches
    // none on the 31-entry list. The read leaves that list without a selection, and Set then
    // refuses.
    for (const Case &k : {Case{30, 31, 10, "Please select the Power"}, Case{21, 25, 10, "Please select the Power"},
                          Case{30, 30, 2, "Please select the Max InventoryScanTime"}}) {
        ReaderAnswer a;
        a.minor = k.minor;
        a.power = k.power;
        a.scanTime = k.scanTime;
        answerInformation(a);
        c<QAbstractButton>("Button3")->setEnabled(true);
        c<QAbstractButton>("Button3")->click();
        dialogs().clear();
        fake::calls.clear();
        run(w, "Action_SetReaderInformation");
        EXPECT_TRUE(fake::calls.empty()) << k.message;
        EXPECT_EQ(dialogs().onlyText(), QString::fromLatin1(k.message));
    }
}

TEST_F(Info, ChannelRangeStaysOrdered)
{
    auto *min = c<QComboBox>("ComboBox_dminfre");
    auto *max = c<QComboBox>("ComboBox_dmaxfre");
    max->setCurrentIndex(10);
    min->setCurrentIndex(20);
    // setCurrentIndex emits no activated signal, so the test emits it as a user's pick would. A
    // min above the max is put back to the max, 10, with an error dialog; a max below the min is
    // put back to the min, 30.
    emit min->activated(20);
    EXPECT_EQ(min->currentIndex(), 10);
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("Min.Frequency is equal or lesser than Max.Frequency"));
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Error Information"));

    dialogs().clear();
    min->setCurrentIndex(30);
    max->setCurrentIndex(5);
    emit max->activated(5);
    EXPECT_EQ(max->currentIndex(), 30);
    EXPECT_EQ(dialogs().shown.size(), 1u);

    // Single frequency: either list drags the other along.
    dialogs().clear();
    // Checking single frequency keeps both lists on 30. From then on, a pick in either list copies
    // its index to the other without a dialog.
    c<QCheckBox>("CheckBox_SameFre")->setChecked(true);
    EXPECT_EQ(max->currentIndex(), 30);
    max->setCurrentIndex(40);
    emit max->activated(40);
    EXPECT_EQ(min->currentIndex(), 40);
    min->setCurrentIndex(7);
    emit min->activated(7);
    EXPECT_EQ(max->currentIndex(), 7);
    EXPECT_TRUE(dialogs().shown.empty());

    // A read with two different channels turns single frequency off.
    c<QAbstractButton>("Button3")->setEnabled(true);
    // The default answer's bytes give indexes 0 and 62, two different channels.
    c<QAbstractButton>("Button3")->click();
    EXPECT_FALSE(c<QCheckBox>("CheckBox_SameFre")->isChecked());
}

} // namespace
