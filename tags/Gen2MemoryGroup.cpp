// "Read Data / Write Data / Block Erase": one memory bank of the chosen tag.
#include "Gen2Groups.h"
#include "Gen2Layout.h"

using namespace tagpages;

namespace gen2page {

QWidget *memoryGroup(QWidget *page)
{
    auto *box = forms::group(page, "GroupBox10", QStringLiteral("Read Data / Write Data / Block Erase"));
    auto *g = grid(box);
    addWide(g, forms::dropDown(box, "ComboBox_EPC2", {}));

    // The four banks are one choice.
    auto *banks = forms::group(box, "GroupBox6", QString());
    auto *b = line(banks);
    b->addWidget(forms::radio(banks, "C_Reserve", QStringLiteral("Password")));
    b->addWidget(forms::radio(banks, "C_EPC", QStringLiteral("EPC")));
    b->addWidget(forms::radio(banks, "C_TID", QStringLiteral("TID")));
    b->addWidget(forms::radio(banks, "C_User", QStringLiteral("User")));
    addWide(g, banks);

    addRow(g, forms::label(box, "Label9", QStringLiteral("Address of Tag Data(Word/Hex):")),
           narrow(forms::edit(box, "Edit_WordPtr", QStringLiteral("00"), 2), 3));
    addRow(g, forms::label(box, "Label18", QStringLiteral("Length of Data(Read/Block Erase:")),
           narrow(forms::edit(box, "Edit_Len", QStringLiteral("4"), 3), 4));
    addRow(g, forms::label(box, "Label19", QStringLiteral("Password(Read/Block Erase)\n(0-120/Word/D):")),
           passwordEdit(box, "Edit_AccessCode2"));
    addRow(g, forms::label(box, "Label20", QStringLiteral("Write Data (Hex):")),
           forms::edit(box, "Edit_WriteData", QStringLiteral("0000")));

    auto *pc = narrow(forms::edit(box, "Edit_PC", QStringLiteral("0800"), 0, true), 5);
    QPalette grey = pc->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    pc->setPalette(grey);
    addRow(g, forms::check(box, "CheckBox2", QStringLiteral("Compute and add PC: ")), pc);

    addButtons(g, {forms::toggleButton(box, "SpeedButton_Read_G2", QStringLiteral("Read")),
                   forms::button(box, "Button_DataWrite", QStringLiteral("Write")),
                   forms::button(box, "Button_writeblock", QStringLiteral("Block Write")),
                   forms::button(box, "Button_BlockErase", QStringLiteral("Block Erase"))});

    addMemoAndClear(g, box, "Memo_DataShow", "Button16");
    return box;
}

} // namespace gen2page
