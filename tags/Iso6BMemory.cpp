/*
 * Drives repeated byte reads or writes of the chosen 18000-6B tag, one-shot lock and lock-check
 * commands, and the enabling of the whole page. The constructor wires the Read and Write toggles,
 * Timer_6B_ReadWrite, the two actions and the clear button to handlers. A toggle going down checks
 * the inputs once and starts the timer, and each tick then builds a request from the controls and
 * sends it over w.link. Action_CheckLock_6BUpdate derives what may be used from the toggles, the
 * link state and whether an ID is chosen, and busy_ keeps one tick from running inside another.
 */
#include "Iso6BMemory.h"

#include "ops/Convert.h"
#include "ops/HexText.h"
#include "ops/Iso6BOps.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "app/platform/Dialogs.h"
#include "app/platform/Vcl.h"
#include "TagWidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

const QString kLockConfirm = QStringLiteral("permanently Lock the address Confirmed?");
const QString kUnlocked = QStringLiteral(" \"Check Lock\"Command Response=0x00(The Byte is unlocked)");
const QString kLocked = QStringLiteral(" \"Check Lock\"Command Response=0x01(The Byte is locked)");

// An empty list changes nothing.
void enable(const std::vector<QWidget *> &controls, bool on)
{
    for (QWidget *c : controls)
        c->setEnabled(on);
}

} // namespace

// The object is parented to services.owner(), so it lives as long as that owner; the three vectors
// collect the controls that Action_CheckLock_6BUpdate enables as one.
Iso6BMemory::Iso6BMemory(PageServices &services, const Iso6BControls &c, const Actions &a)
    : QObject(services.owner()), w(services), SpeedButton_Read_6B(c.SpeedButton_Read_6B),
      SpeedButton_Write_6B(c.SpeedButton_Write_6B), SpeedButton_Query_6B(c.SpeedButton_Query_6B),
      ComboBox_ID1_6B(c.ComboBox_ID1_6B), Edit_WriteData_6B(c.Edit_WriteData_6B),
      Edit_StartAddress_6B(c.Edit_StartAddress_6B), Edit_Len_6B(c.Edit_Len_6B), Memo_DataShow_6B(c.Memo_DataShow_6B),
      Byone_6B(c.Byone_6B), Bycondition_6B(c.Bycondition_6B), ComboBox_IntervalTime_6B(c.ComboBox_IntervalTime_6B),
      Action_LockByte_6B(a.Action_LockByte_6B),
      Action_CheckLock_6B(a.Action_CheckLock_6B), conditionControls_{c.GroupBox14,
                                                                     c.Label_QueryStartAddress_6B,
                                                                     c.Label_ConditionContent_6B,
                                                                     c.Edit_Query_StartAddress_6B,
                                                                     c.Edit_ConditionContent_6B,
                                                                     c.Same_6B,
                                                                     c.Different_6B,
                                                                     c.Greater_6B,
                                                                     c.Less_6B},
      groupControls_{c.GroupBox13, c.Memo_DataShow_6B, c.Button22},
      inputControls_{c.Label29,    c.Label30, c.Label31, c.ComboBox_ID1_6B, c.Edit_WriteData_6B, c.Edit_StartAddress_6B,
                     c.Edit_Len_6B}
{
    // Both toggles share one handler, which is given the clicked button so the "over" line names
    // the command whose toggle went up.
    for (QAbstractButton *b : {SpeedButton_Read_6B, SpeedButton_Write_6B})
        vcl::onClick(b, [this, b] { SpeedButton_ReadWrite_6BClick(b); });
    vcl::onTimer(w.Timer_6B_ReadWrite, [this] { Timer_6B_ReadWriteTimer(); });
    Action_LockByte_6B->onExecute = [this](TAction *) { Action_LockByte_6BExecute(); };
    Action_CheckLock_6B->onExecute = [this](TAction *) { Action_CheckLock_6BExecute(); };
    // The update handler of this action is where the whole page's enabled state is recomputed.
    Action_CheckLock_6B->onUpdate = [this](TAction *) { Action_CheckLock_6BUpdate(); };
    vcl::onClick(c.Button22, [this] { Button22Click(); });
}

