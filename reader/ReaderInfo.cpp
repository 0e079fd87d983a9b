#include "ReaderInfo.h"

#include "FreqBand.h"
#include "app/CmdLog.h"
#include "app/fProgress.h"
#include "app/fZerboltdemomain.h"
#include "app/HexText.h"
#include "Zerbolt_DLL_Head.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Vcl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

ReaderInfo::ReaderInfo(TfrmZerboltdemomain &win) : QObject(&win), w(win)
{
    Edit_Version = w.ctl<QLineEdit>("Edit_Version");
    Edit_ComAdr = w.ctl<QLineEdit>("Edit_ComAdr");
    Edit_NewComAdr = w.ctl<QLineEdit>("Edit_NewComAdr");
    Edit_scantime = w.ctl<QLineEdit>("Edit_scantime");
    Edit_Type = w.ctl<QLineEdit>("Edit_Type");
    Edit_powerdBm = w.ctl<QLineEdit>("Edit_powerdBm");
    Edit_dminfre = w.ctl<QLineEdit>("Edit_dminfre");
    Edit_dmaxfre = w.ctl<QLineEdit>("Edit_dmaxfre");
    ISO180006B = w.ctl<QCheckBox>("ISO180006B");
    EPCC1G2 = w.ctl<QCheckBox>("EPCC1G2");
    CheckBox_SameFre = w.ctl<QCheckBox>("CheckBox_SameFre");
    ComboBox_PowerDbm = w.ctl<QComboBox>("ComboBox_PowerDbm");
    ComboBox_dminfre = w.ctl<QComboBox>("ComboBox_dminfre");
    ComboBox_dmaxfre = w.ctl<QComboBox>("ComboBox_dmaxfre");
    ComboBox_scantime = w.ctl<QComboBox>("ComboBox_scantime");
    ComboBox_baud = w.ctl<QComboBox>("ComboBox_baud");
    for (const freqband::Band &b : freqband::kBands) {
        band_[b.code] = w.ctl<QRadioButton>(b.radio);
        vcl::onClick(band_[b.code], [this, code = b.code] { RadioButton_bandClick(code); });
    }
    vcl::onChange(ComboBox_dminfre, [this] { ComboBox_dfreSelect(ComboBox_dminfre); });
    vcl::onChange(ComboBox_dmaxfre, [this] { ComboBox_dfreSelect(ComboBox_dmaxfre); });
    vcl::onClick(CheckBox_SameFre, [this] { CheckBox_SameFreClick(); });

    // The buttons besides the actions' own that follow LinkOpen.
    for (const char *name : {"Button10", "Button_OffsetTime", "Button21", "Button23", "Button19", "Button_Tiggertime",
                             "Button_GetTiggertime", "Button_relay", "Button6", "Button7", "Button8"})
        linkButtons_.push_back(w.ctl<QWidget>(name));

    w.action("Action_GetReaderInformation")->onExecute = [this](TAction *) { Action_GetReaderInformationExecute(); };
    w.action("Action_GetReaderInformation")->onUpdate = [this](TAction *) { Action_GetReaderInformationUpdate(); };
    for (const char *name : {"Action_SetReaderInformation", "Action_SetReaderInformation_0"})
        w.action(name)->onExecute = [this](TAction *sender) { Action_SetReaderInformationExecute(sender); };
}

int ReaderInfo::checkedBand() const
{
    for (int code = 0; code < 5; ++code)
        if (band_[code]->isChecked())
            return code;
    return 0;
}

void ReaderInfo::RadioButton_bandClick(int bandCode)
{
    const freqband::Band &b = freqband::kBands[bandCode];
    const QStringList items = freqband::channelItems(b);
    for (QComboBox *c : {ComboBox_dminfre, ComboBox_dmaxfre}) {
        c->clear();
        c->addItems(items);
    }
    ComboBox_dminfre->setCurrentIndex(0);
    ComboBox_dmaxfre->setCurrentIndex(b.channels - 1);
}

