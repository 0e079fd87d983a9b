/*
 * Reads and writes the reader's parameters on the "Reader Parameters" page. The constructor takes
 * the controls, maps the band radio buttons by band code and binds the handlers and actions.
 * Reading clears the fields, asks the reader and fills them. Writing builds the parameters from
 * the controls, or from the defaults for a restore, writes them under the progress window and then
 * reads them back. Band clicks refill the channel lists, the frequency lists are kept at min ≤ max
 * (or kept equal while SameFre is checked), and the update handler enables the actions and
 * linkButtons_ by LinkOpen.
 */
#include "ReaderInfo.h"

#include "ops/FreqBand.h"
#include "ops/ReaderCore.h"
#include "app/fProgress.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "ops/Convert.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Vcl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

ReaderInfo::ReaderInfo(PageServices &services, const ReaderControls &c, const FrequencyControls &f,
                       const Actions &actions)
    : QObject(services.owner()), w(services), a(actions)
{
    Edit_Version = c.Edit_Version;
    Edit_ComAdr = c.Edit_ComAdr;
    Edit_NewComAdr = c.Edit_NewComAdr;
    Edit_scantime = c.Edit_scantime;
    Edit_Type = c.Edit_Type;
    Edit_powerdBm = c.Edit_powerdBm;
    Edit_dminfre = c.Edit_dminfre;
    Edit_dmaxfre = c.Edit_dmaxfre;
    ISO180006B = c.ISO180006B;
    EPCC1G2 = c.EPCC1G2;
    CheckBox_SameFre = c.CheckBox_SameFre;
    ComboBox_PowerDbm = c.ComboBox_PowerDbm;
    ComboBox_dminfre = c.ComboBox_dminfre;
    ComboBox_dmaxfre = c.ComboBox_dmaxfre;
    ComboBox_scantime = c.ComboBox_scantime;
    ComboBox_baud = c.ComboBox_baud;
    // By band code, as freqband::kBands.
    QRadioButton *const bands[] = {c.RadioButton_band1, c.RadioButton_band2, c.RadioButton_band3, c.RadioButton_band4,
                                   c.RadioButton_band5};
    // band_ and `bands` are indexed by band code, so every code in kBands must be below five, the
    // size of `bands`.
    for (const freqband::Band &b : freqband::kBands) {
        band_[b.code] = bands[b.code];
        vcl::onClick(band_[b.code], [this, code = b.code] { RadioButton_bandClick(code); });
    }
    vcl::onChange(ComboBox_dminfre, [this] { ComboBox_dfreSelect(ComboBox_dminfre); });
    vcl::onChange(ComboBox_dmaxfre, [this] { ComboBox_dfreSelect(ComboBox_dmaxfre); });
    vcl::onClick(CheckBox_SameFre, [this] { CheckBox_SameFreClick(); });

    // The buttons besides the actions' own that follow LinkOpen.
    linkButtons_ = {c.Button10,
                    c.Button_OffsetTime,
                    f.Button21,
                    f.Button23,
                    f.Button19,
                    c.Button_Tiggertime,
                    c.Button_GetTiggertime,
                    c.Button_relay,
                    c.Button6,
                    c.Button7,
                    c.Button8};

    // Both set actions share one handler, and the sender tells whether it is a restore.
    a.Action_GetReaderInformation->onExecute = [this](TAction *) { Action_GetReaderInformationExecute(); };
    a.Action_GetReaderInformation->onUpdate = [this](TAction *) { Action_GetReaderInformationUpdate(); };
    for (TAction *action : {a.Action_SetReaderInformation, a.Action_SetReaderInformation_0})
        action->onExecute = [this](TAction *sender) { Action_SetReaderInformationExecute(sender); };
}

