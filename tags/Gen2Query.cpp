#include "Gen2Query.h"

#include "Gen2Groups.h"
#include "ops/Gen2Ops.h"
#include "ops/TagCore.h"
#include "Zerbolt_DLL_Head.h"
#include "ops/HexText.h"
#include "app/fZerboltdemomain.h"
#include "ops/Convert.h"
#include "platform/Vcl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Columns of ListView_EPC.
enum { ColNo, ColId, ColLength, ColTimes };

const char *const kEpcLists[] = {"ComboBox_EPC1", "ComboBox_EPC2", "ComboBox_EPC3",
                                 "ComboBox_EPC4", "ComboBox_EPC5", "ComboBox_EPC6"};

// "0C": a record's length byte as the "EPC Length" cell shows it.
const QString &lengthText(uint8_t length)
{
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = IntToHex(i, 2);
        return t;
    }();
    return texts[length];
}

} // namespace

Gen2Query::Gen2Query(TfrmZerboltdemomain &win)
    : QObject(&win), w(win), SpeedButton_Query(w.ctl<QAbstractButton>("SpeedButton_Query")),
      SpeedButton_Read_G2(w.ctl<QAbstractButton>("SpeedButton_Read_G2")),
      SpeedButton_CheckAlarm_G2(w.ctl<QAbstractButton>("SpeedButton_CheckAlarm_G2")),
      P_Reserve(w.ctl<QAbstractButton>("P_Reserve")), ComboBox_IntervalTime(w.ctl<QComboBox>("ComboBox_IntervalTime")),
      CheckBox_TID(w.ctl<QCheckBox>("CheckBox_TID")), CheckBox1(w.ctl<QCheckBox>("CheckBox1")),
      GroupBox31(w.ctl<QWidget>("GroupBox31")), Edit4(w.ctl<QLineEdit>("Edit4")), Edit5(w.ctl<QLineEdit>("Edit5")),
      ListView_EPC(w.ctl<QTreeWidget>("ListView_EPC")), tags_(ListView_EPC, ColId, ColTimes),
      reply_(NORVEX_INVENTORY_BUF)
{
    for (size_t i = 0; i < epcLists_.size(); ++i)
        epcLists_[i] = w.ctl<QComboBox>(kEpcLists[i]);

    vcl::onClick(SpeedButton_Query, [this] { Action_OpenTestModeExecute(); });
    for (const char *name : {"Action_OpenTestMode", "Action_CloseTestMode"})
        w.action(name)->onExecute = [this](TAction *) { Action_OpenTestModeExecute(); };
    w.action("Action_Inventory")->onExecute = [this](TAction *) { Action_InventoryExecute(); };
    vcl::onTimer(w.Timer_Test_, [this] { Timer_Test_Timer(); });
    vcl::onChange(ComboBox_IntervalTime, [this] { ComboBox_IntervalTimeChange(); });
    vcl::onClick(CheckBox_TID, [this] { CheckBox_TIDClick(); });

    govern(QueryButton, {"SpeedButton_Query"});
    govern(Idle, {"ComboBox_IntervalTime",
                  "GroupBox23", "Label38", "Label39", "Edit_AccessCode3", "Edit_WriteEPC", "Button_WriteEPC_G2",
                  "GroupBox20", "Label32", "Edit_AccessCode4", "Button_SetMultiReadProtect_G2",
                  "Button_RemoveReadProtect_G2", "Button_CheckReadProtected_G2"});
    govern(Tags, {"GroupBox5", "Label24", "ComboBox_EPC1", "Edit_AccessCode1", "GroupBox1", "P_Reserve", "P_EPC",
                  "P_TID", "P_User", "GroupBox18", "Button_SetProtectState",
                  "GroupBox9", "Label33", "Edit_DestroyCode", "ComboBox_EPC3", "Button_DestroyCard",
                  "Label9", "Label18", "Label19", "Label20", "ComboBox_EPC2", "Edit_AccessCode2", "Edit_WriteData",
                  "Edit_WordPtr", "Edit_Len", "CheckBox2", "GroupBox6", "C_Reserve", "C_EPC", "C_TID", "C_User",
                  "Button_DataWrite", "Button_BlockErase", "Button_writeblock",
                  "CheckBox1",
                  "ComboBox_EPC4", "Button_SetReadProtect_G2",
                  "Label35", "ComboBox_EPC5", "Edit_AccessCode5", "GroupBox24", "Alarm_G2", "NoAlarm_G2",
                  "Button_SetEASAlarm_G2",
                  "GroupBox22", "Label36", "Label37", "ComboBox_BlockNum", "ComboBox_EPC6", "Edit_AccessCode6",
                  "Button_LockUserBlock_G2"});
    govern(TagsReserve, {"DestroyCode", "AccessCode", "NoProect", "Proect", "Always", "AlwaysNot"});
    govern(TagsNotReserve, {"NoProect2", "Proect2", "Always2", "AlwaysNot2"});
    govern(MemoryGroup, {"GroupBox10", "SpeedButton_Read_G2", "Memo_DataShow", "Button16"});
    govern(EasGroup, {"GroupBox21", "SpeedButton_CheckAlarm_G2"});
    govern(MaskEdits, {"Edit2", "Edit3"});
    w.action("Action_SetProtectState")->onUpdate = [this](TAction *) { Action_SetProtectStateUpdate(); };
}

