/*
 * Runs the tag query of the page and decides which controls of every group are enabled. The Query
 * toggle starts Timer_Test_; each tick sends one inventory and merges its records into the shared
 * tag model and into the choice model of the six drop-downs. Action_SetProtectStateUpdate,
 * installed as the onUpdate of Action_SetProtectState, computes one flag per When value and
 * applies it to each control registered with govern and to that control's linked action. govern
 * reads linked_, so linked_ must be filled first, as the constructor does.
 */
#include "Gen2Query.h"

#include "Gen2Groups.h"
#include "ops/Gen2Ops.h"
#include "ops/TagCore.h"
#include "Zerbolt_DLL_Head.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "ops/Convert.h"
#include "platform/Vcl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QDateTime>
#include <algorithm>

// reply_ is sized once to NORVEX_INVENTORY_BUF and reused by every inventory cycle.
Gen2Query::Gen2Query(PageServices &services, const Gen2Controls &c, const Actions &a)
    : QObject(services.owner()), w(services), SpeedButton_Query(c.SpeedButton_Query),
      SpeedButton_Read_G2(c.SpeedButton_Read_G2), SpeedButton_CheckAlarm_G2(c.SpeedButton_CheckAlarm_G2),
      P_Reserve(c.P_Reserve), ComboBox_IntervalTime(c.ComboBox_IntervalTime), CheckBox_TID(c.CheckBox_TID),
      CheckBox1(c.CheckBox1), GroupBox31(c.GroupBox31), Edit4(c.Edit4),
      Edit5(c.Edit5), epcLists_{c.ComboBox_EPC1, c.ComboBox_EPC2, c.ComboBox_EPC3,
                                c.ComboBox_EPC4, c.ComboBox_EPC5, c.ComboBox_EPC6},
      tags_(c.tags), epcChoices_(c.epcChoices), reply_(NORVEX_INVENTORY_BUF)
{
    // Pairs each button with its action, so govern can attach the action to the button's enable
    // rule.
    linked_ = {
        {c.Button_DataWrite, a.Action_ShowOrChangeData_write},
        {c.Button_BlockErase, a.Action_ShowOrChangeData_BlockErase},
        {c.Button_SetProtectState, a.Action_SetProtectState},
        {c.Button_DestroyCard, a.Action_DestroyCard},
        {c.Button_WriteEPC_G2, a.Action_WriteEPC_G2},
        {c.Button_SetReadProtect_G2, a.Action_SetReadProtect_G2},
        {c.Button_SetMultiReadProtect_G2, a.Action_SetMultiReadProtect_G2},
        {c.Button_RemoveReadProtect_G2, a.Action_RemoveReadProtect_G2},
        {c.Button_CheckReadProtected_G2, a.Action_CheckReadProtected_G2},
        {c.Button_SetEASAlarm_G2, a.Action_SetEASAlarm_G2},
        {c.Button_LockUserBlock_G2, a.Action_LockUserBlock_G2},
    };
    // The toggle click and both test-mode actions go to one handler, which reads the toggle's
    // state to decide between start and stop.
    vcl::onClick(SpeedButton_Query, [this] { Action_OpenTestModeExecute(); });
    for (TAction *action : {a.Action_OpenTestMode, a.Action_CloseTestMode})
        action->onExecute = [this](TAction *) { Action_OpenTestModeExecute(); };
    a.Action_Inventory->onExecute = [this](TAction *) { Action_InventoryExecute(); };
    vcl::onTimer(w.Timer_Test_, [this] { Timer_Test_Timer(); });
    vcl::onChange(ComboBox_IntervalTime, [this] { ComboBox_IntervalTimeChange(); });
    vcl::onClick(CheckBox_TID, [this] { CheckBox_TIDClick(); });
    // The TID controls come back with the toggle, however it went up: a
    // click, a page change or a change of link.
    connect(SpeedButton_Query, &QAbstractButton::toggled, this, [this](bool down) {
        // Only the way up re-enables these; the start itself disables them.
        if (!down)
            for (QWidget *c :
                 {static_cast<QWidget *>(Edit4), static_cast<QWidget *>(Edit5), static_cast<QWidget *>(CheckBox_TID)})
                c->setEnabled(true);
    });

    // The Query toggle has its own rule, since it must stay usable while the query runs so it can
    // be released.
    govern(QueryButton, {c.SpeedButton_Query});
    govern(Idle,
           {c.ComboBox_IntervalTime, c.GroupBox23, c.Label38, c.Label39, c.Edit_AccessCode3, c.Edit_WriteEPC,
            c.Button_WriteEPC_G2, c.GroupBox20, c.Label32, c.Edit_AccessCode4, c.Button_SetMultiReadProtect_G2,
            c.Button_RemoveReadProtect_G2, c.Button_CheckReadProtected_G2});
    govern(Tags,
           {c.GroupBox5,
            c.Label24,
            c.ComboBox_EPC1,
            c.Edit_AccessCode1,
            c.GroupBox1,
            c.P_Reserve,
            c.P_EPC,
            c.P_TID,
            c.P_User,
            c.GroupBox18,
            c.Button_SetProtectState,
            c.GroupBox9,
            c.Label33,
            c.Edit_DestroyCode,
            c.ComboBox_EPC3,
            c.Button_DestroyCard,
            c.Label9,
            c.Label18,
            c.Label19,
            c.Label20,
            c.ComboBox_EPC2,
            c.Edit_AccessCode2,
            c.Edit_WriteData,
            c.Edit_WordPtr,
            c.Edit_Len,
            c.CheckBox2,
            c.GroupBox6,
            c.C_Reserve,
            c.C_EPC,
            c.C_TID,
            c.C_User,
            c.Button_DataWrite,
            c.Button_BlockErase,
            c.Button_writeblock,
            c.CheckBox1,
            c.ComboBox_EPC4,
            c.Button_SetReadProtect_G2,
            c.Label35,
            c.ComboBox_EPC5,
            c.Edit_AccessCode5,
            c.GroupBox24,
            c.Alarm_G2,
            c.NoAlarm_G2,
            c.Button_SetEASAlarm_G2,
            c.GroupBox22,
            c.Label36,
            c.Label37,
            c.ComboBox_BlockNum,
            c.ComboBox_EPC6,
            c.Edit_AccessCode6,
            c.Button_LockUserBlock_G2});
    // Two sets of protection radios. Exactly one set is enabled while tags are listed, chosen by
    // P_Reserve.
    govern(TagsReserve, {c.DestroyCode, c.AccessCode, c.NoProect, c.Proect, c.Always, c.AlwaysNot});
    govern(TagsNotReserve, {c.NoProect2, c.Proect2, c.Always2, c.AlwaysNot2});
    govern(MemoryGroup, {c.GroupBox10, c.SpeedButton_Read_G2, c.Memo_DataShow, c.Button16});
    govern(EasGroup, {c.GroupBox21, c.SpeedButton_CheckAlarm_G2});
    govern(MaskEdits, {c.Edit2, c.Edit3});
    a.Action_SetProtectState->onUpdate = [this](TAction *) { Action_SetProtectStateUpdate(); };
}