void ReaderInfo::Action_GetReaderInformationExecute()
{
    for (QLineEdit *e : {Edit_Version, Edit_ComAdr, Edit_scantime, Edit_Type, Edit_powerdBm, Edit_dminfre, Edit_dmaxfre})
        e->clear();
    ISO180006B->setChecked(false);
    EPCC1G2->setChecked(false);
    ComboBox_PowerDbm->clear();

    uint8_t version[2] = {0, 0};
    uint8_t type = 0, protocols = 0, high = 0, low = 0, power = 0, scanTime = 0;
    w.link.LastResult = GetReaderInformation(&w.link.ReaderAddress, version, &type, &protocols, &high, &low,
                                             &power, &scanTime, w.link.PortHandle);
    // Shown whatever the result: a failed read shows zeros.
    const QString minor = hextext::ZeroPad(version[1], 2);
    Edit_Version->setText(hextext::ZeroPad(version[0], 2) + QLatin1Char('.') + minor);
    ComboBox_PowerDbm->addItems(forms::numbered(0, minor < QLatin1String("30") ? 18 : 30));
    const QString address = IntToHex(w.link.ReaderAddress, 2);
    Edit_ComAdr->setText(address);
    Edit_NewComAdr->setText(address);
    Edit_scantime->setText(QString::number(scanTime) + QStringLiteral("*100ms"));
    ComboBox_scantime->setCurrentIndex(scanTime >= 3 ? scanTime - 3 : -1);
    Edit_powerdBm->setText(QString::number(power));
    ComboBox_PowerDbm->setCurrentIndex(power);

    const int code = freqband::bandCode(high, low);
    if (code <= 4) {
        band_[code]->setChecked(true); // refills the lists when it was not checked
        const freqband::Band &b = freqband::kBands[code];
        w.link.MinFrequencyMHz = freqband::frequency(b, freqband::channelOf(low));
        w.link.MaxFrequencyMHz = freqband::frequency(b, freqband::channelOf(high));
    }
    Edit_dminfre->setText(freqband::frequencyText(w.link.MinFrequencyMHz) + QStringLiteral("MHz"));
    Edit_dmaxfre->setText(freqband::frequencyText(w.link.MaxFrequencyMHz) + QStringLiteral("MHz"));
    if (w.link.MinFrequencyMHz != w.link.MaxFrequencyMHz)
        CheckBox_SameFre->setChecked(false);
    ComboBox_dminfre->setCurrentIndex(freqband::channelOf(low));
    ComboBox_dmaxfre->setCurrentIndex(freqband::channelOf(high));
    if (type == 0x09 || type == 0x89)
        Edit_Type->setText(QStringLiteral("Zerbolt"));
    const bool both = protocols & 0x02;
    ISO180006B->setChecked(both);
    EPCC1G2->setChecked(both);
    w.AddCmdLog(QStringLiteral("GetReaderInformation"), w.link.LastResult, -1);
}

namespace {

// Gathers the outcome of the five parameter writes.
struct WriteReport {
    QString word; // " Write" or " Restore"
    QString summary, errors;

    void add(const QString &item, int32_t result)
    {
        const uint8_t code = uint8_t(result);
        if (code == 0) {
            summary += word + item + (item == QLatin1String("Address") ? QStringLiteral(" Successfully")
                                                                         : QStringLiteral(" Success"));
        } else if (code == 0xEE) {
            summary += word + item + QStringLiteral(" Response Command Error");
        } else {
            summary += word + item + QStringLiteral(" Fail");
            if (item != QLatin1String("Address"))
                errors += QStringLiteral("\r\n");
            errors += word + item + QStringLiteral(" Fail Command Response=0x") + IntToHex(code, 2) + QLatin1Char('(')
                      + cmdlog::FormatResultText(code) + QLatin1Char(')');
        }
    }
};

// The progress window is up and the main window disabled for as long as it lives.
class ProgressScope {
public:
    explicit ProgressScope(QWidget &main) : main_(main)
    {
        if (frmProgress) {
            frmProgress->ProgressBar1->setValue(0);
            frmProgress->move(main.geometry().center() - frmProgress->rect().center());
            frmProgress->show();
        }
        main_.setEnabled(false);
    }
    ~ProgressScope()
    {
        if (frmProgress)
            frmProgress->hide();
        main_.setEnabled(true);
    }
    void advance()
    {
        if (frmProgress)
            frmProgress->ProgressBar1->setValue(frmProgress->ProgressBar1->value() + 20);
    }

private:
    QWidget &main_;
};

} // namespace

