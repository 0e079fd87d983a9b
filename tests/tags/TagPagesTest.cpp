// The declared controls of the two tag pages as start-up leaves them, the
// choices their radio buttons form, and the 6B read/write button pair.
#include "FakeNorvex.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "platform/Vcl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Each kind names the widget class that hasClass expects. Button and Toggle are both QPushButton
// and differ only in being checkable. DropDown and ComboEdit are both TComboBox and differ only in
// being editable.
enum Kind { Group, Label, Button, Toggle, Edit, DropDown, ComboEdit, Check, Radio, ListView, Memo };
// These are bits for Control::flags, and checkPage tests each one on its own. A bit that is not
// set means the opposite is expected: no Hidden means the control must not be hidden, and no
// Checked means it must not be checked. ReadOnly is only looked at for line edits.
enum Flag : unsigned { None = 0, Checked = 1, ReadOnly = 2, Hidden = 4 };

// One declared control. `group` is the nearest enclosing group box ("" when
// it sits on the page itself); `text` is the caption, the title, the edit's
// text, a combo box's current text or a list view's columns joined by '|'.
struct Control {
    // This is the object name that checkPage looks up through the whole main window, where it must
    // occur exactly once.
    const char *name;
    Kind kind;
    // This is compared with nearestGroup, which stops at the first group box met. A control in a
    // nested group therefore names the inner group only: C_EPC names GroupBox6, not GroupBox10.
    const char *group;
    // This is converted from UTF-8 by text() and compared exactly with shownText, trailing spaces
    // and embedded newlines included.
    const char *text;
    // checkPage compares 0 with the limit of a default-constructed QLineEdit rather than with a
    // fixed number.
    int maxLength = 0; // edits; 0 means no limit
    // The default of None expects an unchecked, editable, not hidden control.
    unsigned flags = None;
};

