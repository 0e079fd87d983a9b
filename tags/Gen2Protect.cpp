#include "Gen2Protect.h"

#include "Gen2Addressed.h"
#include "Gen2Groups.h"
#include "ops/TagCore.h"
#include "TagWidgets.h"
#include "app/fZerboltdemomain.h"
#include "app/platform/Vcl.h"
#include "reader/Zerbolt_DLL_Head.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

namespace {

const QString kSetReadProtect = QStringLiteral("Set Single Tag Read Protection");
const QString kSetReadProtectDone = QStringLiteral("Set Single Tag Read Protection successfully");
const QString kResetReadProtect = QStringLiteral("Reset Single Tag Read Protection");
const QString kDetectReadProtect = QStringLiteral("Detect Single Tag Read Protection");
const QString kAlarmSetting = QStringLiteral("Alarm Setting");
const QString kCheckEasAlarm = QStringLiteral("Check EAS Alarm");
const QString kLockUserBlock = QStringLiteral("Lock User Block");

} // namespace

Gen2Protect::Gen2Protect(TfrmZerboltdemomain &win)
    : QObject(&win), w(win), SpeedButton_CheckAlarm_G2(w.ctl<QAbstractButton>("SpeedButton_CheckAlarm_G2")),
      Label_Alarm(w.ctl<QLabel>("Label_Alarm"))
{
    auto bind = [this](const char *action, void (Gen2Protect::*handler)()) {
        w.action(action)->onExecute = [this, handler](TAction *) { (this->*handler)(); };
    };
    bind("Action_SetReadProtect_G2", &Gen2Protect::Action_SetReadProtect_G2Execute);
    bind("Action_SetMultiReadProtect_G2", &Gen2Protect::Action_SetMultiReadProtect_G2Execute);
    bind("Action_RemoveReadProtect_G2", &Gen2Protect::Action_RemoveReadProtect_G2Execute);
    bind("Action_CheckReadProtected_G2", &Gen2Protect::Action_CheckReadProtected_G2Execute);
    bind("Action_SetEASAlarm_G2", &Gen2Protect::Action_SetEASAlarm_G2Execute);
    bind("Action_CheckEASAlarm_G2", &Gen2Protect::Action_CheckEASAlarm_G2Execute);
    bind("Action_LockUserBlock_G2", &Gen2Protect::Action_LockUserBlock_G2Execute);
    vcl::onClick(SpeedButton_CheckAlarm_G2, [this] { Action_CheckEASAlarm_G2Execute(); });
    vcl::onTimer(w.Timer_G2_Alarm, [this] { Timer_G2_AlarmTimer(); });
}

namespace {

std::array<uint8_t, 4> accessPassword(const TfrmZerboltdemomain &w, const char *edit)
{
    return tagcore::password(w.ctl<QLineEdit>(edit)->text());
}

} // namespace

void Gen2Protect::Action_SetReadProtect_G2Execute()
{
    const auto tag = gen2::addressedTag(w, "ComboBox_EPC4", kSetReadProtect);
    if (!tag)
        return;
    const auto pw = accessPassword(w, "Edit_AccessCode4");
    auto &l = w.link;
    l.LastResult = SetReadProtect_G2(&l.ReaderAddress, tag->epc.data(), pw.data(), tag->mask.adr, tag->mask.len,
                                     tag->mask.flag, tag->epcLength(), gen2::freshTagError(w), l.PortHandle);
    gen2::reportTagCall(w, kSetReadProtect, kSetReadProtectDone);
}

void Gen2Protect::Action_SetMultiReadProtect_G2Execute()
{
    const auto pw = accessPassword(w, "Edit_AccessCode4");
    auto &l = w.link;
    l.LastResult = SetMultiReadProtect_G2(&l.ReaderAddress, pw.data(), gen2::freshTagError(w), l.PortHandle);
    gen2::reportTagCall(w, kSetReadProtect, kSetReadProtectDone);
}

void Gen2Protect::Action_RemoveReadProtect_G2Execute()
{
    const auto pw = accessPassword(w, "Edit_AccessCode4");
    auto &l = w.link;
    l.LastResult = RemoveReadProtect_G2(&l.ReaderAddress, pw.data(), gen2::freshTagError(w), l.PortHandle);
    gen2::reportTagCall(w, kResetReadProtect, QStringLiteral("(Reset Single Tag Read Protection successfully)"));
}