// When several pairs name the same control, the last one wins; a control without a pair gets a
// null action and only its own state is set.
void Gen2Query::govern(When when, std::initializer_list<QWidget *> controls)
{
    // Buttons that run an action follow the action, so it cannot run from
    // code either while its button is disabled.
    for (QWidget *control : controls) {
        TAction *action = nullptr;
        for (const auto &[button, act] : linked_)
            if (button == control)
                action = act;
        governed_.push_back({control, action, when});
    }
}

// Example: link open, Read down, Query and alarm up, three tags listed. Then QueryButton, Idle,
// Tags and EasGroup are false, while MemoryGroup is true, so the Read toggle stays usable and can
// be released.
void Gen2Query::Action_SetProtectStateUpdate()
{
    const bool link = w.link.LinkOpen;
    const bool q = SpeedButton_Query->isChecked();
    const bool r = SpeedButton_Read_G2->isChecked();
    const bool a = SpeedButton_CheckAlarm_G2->isChecked();
    // Counts listed rows, whether they hold EPCs or TIDs.
    const bool t = tags_->table().size() > 0;
    const bool idle = link && !q && !r && !a;
    const bool tags = idle && t;
    // Indexed by When; every entry up to WhenCount is set below before the loop reads it.
    bool on[WhenCount];
    on[QueryButton] = link && !r && !a;
    on[Idle] = idle;
    on[Tags] = tags;
    on[TagsReserve] = tags && P_Reserve->isChecked();
    on[TagsNotReserve] = tags && !P_Reserve->isChecked();
    on[MemoryGroup] = link && !q && !a && t;
    on[EasGroup] = link && !q && !r;
    // The mask edits only while their box can be used and says to use them.
    on[MaskEdits] = tags && CheckBox1->isChecked();
    // The action is set together with its button, so a disabled button's action cannot run from
    // code either.
    for (const Governed &g : governed_) {
        if (g.action)
            g.action->setEnabled(on[g.when]);
        g.control->setEnabled(on[g.when]);
    }
}

void Gen2Query::CheckBox_TIDClick()
{
    const bool on = CheckBox_TID->isChecked();
    for (QWidget *c : {GroupBox31, static_cast<QWidget *>(Edit4), static_cast<QWidget *>(Edit5)})
        c->setEnabled(on);
}