// Every entry is checked on its own, so the order only matters for reading. Entries marked Checked
// should leave one checked radio button in each choice of kChoices, and the radio test starts from
// these states.
const Control kGen2Page[] = {
    {"GroupBox17", Group, "", "Query Tag"},
    {"SpeedButton_Query", Toggle, "GroupBox17", "Query Tag"},
    {"Label_IntervalTime", Label, "GroupBox17", "Read Interval:"},
    {"ComboBox_IntervalTime", ComboEdit, "GroupBox17", "50ms"},
    {"CheckBox_TID", Check, "GroupBox17", "TID"},
    {"GroupBox31", Group, "GroupBox17", "Query TID Parameter"},
    {"Label_TIDStartAddr", Label, "GroupBox31", "StartAddr:"},
    {"Edit4", Edit, "GroupBox31", "00"},
    {"Label_TIDLen", Label, "GroupBox31", "Len:"},
    {"Edit5", Edit, "GroupBox31", "00"},

    {"GroupBox11", Group, "", "List EPC of Tags"},
    {"ListView_EPC", ListView, "GroupBox11", "No.|ID|EPC Length|Times"},

    {"GroupBox29", Group, "", "EPC Mask Enabled"},
    {"CheckBox1", Check, "GroupBox29", "Enabled"},
    {"Label_MaskAdr", Label, "GroupBox29", "Maskadr:"},
    {"Edit2", Edit, "GroupBox29", "00"},
    {"Label_MaskLen", Label, "GroupBox29", "MaskLen:"},
    {"Edit3", Edit, "GroupBox29", "00"},

    {"GroupBox10", Group, "", "Read Data / Write Data / Block Erase"},
    {"ComboBox_EPC2", DropDown, "GroupBox10", ""},
    {"GroupBox6", Group, "GroupBox10", ""},
    {"C_Reserve", Radio, "GroupBox6", "Password"},
    {"C_EPC", Radio, "GroupBox6", "EPC", 0, Checked},
    {"C_TID", Radio, "GroupBox6", "TID"},
    {"C_User", Radio, "GroupBox6", "User"},
    {"Label9", Label, "GroupBox10", "Address of Tag Data(Word/Hex):"},
    {"Edit_WordPtr", Edit, "GroupBox10", "00", 2},
    {"Label18", Label, "GroupBox10", "Length of Data(Read/Block Erase:"},
    {"Edit_Len", Edit, "GroupBox10", "4", 3},
    {"Label19", Label, "GroupBox10", "Password(Read/Block Erase)\n(0-120/Word/D):"},
    {"Edit_AccessCode2", Edit, "GroupBox10", "00000000", 8},
    {"Label20", Label, "GroupBox10", "Write Data (Hex):"},
    {"Edit_WriteData", Edit, "GroupBox10", "0000"},
    {"CheckBox2", Check, "GroupBox10", "Compute and add PC: "},
    {"Edit_PC", Edit, "GroupBox10", "0800", 0, ReadOnly},
    {"SpeedButton_Read_G2", Toggle, "GroupBox10", "Read"},
    {"Button_DataWrite", Button, "GroupBox10", "Write"},
    {"Button_writeblock", Button, "GroupBox10", "Block Write"},
    {"Button_BlockErase", Button, "GroupBox10", "Block Erase"},
    {"Memo_DataShow", Memo, "GroupBox10", ""},
    {"Button16", Button, "GroupBox10", "Clear"},

    {"GroupBox5", Group, "", "Set Protect For Reading Or Writing"},
    {"ComboBox_EPC1", DropDown, "GroupBox5", ""},
    {"GroupBox1", Group, "GroupBox5", ""},
    {"P_Reserve", Radio, "GroupBox1", "Password"},
    {"P_EPC", Radio, "GroupBox1", "EPC", 0, Checked},
    {"P_TID", Radio, "GroupBox1", "TID"},
    {"P_User", Radio, "GroupBox1", "User"},
    {"GroupBox16", Group, "GroupBox5", "Lock of Password"},
    {"GroupBox4", Group, "GroupBox16", ""},
    {"DestroyCode", Radio, "GroupBox4", "Kill Password", 0, Checked},
    {"AccessCode", Radio, "GroupBox4", "Access Password"},
    {"NoProect", Radio, "GroupBox16", "Readable and  writeable from any state", 0, Checked},
    {"Proect", Radio, "GroupBox16", "Readable and writeable from the secured state"},
    {"Always", Radio, "GroupBox16", "Permanently readable and writeable"},
    {"AlwaysNot", Radio, "GroupBox16", "Never readable and writeable"},
    {"GroupBox18", Group, "GroupBox5", "Lock of EPC TID and User Bank"},
    {"NoProect2", Radio, "GroupBox18", "Writeable from any state", 0, Checked},
    {"Proect2", Radio, "GroupBox18", "Writeable from the secured state"},
    {"Always2", Radio, "GroupBox18", "Permanently writeable"},
    {"AlwaysNot2", Radio, "GroupBox18", "Never writeable"},
    {"Label24", Label, "GroupBox5", "Access Password (8 Hex):"},
    {"Edit_AccessCode1", Edit, "GroupBox5", "00000000", 8},
    {"Button_SetProtectState", Button, "GroupBox5", "Set Protect"},

    {"GroupBox9", Group, "", "Kill Tag"},
    {"ComboBox_EPC3", DropDown, "GroupBox9", ""},
    {"Label33", Label, "GroupBox9", "Kill Password\n(8 Hex):"},
    {"Edit_DestroyCode", Edit, "GroupBox9", "00000000", 8},
    {"Button_DestroyCard", Button, "GroupBox9", "Kill Tag"},

    {"GroupBox23", Group, "", "Write EPC(Random write one tag in the antenna)"},
    {"Label38", Label, "GroupBox23", "Write EPC:\n(1-15Word)"},
    {"Edit_WriteEPC", Edit, "GroupBox23", "0000", 60},
    {"Label39", Label, "GroupBox23", "Access Password\n(8 Hex):"},
    {"Edit_AccessCode3", Edit, "GroupBox23", "00000000", 8},
    {"Button_WriteEPC_G2", Button, "GroupBox23", "Write EPC"},

    {"GroupBox20", Group, "", "Read Protection"},
    {"ComboBox_EPC4", DropDown, "GroupBox20", ""},
    {"Label32", Label, "GroupBox20", "Access Password\n(8 Hex):"},
    {"Edit_AccessCode4", Edit, "GroupBox20", "00000000", 8},
    {"Button_SetReadProtect_G2", Button, "GroupBox20", "Set Single Tag Read Protection"},
    {"Button_SetMultiReadProtect_G2", Button, "GroupBox20", "Set Single Tag Read Protection without EPC"},
    {"Button_RemoveReadProtect_G2", Button, "GroupBox20", "Reset Single Tag Read Protection without EPC"},
    {"Button_CheckReadProtected_G2", Button, "GroupBox20", "Detect Single Tag Read Protection without EPC Password"},

    {"GroupBox21", Group, "", "EAS Alarm"},
    {"ComboBox_EPC5", DropDown, "GroupBox21", ""},
    {"Label35", Label, "GroupBox21", "Access Password\n(8 Hex):"},
    {"Edit_AccessCode5", Edit, "GroupBox21", "00000000", 8},
    {"GroupBox24", Group, "GroupBox21", ""},
    {"Alarm_G2", Radio, "GroupBox24", "Alarm"},
    {"NoAlarm_G2", Radio, "GroupBox24", "No Alarm", 0, Checked},
    {"Button_SetEASAlarm_G2", Button, "GroupBox21", "Alarm Setting"},
    {"SpeedButton_CheckAlarm_G2", Toggle, "GroupBox21", "Check Alarm"},
    {"Label_Alarm", Label, "GroupBox21", "?", 0, Hidden},

    {"GroupBox22", Group, "", "Lock Block for User (Permanently Lock)"},
    {"ComboBox_EPC6", DropDown, "GroupBox22", ""},
    {"Label36", Label, "GroupBox22", "Address of Tag Data\n(Word):"},
    {"ComboBox_BlockNum", ComboEdit, "GroupBox22", "0and1"},
    {"Label37", Label, "GroupBox22", "Access Password\n(8 Hex):"},
    {"Edit_AccessCode6", Edit, "GroupBox22", "00000000", 8},
    {"Button_LockUserBlock_G2", Button, "GroupBox22", "Lock"},
};

