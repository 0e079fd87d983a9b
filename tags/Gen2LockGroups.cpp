// "Set Protect For Reading Or Writing", "Kill Tag" and "Write EPC".
#include "Gen2Groups.h"
#include "Gen2Layout.h"

using namespace tagpages;

namespace gen2page {
namespace {

// Holds a reference to a Gen2Controls slot, so addChoice can fill that slot as it creates the
// button.
struct Choice {
    QRadioButton *&control;
    const char *name;
    const char *caption;
};

// One choice of radio buttons: they share `box` as their parent, which is
// what makes them exclusive.
void addChoice(QBoxLayout *l, QWidget *box, std::initializer_list<Choice> items)
{
    // Each new button is stored into its referenced Gen2Controls field before it is added to the
    // layout.
    for (const Choice &c : items)
        l->addWidget(c.control = forms::radio(box, c.name, QString::fromUtf8(c.caption)));
}

} // namespace

QWidget *protectGroup(QWidget *page, Gen2Controls &c)
{
    // The chained assignment stores the group in c and also keeps it in the local box.
    auto *box = c.GroupBox5 = forms::group(page, "GroupBox5", QStringLiteral("Set Protect For Reading Or Writing"));
    auto *g = grid(box);
    // The EPC list starts with no items.
    addWide(g, c.ComboBox_EPC1 = forms::dropDown(box, "ComboBox_EPC1", {}));

    // GroupBox1 has no caption. Its four target buttons are parented to it, so they exclude only
    // each other.
    auto *target = c.GroupBox1 = forms::group(box, "GroupBox1", QString());
    addChoice(line(target), target,
              {{c.P_Reserve, "P_Reserve", "Password"},
               {c.P_EPC, "P_EPC", "EPC"},
               {c.P_TID, "P_TID", "TID"},
               {c.P_User, "P_User", "User"}});
    addWide(g, target);

    // GroupBox16 is not kept in Gen2Controls; only the radio buttons inside it are.
    auto *password = forms::group(box, "GroupBox16", QStringLiteral("Lock of Password"));
    auto *p = column(password);
    // The kill/access pair has GroupBox4 as its own parent, so choosing a password does not clear
    // a lock state.
    auto *which = forms::group(password, "GroupBox4", QString());
    addChoice(line(which), which,
              {{c.DestroyCode, "DestroyCode", "Kill Password"}, {c.AccessCode, "AccessCode", "Access Password"}});
    p->addWidget(which);
    // Qt makes radio buttons exclusive with every radio button below their
    // parent, nested groups included, so the lock states get a parent of
    // their own beside GroupBox4.
    auto *states = new QWidget(password);
    auto *s = column(states);
    // The margins are zeroed so this nested column adds no inset of its own inside GroupBox16,
    // whose column already has margins.
    s->setContentsMargins(0, 0, 0, 0);
    addChoice(s, states,
              {{c.NoProect, "NoProect", "Readable and  writeable from any state"},
               {c.Proect, "Proect", "Readable and writeable from the secured state"},
               {c.Always, "Always", "Permanently readable and writeable"},
               {c.AlwaysNot, "AlwaysNot", "Never readable and writeable"}});
    p->addWidget(states);
    addWide(g, password);

    // The bank states have GroupBox18 as their parent, apart from the password states. lockChoice
    // reads one set or the other depending on P_Reserve.
    auto *bank = c.GroupBox18 = forms::group(box, "GroupBox18", QStringLiteral("Lock of EPC TID and User Bank"));
    addChoice(column(bank), bank,
              {{c.NoProect2, "NoProect2", "Writeable from any state"},
               {c.Proect2, "Proect2", "Writeable from the secured state"},
               {c.Always2, "Always2", "Permanently writeable"},
               {c.AlwaysNot2, "AlwaysNot2", "Never writeable"}});
    addWide(g, bank);

    // addToLastRow places the button in column 2 of the row that addRow has just appended, so it
    // must come directly after it.
    addRow(g, c.Label24 = forms::label(box, "Label24", QStringLiteral("Access Password (8 Hex):")),
           c.Edit_AccessCode1 = passwordEdit(box, "Edit_AccessCode1"));
    addToLastRow(g,
                 c.Button_SetProtectState =
                     forms::button(box, "Button_SetProtectState", QStringLiteral("Set Protect")));
    return box;
}

QWidget *killGroup(QWidget *page, Gen2Controls &c)
{
    // addressedGroup fills GroupBox9, ComboBox_EPC3, Label33 and Edit_DestroyCode through the slot
    // references. This is why c.GroupBox9 is already set when it becomes the button's parent
    // below.
    auto *g = addressedGroup(page, "GroupBox9", QStringLiteral("Kill Tag"), "ComboBox_EPC3",
                             {"Label33", "Kill Password\n(8 Hex):", "Edit_DestroyCode"},
                             {c.GroupBox9, c.ComboBox_EPC3, c.Label33, c.Edit_DestroyCode});
    addToLastRow(g,
                 c.Button_DestroyCard = forms::button(c.GroupBox9, "Button_DestroyCard", QStringLiteral("Kill Tag")));
    return c.GroupBox9;
}

QWidget *writeEpcGroup(QWidget *page, Gen2Controls &c)
{
    auto *box = c.GroupBox23 =
        forms::group(page, "GroupBox23", QStringLiteral("Write EPC(Random write one tag in the antenna)"));
    auto *g = grid(box);
    addRow(g, c.Label38 = forms::label(box, "Label38", QStringLiteral("Write EPC:\n(1-15Word)")),
           c.Edit_WriteEPC = forms::edit(box, "Edit_WriteEPC", QStringLiteral("0000"), 60));
    // This is the password row; the Write EPC button joins it in column 2.
    addRow(g, c.Label39 = forms::label(box, "Label39", QStringLiteral("Access Password\n(8 Hex):")),
           c.Edit_AccessCode3 = passwordEdit(box, "Edit_AccessCode3"));
    addToLastRow(g, c.Button_WriteEPC_G2 = forms::button(box, "Button_WriteEPC_G2", QStringLiteral("Write EPC")));
    // A roll of tags, one after another (EncodeDialog.h).
    addWide(g, c.Button_Encode = forms::button(box, "Button_Encode", QStringLiteral("Encode...")));
    return box;
}

} // namespace gen2page