int ReaderInfo::checkedBand() const
{
    // Returns the first checked band. With none checked it returns 0, the first band.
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
    // After a refill the range spans the whole band. For example, a band of 20 channels gets max
    // index 19.
    ComboBox_dminfre->setCurrentIndex(0);
    ComboBox_dmaxfre->setCurrentIndex(b.channels - 1);
}

int32_t ReaderInfo::Action_GetReaderInformationExecute()
{
    // The power list is emptied as well, because it is rebuilt up to the reader's own maximum
    // power just below.
    for (QLineEdit *e :
         {Edit_Version, Edit_ComAdr, Edit_scantime, Edit_Type, Edit_powerdBm, Edit_dminfre, Edit_dmaxfre})
        e->clear();
    ISO180006B->setChecked(false);
    EPCC1G2->setChecked(false);
    ComboBox_PowerDbm->clear();

    const readercore::Information i = readercore::readInformation(w.link);
    // Shown whatever the result: a failed read shows zeros.
    Edit_Version->setText(i.versionText());
    ComboBox_PowerDbm->addItems(forms::numbered(0, i.maxPower()));
    const QString address = IntToHex(w.link.ReaderAddress, 2);
    Edit_ComAdr->setText(address);
    Edit_NewComAdr->setText(address);
    Edit_scantime->setText(QString::number(i.scanTime) + QStringLiteral("*100ms"));
    // A scan time below kMinScanTime gives index -1, which leaves the list with no selection.
    ComboBox_scantime->setCurrentIndex(i.scanTime >= readercore::kMinScanTime ? i.scanTime - readercore::kMinScanTime
                                                                              : -1);
    Edit_powerdBm->setText(QString::number(i.power));
    // The power is used directly as the index, since the list was just rebuilt starting from 0.
    ComboBox_PowerDbm->setCurrentIndex(i.power);

    if (const freqband::Band *b = i.band()) {
        // The band is checked before the channel indices are set further down. Done the other way
        // round, the refill would reset them to the full range.
        band_[b->code]->setChecked(true); // refills the lists when it was not checked
        // The frequencies are updated only for a known band. Otherwise the link's previous values
        // are the ones shown.
        w.link.MinFrequencyMHz = freqband::frequency(*b, i.minChannel());
        w.link.MaxFrequencyMHz = freqband::frequency(*b, i.maxChannel());
    }
    Edit_dminfre->setText(freqband::frequencyText(w.link.MinFrequencyMHz) + QStringLiteral("MHz"));
    Edit_dmaxfre->setText(freqband::frequencyText(w.link.MaxFrequencyMHz) + QStringLiteral("MHz"));
    // Differing frequencies uncheck SameFre, so the check box does not claim an equal range the
    // reader does not have.
    if (w.link.MinFrequencyMHz != w.link.MaxFrequencyMHz)
        CheckBox_SameFre->setChecked(false);
    ComboBox_dminfre->setCurrentIndex(i.minChannel());
    ComboBox_dmaxfre->setCurrentIndex(i.maxChannel());
    Edit_Type->setText(i.typeText());
    ISO180006B->setChecked(i.bothProtocols());
    EPCC1G2->setChecked(i.bothProtocols());
    w.AddCmdLog(readercore::kGetReaderInformation, i.result, -1);
    return i.result;
}