// The two query-mode radio buttons sit directly in GroupBox19 beside the query toggle, with no
// inner group box, so their group reads GroupBox19.
const Control k6BPage[] = {
    {"GroupBox19", Group, "", "Query Tag"},
    {"SpeedButton_Query_6B", Toggle, "GroupBox19", "Query by one"},
    {"Label_IntervalTime_6B", Label, "GroupBox19", "Read Interval:"},
    {"ComboBox_IntervalTime_6B", ComboEdit, "GroupBox19", "50ms"},
    {"Byone_6B", Radio, "GroupBox19", "Query by one", 0, Checked},
    {"Bycondition_6B", Radio, "GroupBox19", "Query by Condition"},

    {"GroupBox14", Group, "", "Query Tags by Condition"},
    {"Label_QueryStartAddress_6B", Label, "GroupBox14", "Address of Tag Data(0-223):"},
    {"Edit_Query_StartAddress_6B", Edit, "GroupBox14", "0", 3},
    {"Label_ConditionContent_6B", Label, "GroupBox14", "Condition(<=8 Hex Number):"},
    {"Edit_ConditionContent_6B", Edit, "GroupBox14", "00", 16},
    {"Same_6B", Radio, "GroupBox14", "Equal Condition"},
    {"Different_6B", Radio, "GroupBox14", "Unequal Condition", 0, Checked},
    {"Greater_6B", Radio, "GroupBox14", "Greater than Condition"},
    {"Less_6B", Radio, "GroupBox14", "Less than Condition"},

    {"GroupBox12", Group, "", "List ID of Tags"},
    {"ListView_ID_6B", ListView, "GroupBox12", "No.|ID|Times"},

    {"GroupBox13", Group, "", "Read and Write Data Block / Permanently Write  Protect Block of  byte"},
    {"ComboBox_ID1_6B", DropDown, "GroupBox13", ""},
    {"Label29", Label, "GroupBox13", "Write Data (1-32 Byte/Hex):           "},
    {"Edit_WriteData_6B", Edit, "GroupBox13", "0000"},
    {"Label30", Label, "GroupBox13", "Start/Protect Address\n(00-DF)(Hex):   "},
    {"Edit_StartAddress_6B", Edit, "GroupBox13", "00", 2},
    {"Label31", Label, "GroupBox13", "Length of Data:\n(1-32/Byte/D)   "},
    {"Edit_Len_6B", Edit, "GroupBox13", "12", 2},
    {"SpeedButton_Read_6B", Toggle, "GroupBox13", "Read"},
    {"SpeedButton_Write_6B", Toggle, "GroupBox13", "Write"},
    {"Memo_DataShow_6B", Memo, "GroupBox13", ""},
    {"Button14", Button, "GroupBox13", "Permanently Write  Protect"},
    {"Button15", Button, "GroupBox13", "Check Protect"},
    {"Button22", Button, "GroupBox13", "Clear"},
};