void Gen2Query::govern(When when, std::initializer_list<const char *> names)
{
    // Buttons that run an action follow the action, so it cannot run from
    // code either while its button is disabled.
    static const std::pair<const char *, const char *> kLinked[] = {
        {"Button_DataWrite", "Action_ShowOrChangeData_write"},
        {"Button_BlockErase", "Action_ShowOrChangeData_BlockErase"},
        {"Button_SetProtectState", "Action_SetProtectState"},
        {"Button_DestroyCard", "Action_DestroyCard"},
        {"Button_WriteEPC_G2", "Action_WriteEPC_G2"},
        {"Button_SetReadProtect_G2", "Action_SetReadProtect_G2"},
        {"Button_SetMultiReadProtect_G2", "Action_SetMultiReadProtect_G2"},
        {"Button_RemoveReadProtect_G2", "Action_RemoveReadProtect_G2"},
        {"Button_CheckReadProtected_G2", "Action_CheckReadProtected_G2"},
        {"Button_SetEASAlarm_G2", "Action_SetEASAlarm_G2"},
        {"Button_LockUserBlock_G2", "Action_LockUserBlock_G2"},
    };
    for (const char *name : names) {
        TAction *action = nullptr;
        for (const auto &[button, act] : kLinked)
            if (qstrcmp(button, name) == 0)
                action = w.action(act);
        governed_.push_back({w.ctl<QWidget>(name), action, when});
    }
}

void Gen2Query::Action_SetProtectStateUpdate()
{
    const bool link = w.link.LinkOpen;
    const bool q = SpeedButton_Query->isChecked();
    const bool r = SpeedButton_Read_G2->isChecked();
    const bool a = SpeedButton_CheckAlarm_G2->isChecked();
    const bool t = ListView_EPC->topLevelItemCount() > 0;
    const bool idle = link && !q && !r && !a;
    const bool tags = idle && t;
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

void Gen2Query::ComboBox_IntervalTimeChange()
{
    w.Timer_Test_->setInterval(tagcore::intervalMs(tagpages::exactIndex(ComboBox_IntervalTime)));
}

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

void Gen2Query::Action_OpenTestModeExecute()
{
    if (!SpeedButton_Query->isChecked()) {
        w.AddCmdLog(QStringLiteral("Exit Query"), 0, -1);
        w.Timer_Test_->stop();
        for (QWidget *c : {static_cast<QWidget *>(Edit4), static_cast<QWidget *>(Edit5),
                           static_cast<QWidget *>(CheckBox_TID)})
            c->setEnabled(true);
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
    tags_.clear();
    w.Timer_Test_->start();
    for (QComboBox *c : epcLists_)
        c->clear();
    CheckBox1->setChecked(false);
    for (QWidget *c : {static_cast<QWidget *>(Edit4), static_cast<QWidget *>(Edit5),
                       static_cast<QWidget *>(CheckBox_TID)})
        c->setEnabled(false);
}

void Gen2Query::Timer_Test_Timer()
{
    tagpages::guardTick(w.Timer_Test_, {SpeedButton_Query}, [this] {
        if (!busy_)
            Action_InventoryExecute();
    });
}

void Gen2Query::Action_InventoryExecute()
{
    const TidArgs tid = tidArgs(); // a conversion error ends the cycle before it is busy
    {
        tagpages::BusyFlag busy(busy_);
        std::fill(reply_.begin(), reply_.end(), uint8_t(0));
        const auto r = gen2ops::inventory(w.link, tid, reply_);
        if (r.carriesRecords)
            merge(r.total, r.count, tid.flag != 0);
        if (w.Timer_Test_->isActive() && !ops::succeeded(r.code))
            w.AddCmdLog(gen2ops::kQueryTag, r.code, -1);
    }
    if (w.link.CloseRequested)
        w.close();
}

void Gen2Query::merge(int32_t total, int32_t count, bool tid)
{
    bool merged = false;
    {
        tagpages::TagList::Batch batch(tags_);
        tagcore::walkInventory(reply_.data(), int(reply_.size()), total, count, [&](const uint8_t *r, int size) {
            merged = true;
            const QString id = hextext::getHexStr(hextext::getStr(r + 1, size - 1));
            const auto m = tags_.merge(id, ColLength, lengthText(r[0]));
            if (m.added && !tid)
                for (QComboBox *c : epcLists_)
                    c->addItem(id);
        });
    }
    if (!merged || tid)
        return;
    for (QComboBox *c : epcLists_)
        if (c->currentIndex() != 0)
            c->setCurrentIndex(0);
}

void attachGen2Query(TfrmZerboltdemomain &w) { new Gen2Query(w); }
