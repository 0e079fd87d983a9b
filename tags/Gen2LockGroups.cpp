// "Set Protect For Reading Or Writing", "Kill Tag" and "Write EPC".
#include "Gen2Groups.h"
#include "Gen2Layout.h"

using namespace tagpages;

namespace gen2page {
namespace {

struct Choice {
    const char *name;
    const char *caption;
};

// One choice of radio buttons: they share `box` as their parent, which is
// what makes them exclusive.
template <size_t N> void addChoice(QBoxLayout *l, QWidget *box, const Choice (&items)[N])
{
    for (const Choice &c : items)
        l->addWidget(forms::radio(box, c.name, QString::fromUtf8(c.caption)));
}

} // namespace

QWidget *protectGroup(QWidget *page)
{
    auto *box = forms::group(page, "GroupBox5", QStringLiteral("Set Protect For Reading Or Writing"));
    auto *g = grid(box);
    addWide(g, forms::dropDown(box, "ComboBox_EPC1", {}));

    auto *target = forms::group(box, "GroupBox1", QString());
    addChoice(line(target), target,
              {{"P_Reserve", "Password"}, {"P_EPC", "EPC"}, {"P_TID", "TID"}, {"P_User", "User"}});
    addWide(g, target);

    auto *password = forms::group(box, "GroupBox16", QStringLiteral("Lock of Password"));
    auto *p = column(password);
    auto *which = forms::group(password, "GroupBox4", QString());
    addChoice(line(which), which, {{"DestroyCode", "Kill Password"}, {"AccessCode", "Access Password"}});
    p->addWidget(which);
    // Qt makes radio buttons exclusive with every radio button below their
    // parent, nested groups included, so the lock states get a parent of
    // their own beside GroupBox4.
    auto *states = new QWidget(password);
    auto *s = column(states);
    s->setContentsMargins(0, 0, 0, 0);
    addChoice(s, states,
              {{"NoProect", "Readable and  writeable from any state"},
               {"Proect", "Readable and writeable from the secured state"},
               {"Always", "Permanently readable and writeable"},
               {"AlwaysNot", "Never readable and writeable"}});
    p->addWidget(states);
    addWide(g, password);

    auto *bank = forms::group(box, "GroupBox18", QStringLiteral("Lock of EPC TID and User Bank"));
    addChoice(column(bank), bank,
              {{"NoProect2", "Writeable from any state"},
               {"Proect2", "Writeable from the secured state"},
               {"Always2", "Permanently writeable"},
               {"AlwaysNot2", "Never writeable"}});
    addWide(g, bank);

    addRow(g, forms::label(box, "Label24", QStringLiteral("Access Password (8 Hex):")),
           passwordEdit(box, "Edit_AccessCode1"));
    addToLastRow(g, forms::button(box, "Button_SetProtectState", QStringLiteral("Set Protect")));
    return box;
}

QWidget *killGroup(QWidget *page)
{
    auto *g = addressedGroup(page, "GroupBox9", QStringLiteral("Kill Tag"), "ComboBox_EPC3",
                             {"Label33", "Kill Password\n(8 Hex):", "Edit_DestroyCode"});
    addToLastRow(g, forms::button(g->parentWidget(), "Button_DestroyCard", QStringLiteral("Kill Tag")));
    return g->parentWidget();
}

QWidget *writeEpcGroup(QWidget *page)
{
    auto *box = forms::group(page, "GroupBox23", QStringLiteral("Write EPC(Random write one tag in the antenna)"));
    auto *g = grid(box);
    addRow(g, forms::label(box, "Label38", QStringLiteral("Write EPC:\n(1-15Word)")),
           forms::edit(box, "Edit_WriteEPC", QStringLiteral("0000"), 60));
    addRow(g, forms::label(box, "Label39", QStringLiteral("Access Password\n(8 Hex):")),
           passwordEdit(box, "Edit_AccessCode3"));
    addToLastRow(g, forms::button(box, "Button_WriteEPC_G2", QStringLiteral("Write EPC")));
    // A roll of tags, one after another (EncodeDialog.h).
    addWide(g, forms::button(box, "Button_Encode", QStringLiteral("Encode...")));
    return box;
}

} // namespace gen2page