// Selection lists: how many items start-up leaves in them, first and last.
struct ListContents {
    // This is the combo box's object name, looked up through the main window.
    const char *name;
    // This is the exact item count expected. For zero, first and last are not read.
    int count;
    // This is the text expected at index 0.
    const char *first;
    // This is the text expected at index count - 1.
    const char *last;
};
// The EPC and ID boxes start empty. Gen2LabTest shows that a query later fills them.
const ListContents kLists[] = {
    {"ComboBox_IntervalTime", 27, "40ms", "300ms"},
    {"ComboBox_IntervalTime_6B", 27, "40ms", "300ms"},
    {"ComboBox_BlockNum", 7, "0and1", "12and13"},
    {"ComboBox_EPC1", 0, "", ""},
    {"ComboBox_EPC2", 0, "", ""},
    {"ComboBox_EPC3", 0, "", ""},
    {"ComboBox_EPC4", 0, "", ""},
    {"ComboBox_EPC5", 0, "", ""},
    {"ComboBox_EPC6", 0, "", ""},
    {"ComboBox_ID1_6B", 0, "", ""},
};

// The radio buttons of each page that form one choice each.
const std::vector<std::vector<const char *>> kChoices = {
    {"C_Reserve", "C_EPC", "C_TID", "C_User"},
    {"P_Reserve", "P_EPC", "P_TID", "P_User"},
    {"DestroyCode", "AccessCode"},
    {"NoProect", "Proect", "Always", "AlwaysNot"},
    {"NoProect2", "Proect2", "Always2", "AlwaysNot2"},
    {"Alarm_G2", "NoAlarm_G2"},
    {"Byone_6B", "Bycondition_6B"},
    {"Same_6B", "Different_6B", "Greater_6B", "Less_6B"},
};

// Expected captions are converted from UTF-8 so that any non-ASCII text compares equal to the
// widget's QString.
QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// Returns the object name of the closest QGroupBox above w, or a null QString when none lies
// between w and page. If page is not above w, the walk goes on to the top-level widget.
QString nearestGroup(const QWidget *w, const QWidget *page)
{
    // The walk starts at the parent, so a group box is never its own group. GroupBox31 yields
    // GroupBox17, not GroupBox31.
    for (const QWidget *p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<const QGroupBox *>(p))
            return p->objectName();
    return QString();
}

