#include "Gen2Lock.h"

#include "Gen2Addressed.h"
#include "Gen2Groups.h"
#include "ops/Gen2Ops.h"
#include "ops/TagCore.h"
#include "app/fZerboltdemomain.h"

#include <QLineEdit>
#include <QRadioButton>
#include <array>

namespace {

// The lock states in the order they stand on the page; the first checked
// one counts. Password options govern reading and writing, bank options
// writing only.
struct StateOption {
    const char *password;
    const char *bank;
    uint8_t code;
    const char *passwordQuestion;
    const char *bankQuestion;
};
const StateOption kStates[] = {
    {"NoProect", "NoProect2", tagcore::Unlocked, nullptr, nullptr},
    {"Proect", "Proect2", tagcore::Secured, nullptr, nullptr},
    {"Always", "Always2", tagcore::Permanent, "Set permanently readable and writeable Confirmed?",
     "Set permanently writeable Confirmed?"},
    {"AlwaysNot", "AlwaysNot2", tagcore::Never, "Set never readable and writeable Confirmed?",
     "Set never writeable Confirmed?"},
};


} // namespace

Gen2Lock::Gen2Lock(TfrmZerboltdemomain &win) : QObject(&win), w(win)
{
    w.action("Action_SetProtectState")->onExecute = [this](TAction *) { Action_SetProtectStateExecute(); };
    w.action("Action_DestroyCard")->onExecute = [this](TAction *) { Action_DestroyCardExecute(); };
    w.action("Action_WriteEPC_G2")->onExecute = [this](TAction *) { Action_WriteEPC_G2Execute(); };
}

Gen2Lock::LockChoice Gen2Lock::lockChoice() const
{
    auto on = [this](const char *name) { return w.ctl<QRadioButton>(name)->isChecked(); };
    const bool password = on("P_Reserve");
    LockChoice c{};
    if (password)
        c.target = on("AccessCode") ? tagcore::AccessPassword : tagcore::KillPassword;
    else
        c.target = on("P_TID") ? tagcore::TidMemory : on("P_User") ? tagcore::UserMemory : tagcore::EpcMemory;
    for (const StateOption &s : kStates) {
        if (on(password ? s.password : s.bank)) {
            c.state = s.code;
            if (const char *q = password ? s.passwordQuestion : s.bankQuestion)
                c.question = QString::fromLatin1(q);
            break;
        }
    }
    return c;
}

void Gen2Lock::Action_SetProtectStateExecute()
{
    const auto tag = gen2::addressedTag(w, "ComboBox_EPC1", gen2ops::kSetProtect);
    if (!tag)
        return;
    const LockChoice choice = lockChoice();
    if (tagcore::isPermanent(choice.state) && !gen2::confirmed(choice.question))
        return;
    const auto pw = tagcore::password(w.ctl<QLineEdit>("Edit_AccessCode1")->text());
    const auto r = gen2ops::lock(w.link, *tag, choice.target, choice.state, pw);
    w.AddCmdLog(gen2ops::kSetProtect, r.code, r.tagError);
}

void Gen2Lock::Action_DestroyCardExecute()
{
    const auto tag = gen2::addressedTag(w, "ComboBox_EPC3", gen2ops::kKill);
    if (!tag)
        return;
    if (!gen2::confirmed(QStringLiteral("Kill the Tag  Confirmed?")))
        return;
    const auto pw = tagcore::password(w.ctl<QLineEdit>("Edit_DestroyCode")->text(), tagcore::kKillPasswordShort);
    gen2ops::kill(w.link, *tag, pw);
    gen2::reportTagCall(w, gen2ops::kKill, QStringLiteral("(Kill successfully)"));
}

void Gen2Lock::Action_WriteEPC_G2Execute()
{
    const auto pw = tagcore::password(w.ctl<QLineEdit>("Edit_AccessCode3")->text());
    // An empty EPC is refused too: it would go to whichever tag answers.
    const tagcore::Bytes epc = tagcore::newEpc(w.ctl<QLineEdit>("Edit_WriteEPC")->text());
    gen2ops::writeEpc(w.link, epc, pw);
    gen2::reportTagCall(w, gen2ops::kWriteEpc, QStringLiteral("(Write EPC successfully)"));
}

void attachGen2Lock(TfrmZerboltdemomain &w) { new Gen2Lock(w); }
