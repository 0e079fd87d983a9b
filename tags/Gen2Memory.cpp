/*
 * Handlers for the Read Data / Write Data / Block Erase group. The constructor hooks the clicks,
 * the read timer and the three ShowOrChangeData actions, which share one handler and are told
 * apart by sender. access() collects the mask, password, word pointer, length, chosen EPC and bank
 * into one Access; it throws vcl::Refusal on bad input and returns nothing when the mask or the
 * tag is missing. Reading repeats: the toggle checks the inputs once and starts Timer_G2_Read, and
 * each tick reads once while busy_ prevents overlap. The PC checkbox, with the EPC bank, pins the
 * word pointer to 02 and keeps Edit_PC in step with the write data.
 */
#include "Gen2Memory.h"

#include "Gen2Groups.h"
#include "Gen2Selector.h"
#include "TagWidgets.h"
#include "ops/CmdLog.h"
#include "ops/Gen2Ops.h"
#include "ops/HexText.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "ops/Convert.h"
#include "platform/Vcl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

// The widgets are copied into members. write_ and erase_ keep the action pointers so the shared
// handler can compare them with its sender.
Gen2Memory::Gen2Memory(PageServices &services, const Gen2Controls &controls, const Actions &a)
    : QObject(services.owner()), w(services), c(controls), SpeedButton_Read_G2(c.SpeedButton_Read_G2),
      C_Reserve(c.C_Reserve), C_EPC(c.C_EPC), C_TID(c.C_TID), C_User(c.C_User), CheckBox2(c.CheckBox2),
      Edit_WordPtr(c.Edit_WordPtr), Edit_Len(c.Edit_Len), Edit_AccessCode2(c.Edit_AccessCode2),
      Edit_WriteData(c.Edit_WriteData), Edit_PC(c.Edit_PC), Memo_DataShow(c.Memo_DataShow),
      write_(a.Action_ShowOrChangeData_write), erase_(a.Action_ShowOrChangeData_BlockErase)
{
    vcl::onClick(SpeedButton_Read_G2, [this] { SpeedButton_Read_G2Click(); });
    vcl::onTimer(w.Timer_G2_Read, [this] { Timer_G2_ReadTimer(); });
    for (TAction *action :
         {a.Action_ShowOrChangeData, a.Action_ShowOrChangeData_write, a.Action_ShowOrChangeData_BlockErase})
        action->onExecute = [this](TAction *sender) { Action_ShowOrChangeDataExecute(sender); };
    vcl::onClick(c.Button_writeblock, [this] { Button_writeblockClick(); });
    vcl::onClick(c.Button16, [this] { Button16Click(); });
    vcl::onClick(CheckBox2, [this] { CheckBox2Click(); });
    vcl::onChange(Edit_WriteData, [this] { Edit_WriteDataChange(); });
    vcl::onClick(C_EPC, [this] { C_EPCClick(); });
    vcl::onClick(C_Reserve, [this] { C_ReserveClick(); });
    vcl::onClick(C_TID, [this] { C_TIDClick(); });
    vcl::onClick(C_User, [this] { C_UserClick(); });
}

uint8_t Gen2Memory::bank() const
{
    // The first checked bank wins. With none checked the EPC bank is used.
    if (C_Reserve->isChecked())
        return tagcore::Reserved;
    if (C_EPC->isChecked())
        return tagcore::EpcBank;
    if (C_TID->isChecked())
        return tagcore::TidBank;
    if (C_User->isChecked())
        return tagcore::UserBank;
    return tagcore::EpcBank;
}

