/*
 * Runs the read-protection, EAS alarm and user-block-lock commands of the page. The constructor
 * binds each action's onExecute to a member handler and wires the Check Alarm toggle and
 * Timer_G2_Alarm. Addressed commands first call gen2::addressedTag; when it returns nothing, the
 * handler stops. The password is then converted from its edit, and gen2::reportTagCall logs the
 * reader's answer with the given success text. The alarm check is a poll: the toggle starts and
 * stops the timer, each tick sends one check, and alarmBusy_ stops a tick from starting while
 * another is still running.
 */
#include "Gen2Protect.h"

#include "Gen2Addressed.h"
#include "Gen2Groups.h"
#include "ops/Gen2Ops.h"
#include "ops/TagCore.h"
#include "TagWidgets.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "app/platform/Vcl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

namespace {

using gen2ops::kAlarmSetting;
using gen2ops::kCheckEasAlarm;
using gen2ops::kDetectReadProtect;
using gen2ops::kLockUserBlock;
using gen2ops::kResetReadProtect;
using gen2ops::kSetReadProtect;
// Shared by the named set and the set without EPC, so both report success with the same words.
const QString kSetReadProtectDone = QStringLiteral("Set Single Tag Read Protection successfully");

} // namespace

// The parent is services.owner(), so Qt deletes this object with the owner; this is what keeps the
// bare new in attachGen2Protect from leaking.
Gen2Protect::Gen2Protect(PageServices &services, const Gen2Controls &controls, const Actions &a)
    : QObject(services.owner()), w(services), c(controls), SpeedButton_CheckAlarm_G2(c.SpeedButton_CheckAlarm_G2),
      Label_Alarm(c.Label_Alarm)
{
    // Adapts a no-argument member handler to onExecute, which passes the sender action; the sender
    // is ignored.
    auto bind = [this](TAction *action, void (Gen2Protect::*handler)()) {
        action->onExecute = [this, handler](TAction *) { (this->*handler)(); };
    };
    bind(a.Action_SetReadProtect_G2, &Gen2Protect::Action_SetReadProtect_G2Execute);
    bind(a.Action_SetMultiReadProtect_G2, &Gen2Protect::Action_SetMultiReadProtect_G2Execute);
    bind(a.Action_RemoveReadProtect_G2, &Gen2Protect::Action_RemoveReadProtect_G2Execute);
    bind(a.Action_CheckReadProtected_G2, &Gen2Protect::Action_CheckReadProtected_G2Execute);
    bind(a.Action_SetEASAlarm_G2, &Gen2Protect::Action_SetEASAlarm_G2Execute);
    bind(a.Action_CheckEASAlarm_G2, &Gen2Protect::Action_CheckEASAlarm_G2Execute);
    bind(a.Action_LockUserBlock_G2, &Gen2Protect::Action_LockUserBlock_G2Execute);
    // A click on the toggle runs the same handler as the action, and that handler reads the
    // toggle's state to decide whether to start or stop.
    vcl::onClick(SpeedButton_CheckAlarm_G2, [this] { Action_CheckEASAlarm_G2Execute(); });
    vcl::onTimer(w.Timer_G2_Alarm, [this] { Timer_G2_AlarmTimer(); });
}

namespace {

// Turns the edit's text into the four password bytes that every command of this group sends.
std::array<uint8_t, 4> accessPassword(const QLineEdit *edit) { return tagcore::password(edit->text()); }

} // namespace

void Gen2Protect::Action_SetReadProtect_G2Execute()
{
    const auto tag = gen2::addressedTag(w, c, c.ComboBox_EPC4, kSetReadProtect);
    if (!tag)
        return;
    const auto pw = accessPassword(c.Edit_AccessCode4);
    gen2::reportTagCall(w, gen2ops::setReadProtect(w.link, *tag, pw), kSetReadProtectDone);
}

// Needs no chosen tag, so it skips addressedTag and sends only the password with the set flag
// true; the reset below sends the same call with false.
void Gen2Protect::Action_SetMultiReadProtect_G2Execute()
{
    const auto pw = accessPassword(c.Edit_AccessCode4);
    gen2::reportTagCall(w, gen2ops::unnamedReadProtect(w.link, pw, true), kSetReadProtectDone);
}

void Gen2Protect::Action_RemoveReadProtect_G2Execute()
{
    const auto pw = accessPassword(c.Edit_AccessCode4);
    gen2::reportTagCall(w, gen2ops::unnamedReadProtect(w.link, pw, false),
                        QStringLiteral("(Reset Single Tag Read Protection successfully)"));
}

