// The "EPCC1-G2 Test" page: the query, the tag list and the mask, and the
// arrangement of all its groups.
#include "EncodeDialog.h"
#include "Gen2Groups.h"
#include "Gen2Layout.h"
#include "ListColumns.h"
#include "app/Pages.h"

using namespace tagpages;

namespace gen2page {

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    return narrow(forms::edit(parent, name, QStringLiteral("00000000"), 8), 9);
}

QGridLayout *addressedGroup(QWidget *page, const char *group, const QString &caption, const char *epcList,
                            const PasswordRow &password)
{
    auto *box = forms::group(page, group, caption);
    auto *g = grid(box);
    addWide(g, forms::dropDown(box, epcList, {}));
    addRow(g, forms::label(box, password.label, QString::fromLatin1(password.caption)),
           passwordEdit(box, password.edit));
    return g;
}

QWidget *queryGroup(QWidget *page)
{
    auto *g = queryHead(page, "GroupBox17", "SpeedButton_Query", QStringLiteral("Query Tag"), "Label_IntervalTime",
                        "ComboBox_IntervalTime");
    auto *box = g->parentWidget();

    auto *tid = forms::group(box, "GroupBox31", QStringLiteral("Query TID Parameter"));
    auto *t = line(tid);
    t->addWidget(forms::label(tid, "Label_TIDStartAddr", QStringLiteral("StartAddr:")));
    t->addWidget(narrow(forms::edit(tid, "Edit4", QStringLiteral("00")), 3));
    t->addWidget(forms::label(tid, "Label_TIDLen", QStringLiteral("Len:")));
    t->addWidget(narrow(forms::edit(tid, "Edit5", QStringLiteral("00")), 3));
    t->addStretch();
    addRow(g, forms::check(box, "CheckBox_TID", QStringLiteral("TID")), tid);
    return box;
}

QWidget *tagListGroup(QWidget *page)
{
    auto *box = forms::group(page, "GroupBox11", QStringLiteral("List EPC of Tags"));
    auto *list = gridListView(box, "ListView_EPC",
                              {QStringLiteral("No."), QStringLiteral("ID"), QStringLiteral("EPC Length"),
                               QStringLiteral("Times")});
    fitColumns(list, {{kWidestNumber}, {hexDigits(24), true}, {QStringLiteral("0C")}, {kWidestTimes}});
    column(box)->addWidget(list);
    return box;
}

QWidget *maskGroup(QWidget *page)
{
    auto *box = forms::group(page, "GroupBox29", QStringLiteral("EPC Mask Enabled"));
    auto *l = line(box);
    l->addWidget(forms::check(box, "CheckBox1", QStringLiteral("Enabled")));
    l->addSpacing(8);
    l->addWidget(forms::label(box, "Label_MaskAdr", QStringLiteral("Maskadr:")));
    l->addWidget(narrow(forms::edit(box, "Edit2", QStringLiteral("00")), 3));
    l->addWidget(forms::label(box, "Label_MaskLen", QStringLiteral("MaskLen:")));
    l->addWidget(narrow(forms::edit(box, "Edit3", QStringLiteral("00")), 3));
    l->addStretch();
    return box;
}

} // namespace gen2page

void buildGen2Page(QWidget *page)
{
    using namespace gen2page;
    auto *cols = tight(new QHBoxLayout(page));

    auto *inventory = new QVBoxLayout;
    inventory->addWidget(queryGroup(page));
    inventory->addWidget(tagListGroup(page), 1);
    inventory->addWidget(maskGroup(page));
    inventory->addWidget(killGroup(page));
    inventory->addWidget(easGroup(page));

    auto *memory = new QVBoxLayout;
    memory->addWidget(memoryGroup(page), 1);
    memory->addWidget(writeEpcGroup(page));
    memory->addWidget(lockBlockGroup(page));

    auto *protect = new QVBoxLayout;
    protect->addWidget(protectGroup(page));
    protect->addWidget(readProtectGroup(page));
    protect->addStretch();

    for (QVBoxLayout *c : {inventory, memory, protect})
        cols->addLayout(c);
}

void attachGen2Groups(TfrmZerboltdemomain &w)
{
    attachGen2Query(w);
    attachGen2Memory(w);
    attachGen2Lock(w);
    attachGen2Protect(w);
    attachGen2Encode(w);
}
