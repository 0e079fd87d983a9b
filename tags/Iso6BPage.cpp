// The "18000-6B Test" page: the query with its condition, the ID list, and
// byte read, write and lock of the chosen tag.
#include "Gen2Layout.h"
#include "Iso6BMemory.h"
#include "ListColumns.h"
#include "Iso6BQuery.h"
#include "app/Pages.h"

using namespace tagpages;

namespace {

QWidget *queryGroup(QWidget *page)
{
    auto *g = queryHead(page, "GroupBox19", "SpeedButton_Query_6B", QStringLiteral("Query by one"),
                        "Label_IntervalTime_6B", "ComboBox_IntervalTime_6B");
    auto *box = g->parentWidget();
    // The two modes are one choice of their own, apart from the condition kinds.
    addRow(g, forms::radio(box, "Byone_6B", QStringLiteral("Query by one")),
           forms::radio(box, "Bycondition_6B", QStringLiteral("Query by Condition")));
    return box;
}

QWidget *conditionGroup(QWidget *page)
{
    auto *box = forms::group(page, "GroupBox14", QStringLiteral("Query Tags by Condition"));
    auto *g = grid(box);
    addRow(g, forms::label(box, "Label_QueryStartAddress_6B", QStringLiteral("Address of Tag Data(0-223):")),
           narrow(forms::edit(box, "Edit_Query_StartAddress_6B", QStringLiteral("0"), 3), 4));
    addRow(g, forms::label(box, "Label_ConditionContent_6B", QStringLiteral("Condition(<=8 Hex Number):")),
           forms::edit(box, "Edit_ConditionContent_6B", QStringLiteral("00"), 16));
    addRow(g, forms::radio(box, "Same_6B", QStringLiteral("Equal Condition")),
           forms::radio(box, "Different_6B", QStringLiteral("Unequal Condition")));
    addRow(g, forms::radio(box, "Greater_6B", QStringLiteral("Greater than Condition")),
           forms::radio(box, "Less_6B", QStringLiteral("Less than Condition")));
    return box;
}

QWidget *idListGroup(QWidget *page)
{
    auto *box = forms::group(page, "GroupBox12", QStringLiteral("List ID of Tags"));
    auto *list = gridListView(box, "ListView_ID_6B", {QStringLiteral("No."), QStringLiteral("ID"), QStringLiteral("Times")});
    fitColumns(list, {{kWidestNumber}, {hexDigits(16), true}, {kWidestTimes}});
    column(box)->addWidget(list);
    return box;
}

// Down on one puts the other up, as speed buttons of one group do; either
// can be put up alone.
void excludeEachOther(QPushButton *a, QPushButton *b)
{
    QObject::connect(a, &QPushButton::toggled, b, [b](bool down) {
        if (down)
            b->setChecked(false);
    });
    QObject::connect(b, &QPushButton::toggled, a, [a](bool down) {
        if (down)
            a->setChecked(false);
    });
}

QWidget *readWriteGroup(QWidget *page)
{
    auto *box = forms::group(page, "GroupBox13",
                             QStringLiteral("Read and Write Data Block / Permanently Write  Protect Block of  byte"));
    auto *g = grid(box);
    addWide(g, forms::dropDown(box, "ComboBox_ID1_6B", {}));
    addRow(g, forms::label(box, "Label29", QStringLiteral("Write Data (1-32 Byte/Hex):           ")),
           forms::edit(box, "Edit_WriteData_6B", QStringLiteral("0000")));
    addRow(g, forms::label(box, "Label30", QStringLiteral("Start/Protect Address\n(00-DF)(Hex):   ")),
           narrow(forms::edit(box, "Edit_StartAddress_6B", QStringLiteral("00"), 2), 3));
    addRow(g, forms::label(box, "Label31", QStringLiteral("Length of Data:\n(1-32/Byte/D)   ")),
           narrow(forms::edit(box, "Edit_Len_6B", QStringLiteral("12"), 2), 3));

    auto *read = forms::toggleButton(box, "SpeedButton_Read_6B", QStringLiteral("Read"));
    auto *write = forms::toggleButton(box, "SpeedButton_Write_6B", QStringLiteral("Write"));
    excludeEachOther(read, write);
    addButtons(g, {read, write, forms::button(box, "Button14", QStringLiteral("Permanently Write  Protect")),
                   forms::button(box, "Button15", QStringLiteral("Check Protect"))});

    addMemoAndClear(g, box, "Memo_DataShow_6B", "Button22");
    return box;
}

} // namespace

void build6BPage(QWidget *page)
{
    auto *cols = tight(new QHBoxLayout(page));
    auto *query = new QVBoxLayout;
    query->addWidget(queryGroup(page));
    query->addWidget(conditionGroup(page));
    query->addWidget(idListGroup(page), 1);
    cols->addLayout(query);
    cols->addWidget(readWriteGroup(page), 1);
}

void attach6BGroups(TfrmZerboltdemomain &w)
{
    new Iso6BQuery(w);
    new Iso6BMemory(w);
}