// Throws a refusal for any input a tick could not send: write data is parsed first, then empty
// address or length fields are refused, then the range is checked by iso6b::requireWithinTag. For
// a write of 4 bytes at start 0x10 it gets 0x10 and 4, whatever Edit_Len_6B holds.
void Iso6BMemory::checkStart()
{
    const bool reading = SpeedButton_Read_6B->isChecked();
    iso6b::Bytes data;
    if (!reading)
        data = iso6b::writeData(Edit_WriteData_6B->text());
    // The length field must be filled even for a write, although a write does not use it.
    if (Edit_StartAddress_6B->text().isEmpty() || Edit_Len_6B->text().isEmpty())
        throw vcl::Refusal(tagcore::kAddressOrLengthEmpty);
    const uint8_t start = iso6b::dataAddress(Edit_StartAddress_6B->text());
    // Only a read uses the length; a write sends as many bytes as it has.
    iso6b::requireWithinTag(start, reading ? iso6b::readLength(Edit_Len_6B->text()) : int(data.size()));
}

// The inputs are disabled while a toggle is down (see Action_CheckLock_6BUpdate), so every tick
// rebuilds the same request checkStart accepted.
iso6bops::ReadRequest Iso6BMemory::readRequest() const
{
    return {iso6b::tagId(ComboBox_ID1_6B->currentText()), iso6b::dataAddress(Edit_StartAddress_6B->text()),
            iso6b::readLength(Edit_Len_6B->text())};
}

iso6bops::WriteRequest Iso6BMemory::writeRequest() const
{
    return {iso6b::tagId(ComboBox_ID1_6B->currentText()), iso6b::dataAddress(Edit_StartAddress_6B->text()),
            iso6b::writeData(Edit_WriteData_6B->text())};
}

iso6bops::ByteRequest Iso6BMemory::byteRequest() const
{
    return {iso6b::tagId(ComboBox_ID1_6B->currentText()), iso6b::byteAddress(Edit_StartAddress_6B->text())};
}

// Runs after the toggle state changed, so excludeEachOther has already put the other toggle up;
// clicking Write while Read runs thus reaches checkStart with reading false and restarts the timer
// for writing.
void Iso6BMemory::SpeedButton_ReadWrite_6BClick(QAbstractButton *sender)
{
    if (SpeedButton_Read_6B->isChecked() || SpeedButton_Write_6B->isChecked()) {
        // Every input a tick reads is checked here, so a repetition never
        // starts on text that cannot be sent.
        try {
            checkStart();
        } catch (...) {
            // Both toggles go up before the refusal propagates, so the page never shows a
            // repetition the timer is not running.
            SpeedButton_Read_6B->setChecked(false);
            SpeedButton_Write_6B->setChecked(false);
            throw;
        }
        w.Timer_6B_ReadWrite->start();
        return;
    }
    // Both toggles are up here, so the clicked one is the one that was running.
    over(sender == SpeedButton_Read_6B ? QStringLiteral("Read") : QStringLiteral("Write"));
    w.Timer_6B_ReadWrite->stop();
}

void Iso6BMemory::over(const QString &command) { w.writeLogLine(QStringLiteral(" \"%1\"over").arg(command)); }

void Iso6BMemory::Timer_6B_ReadWriteTimer()
{
    // A tick arriving while another is still inside is dropped, not queued.
    if (busy_)
        return;
    {
        tagpages::BusyFlag busy(busy_);
        tagpages::guardTick(w.Timer_6B_ReadWrite, {SpeedButton_Read_6B, SpeedButton_Write_6B}, [this] {
            if (SpeedButton_Read_6B->isChecked())
                readOnce();
            if (SpeedButton_Write_6B->isChecked())
                writeOnce();
        });
    }
    // The close request is honoured only after the busy flag has been released at the end of the
    // block above.
    if (w.link.CloseRequested)
        w.requestClose();
}