namespace {

// The progress window is up and the main window disabled for as long as it lives.
class ProgressScope {
public:
    // frmProgress may be null. The main window is then still disabled, and the destructor still
    // enables it again.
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
    // The restore action is told apart from the set action only by its sender.
    const bool restore = sender == a.Action_SetReaderInformation_0;
    readercore::Parameters p;
    if (restore) {
        p = readercore::defaultParameters(Edit_Version->text());
        // The default baud code is shown in the baud list, as the read-back below does not fill
        // that list.
        ComboBox_baud->setCurrentIndex(baudCodeToIndex(*p.baud));
    } else {
        // Checked before anything is shown, so no way out leaves the window disabled.
        p.address = readercore::hexAddress(Edit_NewComAdr->text());
        if (!p.address) {
            Dialogs::messageDlg(readercore::kAddressMessage, Dialogs::Icon::Information);
            return;
        }
        using readercore::chosenIndex;
        const int minChannel = chosenIndex(ComboBox_dminfre->currentIndex(), QStringLiteral("Dminxfre"));
        const int maxChannel = chosenIndex(ComboBox_dmaxfre->currentIndex(), QStringLiteral("Dmaxfre"));
        p.channels = readercore::channelRange(checkedBand(), minChannel, maxChannel);
        p.power = uint8_t(chosenIndex(ComboBox_PowerDbm->currentIndex(), QStringLiteral("Power")));
        p.baud = baudIndexToCode(chosenIndex(ComboBox_baud->currentIndex(), QStringLiteral("Baud")));
        // Adding kMinScanTime back undoes the offset the read applies to the list index.
        p.scanTime = uint8_t(chosenIndex(ComboBox_scantime->currentIndex(), QStringLiteral("Max InventoryScanTime"))
                             + readercore::kMinScanTime);
    }

    // Called only after the address check has passed, so a refused address never reaches this
    // notice.
    w.beforeReaderWrite(restore ? QStringLiteral("\u201CDefault Parameter\u201D")
                                : QStringLiteral("\u201CSet Parameter\u201D"));
    readercore::WriteReport report;
    {
        // The progress window covers the write and the read-back. It closes and the window is
        // enabled again before the log line and any error dialog.
        ProgressScope progress(*w.owner());
        report = readercore::writeParameters(w.link, p, restore ? QStringLiteral(" Restore") : QStringLiteral(" Write"),
                                             [&] { progress.advance(); });
        // This advance runs after the write's own steps and before the read-back.
        progress.advance();
        Action_GetReaderInformationExecute();
    }
    w.writeLogLine(report.summary);
    if (!report.errors.isEmpty())
        Dialogs::messageDlg(report.errors, Dialogs::Icon::Information);
}

void ReaderInfo::ComboBox_dfreSelect(QComboBox *sender)
{
    // With SameFre checked, the other list follows the changed one and no order check is needed.
    if (CheckBox_SameFre->isChecked()) {
        if (sender == ComboBox_dmaxfre)
            ComboBox_dminfre->setCurrentIndex(ComboBox_dmaxfre->currentIndex());
        else
            ComboBox_dmaxfre->setCurrentIndex(ComboBox_dminfre->currentIndex());
        return;
    }
    if (ComboBox_dminfre->currentIndex() <= ComboBox_dmaxfre->currentIndex())
        return;
    // The list just changed is pulled back to the other. For example, min set to 12 while max is 8
    // becomes 8, and the message is shown.
    if (sender == ComboBox_dminfre)
        ComboBox_dminfre->setCurrentIndex(ComboBox_dmaxfre->currentIndex());
    else
        ComboBox_dmaxfre->setCurrentIndex(ComboBox_dminfre->currentIndex());
    Dialogs::messageBox(QStringLiteral("Min.Frequency is equal or lesser than Max.Frequency"),
                        QStringLiteral("Error Information"), Dialogs::Icon::Information);
}

void ReaderInfo::CheckBox_SameFreClick()
{
    // Checking the box copies min onto max. Unchecking it leaves both lists as they are.
    if (CheckBox_SameFre->isChecked())
        ComboBox_dmaxfre->setCurrentIndex(ComboBox_dminfre->currentIndex());
}

void ReaderInfo::Action_GetReaderInformationUpdate()
{
    const bool open = w.link.LinkOpen;
    // All three actions and every button in linkButtons_ are enabled only while the link is open.
    for (TAction *action :
         {a.Action_GetReaderInformation, a.Action_SetReaderInformation, a.Action_SetReaderInformation_0})
        action->setEnabled(open);
    for (QWidget *b : linkButtons_)
        b->setEnabled(open);
}