std::optional<Gen2Memory::Access> Gen2Memory::access(const QString &command, Count count)
{
    // An empty mask field returns nothing before any other field is checked. The password is
    // parsed next, so a bad password is reported before an empty word pointer or length.
    const auto mask = gen2::pageMask(c);
    if (!mask)
        return std::nullopt;
    Access a;
    a.tag.mask = *mask;
    a.password = tagcore::password(Edit_AccessCode2->text());
    // Empty fields throw rather than return nothing, and every caller lets the exception pass on.
    if (Edit_WordPtr->text().isEmpty() || Edit_Len->text().isEmpty())
        throw vcl::Refusal(tagcore::kAddressOrLengthEmpty);
    a.wordPtr = tagcore::wordPointer(Edit_WordPtr->text());
    // Write and block write do not use the length, but it must be a number.
    if (count == Count::Used)
        a.count = tagcore::wordCount(Edit_Len->text());
    else
        StrToInt(Edit_Len->text());
    // The EPC comes last, so an input error is raised before the log can report that no tag is
    // chosen.
    auto epc = gen2::chosenEpc(w, c, c.ComboBox_EPC2, command);
    if (!epc)
        return std::nullopt;
    a.tag.epc = std::move(*epc);
    a.bank = bank();
    return a;
}

void Gen2Memory::SpeedButton_Read_G2Click()
{
    // Unchecking stops the timer and closes the run in the log.
    if (!SpeedButton_Read_G2->isChecked()) {
        w.Timer_G2_Read->stop();
        w.writeLogLine(QStringLiteral(" \"Read\" over"));
        return;
    }
    // Everything a read sends is checked now: the inputs cannot change while
    // it repeats, so a wrong one is one message, not one a tick.
    try {
        tagcore::password(Edit_AccessCode2->text());
        if (Edit_WordPtr->text().isEmpty() || Edit_Len->text().isEmpty())
            throw vcl::Refusal(tagcore::kAddressOrLengthEmpty);
        // With a mask field empty each read does nothing, as an operation does.
        if (gen2::pageMask(c) && !access(gen2ops::kRead, Count::Used)) {
            SpeedButton_Read_G2->setChecked(false); // no tag chosen, as the log says
            return;
        }
    } catch (...) {
        // Any exception unchecks the toggle before it is rethrown, so the button never shows a run
        // whose timer was never started.
        SpeedButton_Read_G2->setChecked(false);
        throw;
    }
    // The timer starts only once every check has passed.
    w.Timer_G2_Read->start();
}

void Gen2Memory::Timer_G2_ReadTimer()
{
    // busy_ skips a tick that fires while the previous tick is still inside readOnce.
    if (busy_)
        return;
    tagpages::guardTick(w.Timer_G2_Read, {SpeedButton_Read_G2}, [this] {
        tagpages::BusyFlag busy(busy_);
        // The toggle is tested again inside, since it may have been unchecked after the tick was
        // queued.
        if (SpeedButton_Read_G2->isChecked())
            readOnce();
    });
    // The close request is acted on only after the tick's read has returned.
    if (w.link.CloseRequested)
        w.requestClose();
}

void Gen2Memory::readOnce()
{
    const auto a = access(gen2ops::kRead, Count::Used);
    if (!a)
        return;
    const auto r = gen2ops::read(w.link, *a);
    // Data is appended only on success, as one hex line per read.
    if (r.ok())
        Memo_DataShow->appendPlainText(hextext::getHexStr(hextext::getStr(r.data.data(), int(r.data.size()))));
    // A tag error code other than -1 is logged with its number and text instead of logResult.
    // link.TagErrorCode is then reset to -1 so the next read starts clear.
    if (r.tagError != -1) {
        w.writeLogLine(QStringLiteral(" \"Read\" Response ErrorCode=0x") + IntToHex(r.tagError, 2) + QLatin1Char('(')
                       + cmdlog::FormatTagErrorText(uint8_t(r.tagError & 0xFF)) + QLatin1Char(')'));
        w.link.TagErrorCode = -1;
    } else {
        w.logResult(r);
    }
    // If the toggle is no longer checked after the read, this tick writes the "over" line.
    if (!SpeedButton_Read_G2->isChecked())
        w.writeLogLine(QStringLiteral(" \"Read\" over"));
}

// PC mode needs both the checkbox and the EPC bank.
bool Gen2Memory::pcMode() const { return CheckBox2->isChecked() && C_EPC->isChecked(); }