// Tells whether w is of the Qt class that kind requires. For the paired kinds it also checks the
// checkable or editable state that tells the pair apart.
bool hasClass(const QWidget *w, Kind kind)
{
    switch (kind) {
    case Group: return qobject_cast<const QGroupBox *>(w);
    case Label: return qobject_cast<const QLabel *>(w);
    case Button:
    case Toggle: {
        auto *b = qobject_cast<const QPushButton *>(w);
        // Comparing with (kind == Toggle) makes a checkable button fail as Button and a plain
        // button fail as Toggle.
        return b && b->isCheckable() == (kind == Toggle);
    }
    case Edit: return qobject_cast<const QLineEdit *>(w);
    case DropDown:
    case ComboEdit: {
        auto *c = qobject_cast<const TComboBox *>(w);
        // An editable combo box passes only as ComboEdit, and a non-editable one only as DropDown.
        return c && c->isEditable() == (kind == ComboEdit);
    }
    case Check: return qobject_cast<const QCheckBox *>(w);
    case Radio: return qobject_cast<const QRadioButton *>(w);
    case ListView: return qobject_cast<const QTreeView *>(w);
    case Memo: return qobject_cast<const QPlainTextEdit *>(w);
    }
    // This is reached only for a value outside the enum.
    return false;
}

// Returns the text that Control::text describes for the given kind. It uses static_cast, so
// callers must have passed hasClass for the same kind first, as checkPage does.
QString shownText(const QWidget *w, Kind kind)
{
    switch (kind) {
    case Group: return static_cast<const QGroupBox *>(w)->title();
    case Label: return static_cast<const QLabel *>(w)->text();
    case Button:
    case Toggle:
    case Check:
    // All four kinds are QAbstractButton subclasses, so text() comes from there.
    case Radio: return static_cast<const QAbstractButton *>(w)->text();
    case Edit: return static_cast<const QLineEdit *>(w)->text();
    case DropDown:
    // For a combo box with no items this is an empty string, which matches the "" entries of the
    // drop-downs.
    case ComboEdit: return static_cast<const QComboBox *>(w)->currentText();
    // The header labels are joined in column order. Columns "No.", "ID" and "Times" give
    // "No.|ID|Times".
    case ListView: {
        const QAbstractItemModel *m = static_cast<const QTreeView *>(w)->model();
        QStringList columns;
        for (int i = 0; i < m->columnCount(); ++i)
            columns << m->headerData(i, Qt::Horizontal).toString();
        return columns.join(QLatin1Char('|'));
    }
    case Memo: return static_cast<const QPlainTextEdit *>(w)->toPlainText();
    }
    return QString();
}

// Anything that is not a button counts as unchecked, so only buttons may carry the Checked flag.
bool isChecked(const QWidget *w)
{
    auto *b = qobject_cast<const QAbstractButton *>(w);
    return b && b->isChecked();
}

// Each test gets a fresh set of forms built by the fixture's members, with w referring to the main
// window among them.
class TagPages : public ::testing::Test {
protected:
    // SetUp runs after the members are constructed, so forms and w already exist when fake::reset
    // is called.
    void SetUp() override { fake::reset(); }