void ReaderInfo::Action_SetReaderInformationExecute(TAction *sender)
{
    const bool restore = sender == w.action("Action_SetReaderInformation_0");
    uint8_t low, high, newAddress, power, scanTime;
    WriteReport report;
    if (restore) {
        low = 0x00;
        high = 0x3E; // User band, channels 0 to 62
        newAddress = 0x00;
        power = Edit_Version->text().mid(3, 2) < QLatin1String("30") ? 18 : 30;
        w.link.BaudCode = 5;
        ComboBox_baud->setCurrentIndex(baudCodeToIndex(5));
        scanTime = 10;
        report.word = QStringLiteral(" Restore");
    } else {
        // Checked before anything is shown, so no way out leaves the window disabled.
        const QString text = Edit_NewComAdr->text().trimmed();
        bool ok = false;
        const uint value = text.toUInt(&ok, 16);
        if (!ok || value > 0xFF) {
            Dialogs::messageDlg(QStringLiteral("Address(HEX) must be a hexadecimal number from 00 to FF"),
                                Dialogs::Icon::Information);
            return;
        }
        const int band = checkedBand();
        low = freqband::lowByte(band, ComboBox_dminfre->currentIndex());
        high = freqband::highByte(band, ComboBox_dmaxfre->currentIndex());
        newAddress = uint8_t(value);
        power = uint8_t(ComboBox_PowerDbm->currentIndex());
        w.link.BaudCode = baudIndexToCode(ComboBox_baud->currentIndex());
        scanTime = uint8_t(ComboBox_scantime->currentIndex() + 3);
        report.word = QStringLiteral(" Write");
    }

    {
        ProgressScope progress(w);
        LinkState &l = w.link;
        progress.advance();
        l.LastResult = WriteComAdr(&l.ReaderAddress, &newAddress, l.PortHandle);
        if (uint8_t(l.LastResult) == 0 || uint8_t(l.LastResult) == 0x13)
            l.ReaderAddress = newAddress; // the later writes go to the new address
        report.add(QStringLiteral("Address"), l.LastResult);
        progress.advance();
        l.LastResult = SetPowerDbm(&l.ReaderAddress, power, l.PortHandle);
        report.add(QStringLiteral("Power"), l.LastResult);
        progress.advance();
        l.LastResult = Writedfre(&l.ReaderAddress, &high, &low, l.PortHandle);
        report.add(QStringLiteral("Frequency"), l.LastResult);
        progress.advance();
        l.LastResult = Writebaud(&l.ReaderAddress, &l.BaudCode, l.PortHandle);
        report.add(QStringLiteral("Baud"), l.LastResult);
        progress.advance();
        l.LastResult = WriteScanTime(&l.ReaderAddress, &scanTime, l.PortHandle);
        report.add(QStringLiteral("InventoryScanTime"), l.LastResult);
        progress.advance();
        Action_GetReaderInformationExecute();
    }
    w.writeLogLine(report.summary);
    if (!report.errors.isEmpty())
        Dialogs::messageDlg(report.errors, Dialogs::Icon::Information);
}

void ReaderInfo::ComboBox_dfreSelect(QComboBox *sender)
{
    if (CheckBox_SameFre->isChecked()) {
        if (sender == ComboBox_dmaxfre)
            ComboBox_dminfre->setCurrentIndex(ComboBox_dmaxfre->currentIndex());
        else
            ComboBox_dmaxfre->setCurrentIndex(ComboBox_dminfre->currentIndex());
        return;
    }
    if (ComboBox_dminfre->currentIndex() <= ComboBox_dmaxfre->currentIndex())
        return;
    if (sender == ComboBox_dminfre)
        ComboBox_dminfre->setCurrentIndex(ComboBox_dmaxfre->currentIndex());
    else
        ComboBox_dmaxfre->setCurrentIndex(ComboBox_dminfre->currentIndex());
    Dialogs::messageBox(QStringLiteral("Min.Frequency is equal or lesser than Max.Frequency"),
                        QStringLiteral("Error Information"), Dialogs::Icon::Information);
}

void ReaderInfo::CheckBox_SameFreClick()
{
    if (CheckBox_SameFre->isChecked())
        ComboBox_dmaxfre->setCurrentIndex(ComboBox_dminfre->currentIndex());
}

void ReaderInfo::Action_GetReaderInformationUpdate()
{
    const bool open = w.link.LinkOpen;
    for (const char *name : {"Action_GetReaderInformation", "Action_SetReaderInformation", "Action_SetReaderInformation_0"})
        w.action(name)->setEnabled(open);
    for (QWidget *b : linkButtons_)
        b->setEnabled(open);
}