// The result is logged first in every case. Only a successful answer gets the extra line, and only
// for states 0 and 1; any other state adds nothing.
void Gen2Protect::Action_CheckReadProtected_G2Execute()
{
    const auto r = gen2ops::checkReadProtect(w.link);
    w.logResult(r);
    if (!r.ok())
        return;
    const uint8_t state = r.state;
    if (state == 0)
        w.writeLogLine(gen2::responseText(kDetectReadProtect, 0) + QStringLiteral("(Single Tag is unprotected)"));
    else if (state == 1)
        w.writeLogLine(gen2::responseText(kDetectReadProtect, 1) + QStringLiteral("(Single Tag is protected)"));
}

void Gen2Protect::Action_SetEASAlarm_G2Execute()
{
    const auto tag = gen2::addressedTag(w, c, c.ComboBox_EPC5, kAlarmSetting);
    if (!tag)
        return;
    const auto pw = accessPassword(c.Edit_AccessCode5);
    // A checked Alarm_G2 sets the alarm; any other state of the pair, including neither radio
    // checked, clears it.
    const bool alarm = c.Alarm_G2->isChecked();
    gen2::reportTagCall(w, gen2ops::setEas(w.link, *tag, pw, alarm),
                        alarm ? QStringLiteral("(Set EAS Alarm successfully)")
                              : QStringLiteral("(Clear EAS Alarm successfully)"));
}

// Called both when the toggle goes up and when a tick finds it already up, so the mark is hidden
// and the end is logged in either case.
void Gen2Protect::alarmPollOver()
{
    Label_Alarm->hide();
    w.writeLogLine(QStringLiteral(" \"Check EAS Alarm\"over"));
}

// Going down only starts the timer, so the first check waits one interval; going up stops the
// timer and ends the poll at once.
void Gen2Protect::Action_CheckEASAlarm_G2Execute()
{
    if (SpeedButton_CheckAlarm_G2->isChecked()) {
        w.Timer_G2_Alarm->start();
    } else {
        w.Timer_G2_Alarm->stop();
        alarmPollOver();
    }
}

// The flag is released at the end of the inner block, before the close request is acted on, so
// requestClose never runs while this tick still counts as busy.
void Gen2Protect::Timer_G2_AlarmTimer()
{
    if (alarmBusy_)
        return;
    {
        tagpages::BusyFlag busy(alarmBusy_);
        if (SpeedButton_CheckAlarm_G2->isChecked()) {
            // One check per tick. A good answer means an alarm was seen and shows the mark; any
            // other answer hides it and logs the result.
            const auto r = gen2ops::checkEas(w.link);
            if (r.ok()) {
                w.writeLogLine(gen2::responseText(kCheckEasAlarm, 0) + QStringLiteral("(EAS alarm detected)"));
                Label_Alarm->show();
            } else {
                Label_Alarm->hide();
                w.logResult(r);
            }
            // The button may have gone up while the reader answered.
            if (!SpeedButton_CheckAlarm_G2->isChecked())
                alarmPollOver();
        }
    }
    if (w.link.CloseRequested)
        w.requestClose();
}

void Gen2Protect::Action_LockUserBlock_G2Execute()
{
    const auto tag = gen2::addressedTag(w, c, c.ComboBox_EPC6, kLockUserBlock);
    if (!tag)
        return;
    const auto pw = accessPassword(c.Edit_AccessCode6);
    // The block index comes from the combo's exact index and is mapped to its first word, which is
    // also shown in the confirmation text.
    const int block = tagpages::exactIndex(c.ComboBox_BlockNum);
    const uint8_t word = tagcore::userBlockWord(block);
    // Asked only once the inputs are good, so no answer is wasted on a refusal.
    if (!gen2::confirmedPermanent(QStringLiteral("Lock the user block permanently Confirmed?"), tag->epc,
                                  QStringLiteral("block %1 of the user memory (from word %2) can never be written "
                                                 "again")
                                      .arg(block)
                                      .arg(word)))
        return;
    gen2::reportTagCall(w, gen2ops::lockUserBlock(w.link, *tag, pw, word), QStringLiteral("(Lock successfully)"));
}

// Ownership passes to services.owner() through the constructor's QObject parent.
void attachGen2Protect(PageServices &w, const Gen2Controls &c, const Actions &a) { new Gen2Protect(w, c, a); }