void Gen2Memory::write(bool block)
{
    const QString &command = block ? gen2ops::kWriteBlock : gen2ops::kWrite;
    // Count::Unused checks the length field but leaves a.count unset.
    auto a = access(command, Count::Unused);
    if (!a)
        return;
    const bool pc = pcMode();
    // In PC mode the PC word's five length bits must be able to say the length.
    a->data = tagcore::words(Edit_WriteData->text(), pc ? tagcore::kMaxPcDigits : tagcore::kMaxWriteDigits);
    if (pc) {
        // Computed from the data sent, whatever the field showed before.
        auto p = gen2ops::withPcWord(a->data);
        Edit_PC->setText(p.pc);
        a->wordPtr = p.wordPtr;
        a->data = std::move(p.data);
    }
    const auto r = gen2ops::write(w.link, *a, block);
    w.logResult(r);
    // The success line is added only when r.ok() is true.
    if (r.ok())
        w.writeLogLine(
            block ? QStringLiteral(" \u201CWriteBlock\u201DCommand Response=0x00(completely write Block successfully)")
                  : QStringLiteral(" \"Write\"Command Response=0x00(completely write Data successfully)"));
}

void Gen2Memory::erase()
{
    const auto a = access(gen2ops::kErase, Count::Used);
    if (!a)
        return;
    const auto r = gen2ops::erase(w.link, *a);
    w.logResult(r);
    if (r.ok())
        w.writeLogLine(QStringLiteral(" \"Block Erase\"Command Response=0x00(Block Erase successfully)"));
}

void Gen2Memory::Action_ShowOrChangeDataExecute(TAction *sender)
{
    // Write and erase do real work. The plain action only runs the input checks of access.
    if (sender == write_)
        write(false);
    else if (sender == erase_)
        erase();
    else
        access(gen2ops::kWrite, Count::Unused); // checks the inputs, nothing more
}

void Gen2Memory::Button_writeblockClick() { write(true); }

void Gen2Memory::Button16Click() { Memo_DataShow->clear(); }

void Gen2Memory::pcUpdate()
{
    // Outside PC mode Edit_PC is left as it is.
    if (!pcMode())
        return;
    // When pcTextForData returns nothing, Edit_PC keeps its previous text.
    if (const auto text = tagcore::pcTextForData(Edit_WriteData->text()))
        Edit_PC->setText(*text);
}

void Gen2Memory::CheckBox2Click()
{
    // Checking the box with the EPC bank pins the pointer to "02" read-only. Unchecking makes the
    // pointer editable again but leaves its text.
    if (CheckBox2->isChecked()) {
        if (C_EPC->isChecked()) {
            Edit_WordPtr->setText(QStringLiteral("02"));
            Edit_WordPtr->setReadOnly(true);
        }
        pcUpdate();
    } else {
        Edit_WordPtr->setReadOnly(false);
    }
}

void Gen2Memory::Edit_WriteDataChange() { pcUpdate(); }

void Gen2Memory::C_EPCClick()
{
    // Choosing EPC with PC on pins the pointer, but unlike CheckBox2Click it does not refresh
    // Edit_PC.
    if (CheckBox2->isChecked()) {
        Edit_WordPtr->setReadOnly(true);
        Edit_WordPtr->setText(QStringLiteral("02"));
    } else {
        Edit_WordPtr->setReadOnly(false);
    }
}

// The other banks make the word pointer editable and keep whatever text it holds, such as a pinned
// "02".
void Gen2Memory::C_ReserveClick() { Edit_WordPtr->setReadOnly(false); }
void Gen2Memory::C_TIDClick() { Edit_WordPtr->setReadOnly(false); }
void Gen2Memory::C_UserClick() { Edit_WordPtr->setReadOnly(false); }

// The object is created with new and owned by services.owner() through its QObject parent.
void attachGen2Memory(PageServices &w, const Gen2Controls &c, const Actions &a) { new Gen2Memory(w, c, a); }