// Data is shown only on success, as hex text; the result is logged either way.
void Iso6BMemory::readOnce()
{
    const auto r = iso6bops::read(w.link, readRequest());
    if (r.ok())
        Memo_DataShow_6B->appendPlainText(hextext::getHexStr(hextext::getStr(r.data.data(), int(r.data.size()))));
    w.logResult(r);
    // If the Read toggle is up after the command, the repetition has ended and the log closes it.
    if (!SpeedButton_Read_6B->isChecked())
        over(iso6bops::kRead);
}

void Iso6BMemory::writeOnce()
{
    const auto r = iso6bops::write(w.link, writeRequest());
    w.logResult(r);
    // A partial write adds its own text after the result line.
    if (r.partial)
        w.writeLogLine(r.text);
    if (!SpeedButton_Write_6B->isChecked())
        over(iso6bops::kWrite);
}

// The request is built first, so invalid inputs throw before any dialog; the confirmation names
// the ID in upper-case hex and the address in two hex digits (address 31 shows as 1F). Any answer
// but Ok sends nothing.
void Iso6BMemory::Action_LockByte_6BExecute()
{
    const iso6bops::ByteRequest r = byteRequest();
    const QString what =
        QStringLiteral("Tag ID %1: byte %2 can never be written again. This cannot be undone.")
            .arg(QString::fromLatin1(
                     QByteArray(reinterpret_cast<const char *>(r.id.data()), qsizetype(r.id.size())).toHex().toUpper()),
                 IntToHex(r.address, 2));
    if (Dialogs::confirmPermanent(kLockConfirm, what) != Dialogs::Ok)
        return;
    w.logResult(iso6bops::lock(w.link, r));
}

void Iso6BMemory::Action_CheckLock_6BExecute()
{
    const auto r = iso6bops::checkLock(w.link, byteRequest());
    w.logResult(r);
    // On failure only the result line is logged; a state other than Unlocked or Locked adds
    // nothing.
    if (!r.ok())
        return;
    if (r.state == iso6bops::Unlocked)
        w.writeLogLine(kUnlocked);
    else if (r.state == iso6bops::Locked)
        w.writeLogLine(kLocked);
}

// Query is usable on an open link while neither Read nor Write repeats; interval and condition
// controls only when nothing repeats, the latter also only in condition mode. The data group needs
// no query running, an open link and a chosen ID; each toggle also needs the other up, so the
// running one stays clickable. Example: link open, ID chosen, Read down gives Read enabled, Write
// disabled, inputs and both actions disabled.
void Iso6BMemory::Action_CheckLock_6BUpdate()
{
    const bool Q = SpeedButton_Query_6B->isChecked();
    const bool R = SpeedButton_Read_6B->isChecked();
    const bool W = SpeedButton_Write_6B->isChecked();
    const bool L = w.link.LinkOpen;
    const bool I = !ComboBox_ID1_6B->currentText().isEmpty();

    SpeedButton_Query_6B->setEnabled(L && !R && !W);
    SpeedButton_Query_6B->setText(Byone_6B->isChecked() ? QStringLiteral("Query by one")
                                                        : QStringLiteral("Query by Condition"));
    const bool queryIdle = L && !Q && !R && !W;
    ComboBox_IntervalTime_6B->setEnabled(queryIdle);
    enable(conditionControls_, queryIdle && Bycondition_6B->isChecked());

    const bool group = !Q && L && I;
    enable(groupControls_, group);
    SpeedButton_Read_6B->setEnabled(group && !W);
    SpeedButton_Write_6B->setEnabled(group && !R);
    const bool inputs = group && !R && !W;
    enable(inputControls_, inputs);
    Action_LockByte_6B->setEnabled(inputs);
    Action_CheckLock_6B->setEnabled(inputs);
}

// Clears only the shown data; the tags are not touched.
void Iso6BMemory::Button22Click() { Memo_DataShow_6B->clear(); }