void Gen2Protect::Action_CheckReadProtected_G2Execute()
{
    auto &l = w.link;
    uint8_t state = 0xFF; // neither answer until the reader gives one
    l.LastResult = CheckReadProtected_G2(&l.ReaderAddress, &state, gen2::freshTagError(w), l.PortHandle);
    w.AddCmdLog(kDetectReadProtect, l.LastResult, -1);
    if (uint8_t(l.LastResult) != 0)
        return;
    if (state == 0)
        w.writeLogLine(gen2::responseText(kDetectReadProtect, 0) + QStringLiteral("(Single Tag is unprotected)"));
    else if (state == 1)
        w.writeLogLine(gen2::responseText(kDetectReadProtect, 1) + QStringLiteral("(Single Tag is protected)"));
}

void Gen2Protect::Action_SetEASAlarm_G2Execute()
{
    const auto tag = gen2::addressedTag(w, "ComboBox_EPC5", kAlarmSetting);
    if (!tag)
        return;
    const auto pw = accessPassword(w, "Edit_AccessCode5");
    const bool alarm = w.ctl<QRadioButton>("Alarm_G2")->isChecked();
    auto &l = w.link;
    l.LastResult = SetEASAlarm_G2(&l.ReaderAddress, tag->epc.data(), pw.data(), tag->mask.adr, tag->mask.len,
                                  tag->mask.flag, alarm ? 1 : 0, tag->epcLength(), gen2::freshTagError(w),
                                  l.PortHandle);
    gen2::reportTagCall(w, kAlarmSetting,
                        alarm ? QStringLiteral("(Set EAS Alarm successfully)")
                              : QStringLiteral("(Clear EAS Alarm successfully)"));
}

void Gen2Protect::alarmPollOver()
{
    Label_Alarm->hide();
    w.writeLogLine(QStringLiteral(" \"Check EAS Alarm\"over"));
}

void Gen2Protect::Action_CheckEASAlarm_G2Execute()
{
    if (SpeedButton_CheckAlarm_G2->isChecked()) {
        w.Timer_G2_Alarm->start();
    } else {
        w.Timer_G2_Alarm->stop();
        alarmPollOver();
    }
}

void Gen2Protect::Timer_G2_AlarmTimer()
{
    if (alarmBusy_)
        return;
    {
        tagpages::BusyFlag busy(alarmBusy_);
        if (SpeedButton_CheckAlarm_G2->isChecked()) {
            auto &l = w.link;
            l.LastResult = CheckEASAlarm_G2(&l.ReaderAddress, gen2::freshTagError(w), l.PortHandle);
            if (uint8_t(l.LastResult) == 0) {
                w.writeLogLine(gen2::responseText(kCheckEasAlarm, 0) + QStringLiteral("(EAS alarm detected)"));
                Label_Alarm->show();
            } else {
                Label_Alarm->hide();
                w.AddCmdLog(kCheckEasAlarm, l.LastResult, -1);
            }
            // The button may have gone up while the reader answered.
            if (!SpeedButton_CheckAlarm_G2->isChecked())
                alarmPollOver();
        }
    }
    if (w.link.CloseRequested)
        w.close();
}

void Gen2Protect::Action_LockUserBlock_G2Execute()
{
    const auto tag = gen2::addressedTag(w, "ComboBox_EPC6", kLockUserBlock);
    if (!tag)
        return;
    const auto pw = accessPassword(w, "Edit_AccessCode6");
    const uint8_t word = tagcore::userBlockWord(tagpages::exactIndex(w.ctl<QComboBox>("ComboBox_BlockNum")));
    auto &l = w.link;
    l.LastResult = LockUserBlock_G2(&l.ReaderAddress, tag->epc.data(), pw.data(), tag->mask.adr, tag->mask.len,
                                    tag->mask.flag, word, tag->epcLength(), gen2::freshTagError(w),
                                    l.PortHandle);
    gen2::reportTagCall(w, kLockUserBlock, QStringLiteral("(Lock successfully)"));
}

void attachGen2Protect(TfrmZerboltdemomain &w) { new Gen2Protect(w); }
