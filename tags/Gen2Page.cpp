// The "EPCC1-G2 Test" page: the query, the tag list and the mask, and the
// arrangement of all its groups.
#include "EncodeDialog.h"
#include "Gen2Groups.h"
#include "Gen2Layout.h"
#include "ListColumns.h"
#include "app/Pages.h"
#include "ops/Gs1Epc.h"

using namespace tagpages;

namespace gen2page {

// One shape for every password edit of the page: eight zeros by default. It serves both the memory
// group and each addressed group.
QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    return narrow(forms::edit(parent, name, QStringLiteral("00000000"), 8), 9);
}

// into holds references to Gen2Controls fields, so assigning through it fills the caller's fields
// even though into is const. The grid is returned so the caller can add its own rows below the
// password row.
QGridLayout *addressedGroup(QWidget *page, const char *group, const QString &caption, const char *epcList,
                            const PasswordRow &password, const AddressedSlots &into)
{
    auto *box = into.box = forms::group(page, group, caption);
    auto *g = grid(box);
    addWide(g, into.epcList = forms::dropDown(box, epcList, {}));
    addRow(g, into.label = forms::label(box, password.label, QString::fromLatin1(password.caption)),
           into.password = passwordEdit(box, password.edit));
    return g;
}

// queryHead builds the box, the Query toggle, the interval list and a grid; only the TID row is
// added here.
QWidget *queryGroup(QWidget *page, Gen2Controls &c)
{
    const QueryHead h = queryHead(page, "GroupBox17", "SpeedButton_Query", QStringLiteral("Query Tag"),
                                  "Label_IntervalTime", "ComboBox_IntervalTime");
    c.GroupBox17 = h.box;
    c.SpeedButton_Query = h.toggle;
    c.ComboBox_IntervalTime = h.intervals;

    // The start address and length edits sit in their own box, which forms one row with
    // CheckBox_TID so the two can be enabled together.
    auto *tid = c.GroupBox31 = forms::group(h.box, "GroupBox31", QStringLiteral("Query TID Parameter"));
    auto *t = line(tid);
    t->addWidget(forms::label(tid, "Label_TIDStartAddr", QStringLiteral("StartAddr:")));
    t->addWidget(c.Edit4 = narrow(forms::edit(tid, "Edit4", QStringLiteral("00")), 3));
    t->addWidget(forms::label(tid, "Label_TIDLen", QStringLiteral("Len:")));
    t->addWidget(c.Edit5 = narrow(forms::edit(tid, "Edit5", QStringLiteral("00")), 3));
    t->addStretch();
    addRow(h.grid, c.CheckBox_TID = forms::check(h.box, "CheckBox_TID", QStringLiteral("TID")), tid);
    return h.box;
}

QWidget *tagListGroup(QWidget *page, Gen2Controls &c)
{
    auto *box = forms::group(page, "GroupBox11", QStringLiteral("List EPC of Tags"));
    auto *list = c.ListView_EPC = tagListView(
        box, "ListView_EPC", {TagListModel::Number, TagListModel::Id, TagListModel::Length, TagListModel::Times},
        {QStringLiteral("No."), QStringLiteral("ID"), QStringLiteral("EPC Length"), QStringLiteral("Times")}, &c.tags);
    // A row of EPCs names the GS1 identity its EPC stands for, if any.
    TagListModel *tags = c.tags;
    // While the model holds TIDs, the row bytes are not an EPC, so the tooltip stays empty rather
    // than naming a wrong identity.
    tags->setToolTip([tags](const TagTable &t, int row) {
        return tags->holdsTid() ? QString() : gs1::uriOf(t.bytes(row), t.byteCount(row));
    });
    // Widths are sized from sample texts, for example 24 hex digits for the ID column.
    fitColumns(list, {{kWidestNumber}, {hexDigits(24), true}, {QStringLiteral("0C")}, {kWidestTimes}});
    column(box)->addWidget(list);
    return box;
}

// Edit2 and Edit3 are stored in c and enabled only while CheckBox1 is checked and tags are listed.
QWidget *maskGroup(QWidget *page, Gen2Controls &c)
{
    auto *box = forms::group(page, "GroupBox29", QStringLiteral("EPC Mask Enabled"));
    auto *l = line(box);
    l->addWidget(c.CheckBox1 = forms::check(box, "CheckBox1", QStringLiteral("Enabled")));
    l->addSpacing(8);
    l->addWidget(forms::label(box, "Label_MaskAdr", QStringLiteral("Maskadr:")));
    l->addWidget(c.Edit2 = narrow(forms::edit(box, "Edit2", QStringLiteral("00")), 3));
    l->addWidget(forms::label(box, "Label_MaskLen", QStringLiteral("MaskLen:")));
    l->addWidget(c.Edit3 = narrow(forms::edit(box, "Edit3", QStringLiteral("00")), 3));
    l->addStretch();
    return box;
}

} // namespace gen2page

// Three columns side by side. In the first two, the list group and the memory group get stretch 1,
// so they take the spare height; the third ends in a stretch instead.
Gen2Controls buildGen2Page(QWidget *page)
{
    using namespace gen2page;
    Gen2Controls c;
    auto *cols = tight(new QHBoxLayout(page));

    auto *inventory = new QVBoxLayout;
    inventory->addWidget(queryGroup(page, c));
    inventory->addWidget(tagListGroup(page, c), 1);
    inventory->addWidget(maskGroup(page, c));
    inventory->addWidget(killGroup(page, c));
    inventory->addWidget(easGroup(page, c));

    auto *memory = new QVBoxLayout;
    memory->addWidget(memoryGroup(page, c), 1);
    memory->addWidget(writeEpcGroup(page, c));
    memory->addWidget(lockBlockGroup(page, c));

    auto *protect = new QVBoxLayout;
    protect->addWidget(protectGroup(page, c));
    protect->addWidget(readProtectGroup(page, c));
    protect->addStretch();

    for (QVBoxLayout *column : {inventory, memory, protect})
        cols->addLayout(column);
    // One model of IDs for the six lists: a new tag is one insert.
    c.epcChoices = new TagChoiceModel(page);
    for (TComboBox *list :
         {c.ComboBox_EPC1, c.ComboBox_EPC2, c.ComboBox_EPC3, c.ComboBox_EPC4, c.ComboBox_EPC5, c.ComboBox_EPC6})
        list->setModel(c.epcChoices);
    return c;
}

// Each attach creates an object owned by w's owner. attachGen2Query fills linked_ and the enable
// rules for the controls the other groups use.
void attachGen2Groups(PageServices &w, const Gen2Controls &c, const Actions &a)
{
    attachGen2Query(w, c, a);
    attachGen2Memory(w, c, a);
    attachGen2Lock(w, c, a);
    attachGen2Protect(w, c, a);
    attachGen2Encode(w, c);
}
