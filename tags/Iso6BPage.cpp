// The "18000-6B Test" page: the query with its condition, the ID list, and
// byte read, write and lock of the chosen tag.
#include "Gen2Layout.h"
#include "Iso6BMemory.h"
#include "ListColumns.h"
#include "Iso6BQuery.h"
#include "app/Pages.h"

using namespace tagpages;

namespace {

// Fills the query fields of c from the shared query header and adds the two mode radios below it.
QWidget *queryGroup(QWidget *page, Iso6BControls &c)
{
    const QueryHead h = queryHead(page, "GroupBox19", "SpeedButton_Query_6B", QStringLiteral("Query by one"),
                                  "Label_IntervalTime_6B", "ComboBox_IntervalTime_6B");
    c.SpeedButton_Query_6B = h.toggle;
    c.ComboBox_IntervalTime_6B = h.intervals;
    auto *box = h.box;
    auto *g = h.grid;
    // The two modes are one choice of their own, apart from the condition kinds.
    addRow(g, c.Byone_6B = forms::radio(box, "Byone_6B", QStringLiteral("Query by one")),
           c.Bycondition_6B = forms::radio(box, "Bycondition_6B", QStringLiteral("Query by Condition")));
    return box;
}

// Stores the labels, edits and four condition radios in c, where Iso6BMemory enables them as one
// group and Iso6BQuery reads them.
QWidget *conditionGroup(QWidget *page, Iso6BControls &c)
{
    auto *box = c.GroupBox14 = forms::group(page, "GroupBox14", QStringLiteral("Query Tags by Condition"));
    auto *g = grid(box);
    addRow(g,
           c.Label_QueryStartAddress_6B =
               forms::label(box, "Label_QueryStartAddress_6B", QStringLiteral("Address of Tag Data(0-223):")),
           c.Edit_Query_StartAddress_6B =
               narrow(forms::edit(box, "Edit_Query_StartAddress_6B", QStringLiteral("0"), 3), 4));
    addRow(g,
           c.Label_ConditionContent_6B =
               forms::label(box, "Label_ConditionContent_6B", QStringLiteral("Condition(<=8 Hex Number):")),
           c.Edit_ConditionContent_6B = forms::edit(box, "Edit_ConditionContent_6B", QStringLiteral("00"), 16));
    // The four radios share `box` as parent, so checking one unchecks the others; pageCondition
    // takes Less whenever none of the first three is checked.
    addRow(g, c.Same_6B = forms::radio(box, "Same_6B", QStringLiteral("Equal Condition")),
           c.Different_6B = forms::radio(box, "Different_6B", QStringLiteral("Unequal Condition")));
    addRow(g, c.Greater_6B = forms::radio(box, "Greater_6B", QStringLiteral("Greater than Condition")),
           c.Less_6B = forms::radio(box, "Less_6B", QStringLiteral("Less than Condition")));
    return box;
}

// The list shows number, ID and times seen; `&c.ids` receives the view's model so the query code
// can merge into it.
QWidget *idListGroup(QWidget *page, Iso6BControls &c)
{
    auto *box = forms::group(page, "GroupBox12", QStringLiteral("List ID of Tags"));
    auto *list = c.ListView_ID_6B =
        tagListView(box, "ListView_ID_6B", {TagListModel::Number, TagListModel::Id, TagListModel::Times},
                    {QStringLiteral("No."), QStringLiteral("ID"), QStringLiteral("Times")}, &c.ids);
    // The ID column is sized for 16 hex digits and drawn in the fixed-pitch font; the other two
    // use their widest sample texts.
    fitColumns(list, {{kWidestNumber}, {hexDigits(16), true}, {kWidestTimes}});
    column(box)->addWidget(list);
    return box;
}

// Down on one puts the other up, as speed buttons of one group do; either
// can be put up alone.
void excludeEachOther(QPushButton *a, QPushButton *b)
{
    // Putting a toggle up emits toggled(false), which the other handler ignores, so the two
    // connections never bounce: Read down and Write clicked down puts Read up and stops there.
    QObject::connect(a, &QPushButton::toggled, b, [b](bool down) {
        if (down)
            b->setChecked(false);
    });
    QObject::connect(b, &QPushButton::toggled, a, [a](bool down) {
        if (down)
            a->setChecked(false);
    });
}

// Holds the ID choice, the three inputs, the Read and Write toggles, the two protect buttons and
// the data memo with its clear button.
QWidget *readWriteGroup(QWidget *page, Iso6BControls &c)
{
    auto *box = c.GroupBox13 =
        forms::group(page, "GroupBox13",
                     QStringLiteral("Read and Write Data Block / Permanently Write  Protect Block of  byte"));
    auto *g = grid(box);
    addWide(g, c.ComboBox_ID1_6B = forms::dropDown(box, "ComboBox_ID1_6B", {}));
    addRow(g, c.Label29 = forms::label(box, "Label29", QStringLiteral("Write Data (1-32 Byte/Hex):           ")),
           c.Edit_WriteData_6B = forms::edit(box, "Edit_WriteData_6B", QStringLiteral("0000")));
    addRow(g, c.Label30 = forms::label(box, "Label30", QStringLiteral("Start/Protect Address\n(00-DF)(Hex):   ")),
           c.Edit_StartAddress_6B = narrow(forms::edit(box, "Edit_StartAddress_6B", QStringLiteral("00"), 2), 3));
    addRow(g, c.Label31 = forms::label(box, "Label31", QStringLiteral("Length of Data:\n(1-32/Byte/D)   ")),
           c.Edit_Len_6B = narrow(forms::edit(box, "Edit_Len_6B", QStringLiteral("12"), 2), 3));

    auto *read = c.SpeedButton_Read_6B = forms::toggleButton(box, "SpeedButton_Read_6B", QStringLiteral("Read"));
    auto *write = c.SpeedButton_Write_6B = forms::toggleButton(box, "SpeedButton_Write_6B", QStringLiteral("Write"));
    // Done here so the toggles exclude each other before any handler sees a click.
    excludeEachOther(read, write);
    addButtons(g,
               {read, write, c.Button14 = forms::button(box, "Button14", QStringLiteral("Permanently Write  Protect")),
                c.Button15 = forms::button(box, "Button15", QStringLiteral("Check Protect"))});

    // The memo and clear button are made as a pair and stored separately in c.
    const MemoAndClear memo = addMemoAndClear(g, box, "Memo_DataShow_6B", "Button22");
    c.Memo_DataShow_6B = memo.memo;
    c.Button22 = memo.clear;
    return box;
}

} // namespace

// Lays the query, condition and ID list groups in a left column, the ID list taking the spare
// height, and the read/write group on the right taking the spare width.
Iso6BControls build6BPage(QWidget *page)
{
    Iso6BControls c;
    auto *cols = tight(new QHBoxLayout(page));
    auto *query = new QVBoxLayout;
    query->addWidget(queryGroup(page, c));
    query->addWidget(conditionGroup(page, c));
    query->addWidget(idListGroup(page, c), 1);
    cols->addLayout(query);
    cols->addWidget(readWriteGroup(page, c), 1);
    return c;
}

// Each object parents itself to services.owner() in its constructor, so the results of new need no
// holder here.
void attach6BGroups(PageServices &w, const Iso6BControls &c, const Actions &a)
{
    new Iso6BQuery(w, c, a);
    new Iso6BMemory(w, c, a);
}