// The selected index must be an exact entry; it is mapped to milliseconds and applied at once,
// even to a running timer.
void Gen2Query::ComboBox_IntervalTimeChange()
{
    w.Timer_Test_->setInterval(tagcore::intervalMs(tagpages::exactIndex(ComboBox_IntervalTime)));
}

// Returns a default TidArgs when TID is not wanted; otherwise the parsed start and length. Bad
// texts become a refusal.
Gen2Query::TidArgs Gen2Query::tidArgs() const
{
    if (!CheckBox_TID->isChecked())
        return {};
    // The texts were checked at the start and cannot change while it runs.
    const auto tid = tagcore::tidParameters(Edit4->text(), Edit5->text());
    if (!tid)
        throw vcl::Refusal(tagcore::kTidParameterError);
    return *tid;
}

// Going up logs the exit and stops the timer. Going down checks the TID texts first: an invalid
// pair shows the status text and releases the toggle, and an exception also releases it before
// rethrowing, so the toggle is never left down with no timer running.
void Gen2Query::Action_OpenTestModeExecute()
{
    if (!SpeedButton_Query->isChecked()) {
        w.AddCmdLog(QStringLiteral("Exit Query"), 0, -1);
        w.Timer_Test_->stop();
        return;
    }
    // The TID texts are checked when the query starts, not at every tick.
    if (CheckBox_TID->isChecked()) {
        try {
            if (!tagcore::tidParameters(Edit4->text(), Edit5->text())) {
                w.setStatusText(0, tagcore::kTidParameterError);
                SpeedButton_Query->setChecked(false);
                return;
            }
        } catch (...) {
            SpeedButton_Query->setChecked(false);
            throw;
        }
    }
    // A new query starts from an empty model and empty drop-downs, and the model is told whether
    // its rows will be TIDs.
    tags_->clear();
    tags_->setHoldsTid(CheckBox_TID->isChecked());
    w.Timer_Test_->start();
    for (QComboBox *c : epcLists_)
        c->clear();
    // Clears the mask so it is not applied to tags it was not set for; the TID inputs stay locked
    // until the toggle goes up.
    CheckBox1->setChecked(false);
    for (QWidget *c :
         {static_cast<QWidget *>(Edit4), static_cast<QWidget *>(Edit5), static_cast<QWidget *>(CheckBox_TID)})
        c->setEnabled(false);
}

void Gen2Query::Timer_Test_Timer()
{
    // Skips a tick while the previous inventory is still busy, so cycles never overlap.
    tagpages::guardTick(w.Timer_Test_, {SpeedButton_Query}, [this] {
        if (!busy_)
            Action_InventoryExecute();
    });
}

// Run from the timer or directly by Action_Inventory. A failure is logged only while the timer
// runs, so a single direct run leaves no log line for it.
void Gen2Query::Action_InventoryExecute()
{
    const TidArgs tid = tidArgs(); // a conversion error ends the cycle before it is busy
    {
        tagpages::BusyFlag busy(busy_);
        // Zeroed before each call, so no bytes of an earlier reply are left behind in this one.
        std::fill(reply_.begin(), reply_.end(), uint8_t(0));
        const auto r = gen2ops::inventory(w.link, tid, reply_);
        if (r.carriesRecords)
            merge(r.total, r.count, tid.flag != 0);
        if (w.Timer_Test_->isActive() && !ops::succeeded(r.code))
            w.AddCmdLog(gen2ops::kQueryTag, r.code, -1);
    }
    // Checked after the busy flag is released, as in the alarm poll.
    if (w.link.CloseRequested)
        w.requestClose();
}

// Each record's first byte is passed apart from the ID bytes after it. The IDs of newly added rows
// are collected only for EPCs, so TIDs never reach the drop-downs.
void Gen2Query::merge(int32_t total, int32_t count, bool tid)
{
    bool merged = false;
    const int64_t now = QDateTime::currentMSecsSinceEpoch(); // every tag of the reply answered then
    tagcore::walkInventory(reply_.data(), int(reply_.size()), total, count, [&](const uint8_t *r, int size) {
        merged = true;
        const auto m = tags_->merge(r + 1, size - 1, r[0], now);
        if (m.added && !tid)
            newIds_.push_back(tags_->table().id(m.row));
    });
    // All new IDs go to the shared choice model in one append; the member list is cleared so it
    // does not grow across cycles.
    epcChoices_->append(newIds_);
    newIds_.clear();
    if (!merged || tid)
        return;
    // After a cycle that merged EPCs, each drop-down not already on index 0 is moved there,
    // including one with no selection, so every group has a chosen tag.
    for (QComboBox *c : epcLists_)
        if (c->currentIndex() != 0)
            c->setCurrentIndex(0);
}

// Ownership passes to w's owner through the constructor's QObject parent.
void attachGen2Query(PageServices &w, const Gen2Controls &c, const Actions &a) { new Gen2Query(w, c, a); }