    // Checks every entry in [begin, end) against the controls under page. Each failure is traced
    // to the entry's name, and the remaining checks go on.
    void checkPage(QWidget *page, const Control *begin, const Control *end)
    {
        for (const Control *c = begin; c != end; ++c) {
            SCOPED_TRACE(c->name);
            const QString name = QString::fromLatin1(c->name);
            // Handlers resolve controls by name through the whole window; the
            // dialogs have names of their own kind (Edit2 to Edit5).
            const QList<QWidget *> named = w.findChildren<QWidget *>(name);
            // Only widgets whose window() is the main window are counted. Same-named children of
            // separate dialogs are excluded, while a duplicate inside the main window fails this
            // check.
            EXPECT_EQ(std::count_if(named.begin(), named.end(), [this](QWidget *x) { return x->window() == &w; }), 1);
            QWidget *widget = w.ctl<QWidget>(c->name);
            // The class name is printed so that a mismatch shows what was found instead.
            EXPECT_TRUE(hasClass(widget, c->kind)) << widget->metaObject()->className();
            // The later checks static_cast according to kind, so they are skipped when the class
            // is wrong.
            if (!hasClass(widget, c->kind))
                continue;
            EXPECT_TRUE(page->isAncestorOf(widget));
            // An empty expected group becomes an empty QString, which compares equal to the null
            // QString returned when there is no group.
            EXPECT_EQ(nearestGroup(widget, page), QString::fromLatin1(c->group));
            EXPECT_EQ(shownText(widget, c->kind), text(c->text));
            // No declared control may start disabled.
            EXPECT_TRUE(widget->isEnabled());
            // isHidden reads the widget's own hidden state, so a control need not be on the
            // visible tab to pass.
            EXPECT_EQ(widget->isHidden(), bool(c->flags & Hidden));
            EXPECT_EQ(isChecked(widget), bool(c->flags & Checked));
            if (auto *e = qobject_cast<QLineEdit *>(widget)) {
                // A zero maxLength in the table means the default limit of QLineEdit is expected.
                EXPECT_EQ(e->maxLength(), c->maxLength ? c->maxLength : QLineEdit().maxLength());
                EXPECT_EQ(e->isReadOnly(), bool(c->flags & ReadOnly));
            }
            // Memos are expected to show the vertical scroll bar always, even when empty.
            if (auto *m = qobject_cast<QPlainTextEdit *>(widget))
                EXPECT_EQ(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            // Tag lists start with no rows until a query fills them.
            if (auto *v = qobject_cast<QTreeView *>(widget))
                EXPECT_EQ(v->model()->rowCount(), 0);
        }
    }

    // This must stay declared before w: members are initialised in declaration order, and w binds
    // to forms.main.
    testing_support::Forms forms;
    // This is a reference into forms. It must not outlive the fixture.
    TfrmZerboltdemomain &w = *forms.main;
};

TEST_F(TagPages, Gen2PageControlsAfterStart)
{
    // The entries of kGen2Page must all lie under the Gen2 tab page.
    checkPage(w.TabSheet_EPCC1G2, std::begin(kGen2Page), std::end(kGen2Page));
}

// The entries of k6BPage must all lie under the 6B tab page.
TEST_F(TagPages, Iso6BPageControlsAfterStart) { checkPage(w.TabSheet_6B, std::begin(k6BPage), std::end(k6BPage)); }

// Checks each selection list's item count and its end items as start-up leaves them.
TEST_F(TagPages, SelectionListsAfterStart)
{
    for (const ListContents &l : kLists) {
        SCOPED_TRACE(l.name);
        auto *c = w.ctl<QComboBox>(l.name);
        // ASSERT ends the test on a wrong count, so the itemText lookups below never use an index
        // that is missing.
        ASSERT_EQ(c->count(), l.count);
        if (l.count == 0)
            continue;
        EXPECT_EQ(c->itemText(0), text(l.first));
        // The last index is count - 1. For the 27 interval items that is index 26, expected to
        // read "300ms".
        EXPECT_EQ(c->itemText(l.count - 1), text(l.last));
    }
}

// Checking one button of a choice puts the others of that choice off and
// leaves every other radio button of the window as it was.
TEST_F(TagPages, RadioButtonsFormTheirChoices)
{
    // Every radio button of the main window is collected once. The pointers stay valid, since
    // clicks create and destroy no widgets.
    const QList<QRadioButton *> all = w.findChildren<QRadioButton *>();
    for (const auto &choice : kChoices) {
        // Picks run in list order and each sees the state left by the one before. Re-clicking an
        // already checked button, such as C_EPC first time round, must keep it checked.
        for (const char *pick : choice) {
            SCOPED_TRACE(pick);
            // The snapshot is retaken before every click, so each click is judged only against the
            // state just before it.
            std::map<QRadioButton *, bool> before;
            for (QRadioButton *r : all)
                before[r] = r->isChecked();
            w.ctl<QRadioButton>(pick)->click();
            for (QRadioButton *r : all) {
                // Membership is decided by object name. This matches the names that ctl looks up.
                const auto member = std::find_if(choice.begin(), choice.end(),
                                                 [r](const char *n) { return r->objectName() == QLatin1String(n); });
                if (member == choice.end())
                    EXPECT_EQ(r->isChecked(), before[r]) << r->objectName().toStdString();
                else
                    EXPECT_EQ(r->isChecked(), r->objectName() == QLatin1String(pick)) << r->objectName().toStdString();
            }
        }
    }
}

// "Read" and "Write" are one group of speed buttons: down on one puts the
// other up, and the one that is down can be put up alone.
// A selected row of either tag list is drawn highlighted, its ID still
// readable, whether or not the list has the focus.
TEST_F(TagPages, ASelectedTagRowIsHighlightedAndReadable)
{
    // Each case names a tag list, another control on the same page, and the IDs of the two rows
    // added to the list.
    struct Case {
        QWidget *page;
        const char *list, *elsewhere;
        QString first, second; // the IDs of the two rows
    } cases[] = {
        {w.TabSheet_EPCC1G2, "ListView_EPC", "SpeedButton_Query", QStringLiteral("E2001122334455667788AB01"),
         QStringLiteral("E2001122334455667788AB02")},
        {w.TabSheet_6B, "ListView_ID_6B", "SpeedButton_Query_6B", QStringLiteral("E0040100000000AA"),
         QStringLiteral("E0040100000000BB")},
    };
    // The window is shown so that its lists can be painted.
    w.show();
    for (const Case &k : cases) {
        auto *list = w.ctl<QTreeView>(k.list);
        testing_support::addTagRow(list, k.first, 3);
        testing_support::addTagRow(list, k.second);
        // The list's page is made current before the paint checks.
        w.setActivePage(k.page);
        // Each list is checked once with the focus and once without, because the selection colour
        // can depend on focus.
        for (const bool focused : {true, false}) {
            SCOPED_TRACE(::testing::Message() << k.list << (focused ? " focused" : " unfocused"));
            // The returned pixel counts (area, highlighted, text, otherHighlighted) are what the
            // assertions below read. The file name differs per list and per focus state.
            const auto paint = testing_support::paintOfSelectedRow(list, 1, 0, 1, focused, w.ctl<QWidget>(k.elsewhere),
                                                                   QString::fromLatin1(k.list)
                                                                       + (focused ? QStringLiteral("-focused.png")
                                                                                  : QStringLiteral("-unfocused.png")));
            // More than half of the selected row must be highlighted. For an area of 2000 that
            // means over 1000.
            EXPECT_GT(paint.highlighted, paint.area / 2) << "of " << paint.area;
            // At least 21 text pixels must be counted, so the ID is not lost in the highlight.
            EXPECT_GT(paint.text, 20);
            // Below a tenth of the area is allowed: for an area of 2000, fewer than 200.
            EXPECT_LT(paint.otherHighlighted, paint.area / 10); // the row not picked is not highlighted
        }
    }
}

// Walks a fixed series of clicks on the 6B Read and Write speed buttons and checks both states
// after each one.
TEST_F(TagPages, Iso6BReadAndWriteExcludeEachOther)
{
    auto *read = w.ctl<QPushButton>("SpeedButton_Read_6B");
    auto *write = w.ctl<QPushButton>("SpeedButton_Write_6B");
    // The query toggle is watched to make sure the pair never pulls it down.
    auto *query = w.ctl<QPushButton>("SpeedButton_Query_6B");
    struct Step {
        QPushButton *clicked;
        bool readDown, writeDown;
    };
    // Read goes down. Write then goes down and releases Read. Read goes down again. A second click
    // on Read puts it up, leaving neither down. Write then goes down, and a second click on Write
    // leaves neither down.
    const Step steps[] = {{read, true, false},  {write, false, true}, {read, true, false},
                          {read, false, false}, {write, false, true}, {write, false, false}};
    for (const Step &s : steps) {
        s.clicked->click();
        EXPECT_EQ(read->isChecked(), s.readDown) << s.clicked->objectName().toStdString();
        EXPECT_EQ(write->isChecked(), s.writeDown) << s.clicked->objectName().toStdString();
        // The query toggle must stay up throughout, so it takes no part in the pair.
        EXPECT_FALSE(query->isChecked());
    }
    // setChecked is used here instead of click, to test the path that code takes rather than the
    // user's.
    write->setChecked(true);
    read->setChecked(true); // code that puts one down releases the other too
    EXPECT_FALSE(write->isChecked());
}

} // namespace
