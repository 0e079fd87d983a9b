// "Read Data / Write Data / Block Erase": one memory bank of the chosen tag.
#include "Gen2Groups.h"
#include "Gen2Layout.h"

using namespace tagpages;

namespace gen2page {

// Every control is both stored in its Gen2Controls field and placed in the grid, so handlers
// attached later find the same widgets through c.
QWidget *memoryGroup(QWidget *page, Gen2Controls &c)
{
    auto *box = c.GroupBox10 = forms::group(page, "GroupBox10", QStringLiteral("Read Data / Write Data / Block Erase"));
    auto *g = grid(box);
    addWide(g, c.ComboBox_EPC2 = forms::dropDown(box, "ComboBox_EPC2", {}));

    // The four banks are one choice.
    auto *banks = c.GroupBox6 = forms::group(box, "GroupBox6", QString());
    // Radio buttons that share a parent widget are exclusive by Qt's default, which is why the
    // four radios get their own box.
    auto *b = line(banks);
    b->addWidget(c.C_Reserve = forms::radio(banks, "C_Reserve", QStringLiteral("Password")));
    b->addWidget(c.C_EPC = forms::radio(banks, "C_EPC", QStringLiteral("EPC")));
    b->addWidget(c.C_TID = forms::radio(banks, "C_TID", QStringLiteral("TID")));
    b->addWidget(c.C_User = forms::radio(banks, "C_User", QStringLiteral("User")));
    addWide(g, banks);

    // Each addRow puts a caption beside its edit. The edits start with the defaults the read uses
    // if left alone: word pointer 00 and length 4.
    addRow(g, c.Label9 = forms::label(box, "Label9", QStringLiteral("Address of Tag Data(Word/Hex):")),
           c.Edit_WordPtr = narrow(forms::edit(box, "Edit_WordPtr", QStringLiteral("00"), 2), 3));
    addRow(g, c.Label18 = forms::label(box, "Label18", QStringLiteral("Length of Data(Read/Block Erase:")),
           c.Edit_Len = narrow(forms::edit(box, "Edit_Len", QStringLiteral("4"), 3), 4));
    addRow(g, c.Label19 = forms::label(box, "Label19", QStringLiteral("Password(Read/Block Erase)\n(0-120/Word/D):")),
           c.Edit_AccessCode2 = passwordEdit(box, "Edit_AccessCode2"));
    addRow(g, c.Label20 = forms::label(box, "Label20", QStringLiteral("Write Data (Hex):")),
           c.Edit_WriteData = forms::edit(box, "Edit_WriteData", QStringLiteral("0000")));

    // Painting the base with the window colour makes the PC edit look like a shown value beside
    // CheckBox2 rather than an input.
    auto *pc = c.Edit_PC = narrow(forms::edit(box, "Edit_PC", QStringLiteral("0800"), 0, true), 5);
    QPalette grey = pc->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    pc->setPalette(grey);
    addRow(g, c.CheckBox2 = forms::check(box, "CheckBox2", QStringLiteral("Compute and add PC: ")), pc);

    // Read is a toggle that stays down while the read repeats; the other three are plain buttons
    // whose actions are linked in Gen2Query.
    addButtons(g,
               {c.SpeedButton_Read_G2 = forms::toggleButton(box, "SpeedButton_Read_G2", QStringLiteral("Read")),
                c.Button_DataWrite = forms::button(box, "Button_DataWrite", QStringLiteral("Write")),
                c.Button_writeblock = forms::button(box, "Button_writeblock", QStringLiteral("Block Write")),
                c.Button_BlockErase = forms::button(box, "Button_BlockErase", QStringLiteral("Block Erase"))});

    // The memo and its Clear button come back as a pair, and both are stored so Gen2Query can
    // enable them with the group.
    const MemoAndClear memo = addMemoAndClear(g, box, "Memo_DataShow", "Button16");
    c.Memo_DataShow = memo.memo;
    c.Button16 = memo.clear;
    return box;
}

} // namespace gen2page
