/*
 * Handlers for the Set Protect, Kill Tag and Write EPC actions. The constructor binds each
 * action's onExecute to a member. The object is parented to the page services' owner, so it lives
 * on after attachGen2Lock returns. Set Protect and Kill first resolve the addressed tag through
 * addressedTag, then ask for confirmation where the change is permanent, then parse the password
 * and call the library. Write EPC uses no selector at all. The controls are kept as a copy of the
 * struct of pointers.
 */
#include "Gen2Lock.h"

#include "Gen2Addressed.h"
#include "Gen2Groups.h"
#include "ops/Gen2Ops.h"
#include "ops/TagCore.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"

#include <QLineEdit>
#include <QRadioButton>
#include <array>

namespace {

// The lock states in the order they stand on the page; the first checked
// one counts. Password options govern reading and writing, bank options
// writing only.
struct StateOption {
    QRadioButton *Gen2Controls::*password;
    QRadioButton *Gen2Controls::*bank;
    uint8_t code;
    const char *passwordQuestion;
    const char *bankQuestion;
};
// lockChoice takes the first checked row of this array, so the order must match the radio buttons.
// Only the last two rows carry questions; a null question leaves LockChoice::question empty.
const StateOption kStates[] = {
    {&Gen2Controls::NoProect, &Gen2Controls::NoProect2, tagcore::Unlocked, nullptr, nullptr},
    {&Gen2Controls::Proect, &Gen2Controls::Proect2, tagcore::Secured, nullptr, nullptr},
    {&Gen2Controls::Always, &Gen2Controls::Always2, tagcore::Permanent,
     "Set permanently readable and writeable Confirmed?", "Set permanently writeable Confirmed?"},
    {&Gen2Controls::AlwaysNot, &Gen2Controls::AlwaysNot2, tagcore::Never, "Set never readable and writeable Confirmed?",
     "Set never writeable Confirmed?"},
};

// What a permanent lock makes of its target, for the confirmation.
QString permanentText(uint8_t target, uint8_t state)
{
    // kTargets[target] assumes the target codes 0 to 4 in this order: kill password, access
    // password, EPC, TID, user. Those are the codes lockChoice produces.
    static const char *const kTargets[] = {"the kill password", "the access password", "the EPC memory",
                                           "the TID memory", "the user memory"};
    const bool password = target == tagcore::KillPassword || target == tagcore::AccessPassword;
    const QString what = QString::fromLatin1(kTargets[target]);
    // Any state other than Permanent gets the "never" wording.
    if (state == tagcore::Permanent)
        return what
            + (password ? QStringLiteral(" stays readable and writeable for good and can never be locked")
                        : QStringLiteral(" stays writeable for good and can never be locked"));
    return what
        + (password ? QStringLiteral(" can never be read or written again")
                    : QStringLiteral(" can never be written again"));
}

} // namespace

Gen2Lock::Gen2Lock(PageServices &services, const Gen2Controls &controls, const Actions &a)
    : QObject(services.owner()), w(services), c(controls)
{
    a.Action_SetProtectState->onExecute = [this](TAction *) { Action_SetProtectStateExecute(); };
    a.Action_DestroyCard->onExecute = [this](TAction *) { Action_DestroyCardExecute(); };
    a.Action_WriteEPC_G2->onExecute = [this](TAction *) { Action_WriteEPC_G2Execute(); };
}

Gen2Lock::LockChoice Gen2Lock::lockChoice() const
{
    // With P_Reserve checked the target is a password: access if AccessCode is checked, otherwise
    // kill. Otherwise the target is TID or User if checked, else EPC, which also covers the case
    // where no bank button is checked.
    const bool password = c.P_Reserve->isChecked();
    LockChoice choice{};
    if (password)
        choice.target = c.AccessCode->isChecked() ? tagcore::AccessPassword : tagcore::KillPassword;
    else
        choice.target = c.P_TID->isChecked() ? tagcore::TidMemory
            : c.P_User->isChecked()          ? tagcore::UserMemory
                                             : tagcore::EpcMemory;
    // Password targets read the first set of state buttons, banks the second. If none is checked,
    // state keeps the zero of choice{} and question stays empty.
    for (const StateOption &s : kStates) {
        if ((c.*(password ? s.password : s.bank))->isChecked()) {
            choice.state = s.code;
            if (const char *q = password ? s.passwordQuestion : s.bankQuestion)
                choice.question = QString::fromLatin1(q);
            break;
        }
    }
    return choice;
}

void Gen2Lock::Action_SetProtectStateExecute()
{
    const auto tag = gen2::addressedTag(w, c, c.ComboBox_EPC1, gen2ops::kSetProtect);
    if (!tag)
        return;
    const LockChoice choice = lockChoice();
    // Declining the confirmation returns before the password is parsed. A malformed password is
    // therefore only reported after the user has confirmed.
    if (tagcore::isPermanent(choice.state)
        && !gen2::confirmedPermanent(choice.question, tag->epc, permanentText(choice.target, choice.state)))
        return;
    const auto pw = tagcore::password(c.Edit_AccessCode1->text());
    const auto r = gen2ops::lock(w.link, *tag, choice.target, choice.state, pw);
    // Only logResult reports here. Unlike kill and Write EPC, no success line is added.
    w.logResult(r);
}

void Gen2Lock::Action_DestroyCardExecute()
{
    const auto tag = gen2::addressedTag(w, c, c.ComboBox_EPC3, gen2ops::kKill);
    if (!tag)
        return;
    if (!gen2::confirmedPermanent(QStringLiteral("Kill the Tag  Confirmed?"), tag->epc,
                                  QStringLiteral("killed, it never answers a reader again")))
        return;
    // The kill password is parsed only after confirmation, with tagcore::kKillPasswordShort passed
    // to password().
    const auto pw = tagcore::password(c.Edit_DestroyCode->text(), tagcore::kKillPasswordShort);
    gen2::reportTagCall(w, gen2ops::kill(w.link, *tag, pw), QStringLiteral("(Kill successfully)"));
}

void Gen2Lock::Action_WriteEPC_G2Execute()
{
    // The password is parsed before the EPC, so a password error is reported first. No mask or
    // chosen tag is involved.
    const auto pw = tagcore::password(c.Edit_AccessCode3->text());
    // An empty EPC is refused too: it would go to whichever tag answers.
    const tagcore::Bytes epc = tagcore::newEpc(c.Edit_WriteEPC->text());
    gen2::reportTagCall(w, gen2ops::writeEpc(w.link, epc, pw), QStringLiteral("(Write EPC successfully)"));
}

// The object is created with new and never deleted here. Its QObject parent, services.owner(),
// owns it.
void attachGen2Lock(PageServices &w, const Gen2Controls &c, const Actions &a) { new Gen2Lock(w, c, a); }
