// The TCPIP Config page and the five network dialogs as declared.
#include "AdvancedDlgs.h"
#include "ChangeDlg.h"
#include "DeviceProtocol.h"
#include "FakeNorvex.h"
#include "Setdlg.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "locatedlg.h"
#include "platform/Vcl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Collects the combo's item texts in index order, so a whole list can be compared with one
// QStringList in a single assertion; an empty box gives an empty list.
QStringList items(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Each test gets a fresh set of forms, because gtest builds a new fixture object for every test.
class NetForms : public ::testing::Test {
protected:
    // SetUp runs after the members below are constructed, so fake::reset() is called once the
    // forms already exist.
    void SetUp() override { fake::reset(); }
    testing_support::Forms forms;
    // Members are initialised in declaration order, so this reference must stay below forms;
    // declared above it, forms.main would be read before forms is built.
    TfrmZerboltdemomain &w = *forms.main;
};

TEST_F(NetForms, PageDeclaresListButtonsAndNotes)
{
    auto *list = w.ctl<QTreeWidget>("ListView1");
    EXPECT_EQ(list->parentWidget(), w.ctl<QGroupBox>("GroupBox33"));
    // This is an ASSERT rather than an EXPECT because the loop below reads columns 0 to 3 and
    // would index past a shorter header.
    ASSERT_EQ(list->columnCount(), 4);
    // Captions must match exactly, including the trailing space in "User/Device ". Widths are
    // compared to the exact value.
    const std::pair<const char *, int> columns[] = {{"NO.", 60}, {"MAC", 180}, {"IP", 180}, {"User/Device ", 180}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->headerItem()->text(i), QString::fromLatin1(columns[i].first));
        EXPECT_EQ(list->columnWidth(i), columns[i].second) << i;
    }
    // One empty row at start, which no operation takes for a device.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QString());
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString());

    // The double spaces inside "Specific  Search" and "Change  IP" are part of the expected
    // captions.
    const std::pair<const char *, const char *> buttons[] = {{"Button11", "Search"},
                                                             {"Button12", "Specific  Search"},
                                                             {"Button13", "Configuration"},
                                                             {"Button17", "Change  IP"},
                                                             {"Button24", "LED Flashing"}};
    for (const auto &[name, caption] : buttons)
        EXPECT_EQ(w.ctl<QPushButton>(name)->text(), QString::fromLatin1(caption)) << name;
    EXPECT_EQ(w.ctl<QGroupBox>("GroupBox34")->title(), QStringLiteral("Note"));
    for (const char *name : {"Label57", "Label58", "Label59", "Label60", "Label61"})
        EXPECT_EQ(w.ctl<QLabel>(name)->parentWidget(), w.ctl<QGroupBox>("GroupBox34")) << name;
    EXPECT_EQ(w.ctl<QLabel>("Label60")->text(), QStringLiteral("Change IP: Change designated device's IP address"));
    // The main window's endpoints.
    EXPECT_NE(w.findChild<QObject *>("IdUDPServer1", Qt::FindDirectChildrenOnly), nullptr);
    EXPECT_NE(w.findChild<QObject *>("IdUDPServer2", Qt::FindDirectChildrenOnly), nullptr);
}

TEST_F(NetForms, DialogsAreBuiltOnFirstUseHiddenAndOwnedByTheWindow)
{
    // Before anything reads the dialog names, the window must have no child dialog with any of
    // these object names.
    const char *names[] = {"locateForm", "ChangeIPdlg", "fSetdlg", "fPhSetDlg", "fNhSetDlg"};
    for (const char *name : names)
        EXPECT_EQ(w.findChild<QDialog *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(fSetdlg.built(), nullptr);

    // Reading each name as a pointer is what makes the dialog appear under the window. The second
    // array reads them again, so equal pointers show that a second read returns the same object.
    QWidget *dialogs[] = {locateForm, ChangeIPdlg, fSetdlg, fPhSetDlg, fNhSetDlg};
    QWidget *again[] = {locateForm, ChangeIPdlg, fSetdlg, fPhSetDlg, fNhSetDlg};
    const char *captions[] = {"Specific  Search", "Change IP", "Property Setting", "Serial Advanced Setting",
                              "Network Advanced Setting"};
    // Five is the length of each of the four parallel arrays.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(dialogs[i], nullptr);
        EXPECT_EQ(again[i], dialogs[i]); // built once
        EXPECT_EQ(dialogs[i]->objectName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(dialogs[i]->parent(), &w);
        EXPECT_EQ(dialogs[i]->windowTitle(), QString::fromLatin1(captions[i]));
        EXPECT_FALSE(dialogs[i]->isVisible());
    }
    // Closing hides and keeps what was typed.
    locateForm->show();
    locateForm->MaskEdit1->setText(QStringLiteral("10.0.0.9"));
    locateForm->close();
    EXPECT_FALSE(locateForm->isVisible());
    EXPECT_EQ(locateForm->MaskEdit1->displayText(), QStringLiteral("10 .0  .0  .9  "));

    // A later window builds its own; the first keeps its dialog until it goes,
    // and a gone window's dialog is not built again.
    TlocateForm *first = locateForm;
    // Building a second set of forms makes the locateForm name resolve to the new window's own
    // dialog, parented to second->main.
    auto *second = new testing_support::Forms;
    TlocateForm *secondsOwn = locateForm;
    EXPECT_NE(secondsOwn, first);
    EXPECT_EQ(secondsOwn->parent(), second->main);
    EXPECT_EQ(first->MaskEdit1->displayText(), QStringLiteral("10 .0  .0  .9  "));
    delete second;
    // After the second window is deleted, the name reads null instead of building a dialog for the
    // first window again. The cast forces the pointer conversion for the comparison.
    EXPECT_EQ(static_cast<TlocateForm *>(locateForm), nullptr);
    // The first dialog is still a child of w, so it survives the other window's deletion.
    EXPECT_EQ(w.findChild<QDialog *>(QStringLiteral("locateForm")), first);
}

// Handlers reach their controls through these structs only, so a member the
// builder left null or pointed at another control fails here, not in a click.
TEST_F(NetForms, ControlsStructsHoldTheirNamedControls)
{
    // Pairs a control pointer from a controls struct with the objectName it must carry.
    struct Member {
        QObject *control;
        const char *name;
    };
    struct Form {
        const char *what;
        const QWidget *window;
        // Each struct is assumed to hold only pointers. For example, NetControls with seven
        // members must be 7 * sizeof(QObject *) bytes. A field added to a struct but not to this
        // list breaks the size check.
        size_t structSize; // every member of the struct is listed
        std::vector<Member> members;
    };
    const NetControls &p = w.pages.net;
    // Both IP dialogs use IpInputControls, so one lambda builds the member list for either.
    const auto ip = [](const IpInputControls &d) {
        return std::vector<Member>{{d.GroupBox1, "GroupBox1"},
                                   {d.Label1, "Label1"},
                                   {d.MaskEdit1, "MaskEdit1"},
                                   {d.Button1, "Button1"},
                                   {d.Button2, "Button2"}};
    };
    const SetdlgControls &s = *fSetdlg;
    const NhSetControls &nh = *fNhSetDlg;
    const PhSetControls &ph = *fPhSetDlg;
    const Form forms[] = {
        {"page",
         &w,
         sizeof(NetControls),
         {{p.GroupBox33, "GroupBox33"},
          {p.ListView1, "ListView1"},
          {p.Button11, "Button11"},
          {p.Button12, "Button12"},
          {p.Button13, "Button13"},
          {p.Button17, "Button17"},
          {p.Button24, "Button24"}}},
        {"locateForm", locateForm, sizeof(IpInputControls), ip(*locateForm)},
        {"ChangeIPdlg", ChangeIPdlg, sizeof(IpInputControls), ip(*ChangeIPdlg)},
        {"fSetdlg",
         fSetdlg,
         sizeof(SetdlgControls),
         {{s.PageControl1, "PageControl1"},
          {s.Edit1, "Edit1"},
          {s.Edit2, "Edit2"},
          {s.Edit3, "Edit3"},
          {s.Edit4, "Edit4"},
          {s.Edit5, "Edit5"},
          {s.ComboBox1, "ComboBox1"},
          {s.ComboBox2, "ComboBox2"},
          {s.Edit6, "Edit6"},
          {s.Edit7, "Edit7"},
          {s.Edit8, "Edit8"},
          {s.Edit9, "Edit9"},
          {s.Button1, "Button1"},
          {s.ComboBox3, "ComboBox3"},
          {s.ComboBox4, "ComboBox4"},
          {s.ComboBox5, "ComboBox5"},
          {s.ComboBox6, "ComboBox6"},
          {s.ComboBox7, "ComboBox7"},
          {s.Button4, "Button4"},
          {s.Button2, "Button2"},
          {s.Button3, "Button3"}}},
        {"fNhSetDlg",
         fNhSetDlg,
         sizeof(NhSetControls),
         {{nh.Button1, "Button1"}, {nh.Button2, "Button2"}, {nh.ComboBox1, "ComboBox1"}, {nh.ComboBox2, "ComboBox2"}}},
        {"fPhSetDlg",
         fPhSetDlg,
         sizeof(PhSetControls),
         {{ph.Button1, "Button1"},
          {ph.Button2, "Button2"},
          {ph.Edit1, "Edit1"},
          {ph.Edit2, "Edit2"},
          {ph.ComboBox1, "ComboBox1"}}},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.what);
        // Counts the listed members against the struct's size, so none of a struct's members can
        // be left out of the check.
        EXPECT_EQ(f.members.size() * sizeof(QObject *), f.structSize);
        for (const auto &[control, name] : f.members) {
            // ASSERT ends the whole test on the first null member, because the next two lines
            // dereference it.
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->objectName(), QLatin1String(name));
            // window() gives the top-level widget. A member pointed at a control in another dialog
            // would report that dialog instead of f.window.
            EXPECT_EQ(static_cast<QWidget *>(control)->window(), f.window) << name;
        }
    }
}

TEST_F(NetForms, IpEditsStartBlankWithFixedDots)
{
    // Both dialogs are cast to their shared base type so they fit in one initializer list.
    for (TIpInputForm *d : {static_cast<TIpInputForm *>(locateForm), static_cast<TIpInputForm *>(ChangeIPdlg)}) {
        // Blank state: four three-blank fields joined by fixed dots, 15 characters in all, which
        // matches maxLength.
        EXPECT_EQ(d->MaskEdit1->displayText(), QStringLiteral("   .   .   .   "));
        EXPECT_EQ(d->MaskEdit1->maxLength(), 15);
        EXPECT_EQ(d->Label1->text(), QStringLiteral("Please input device IP\uFF1A"));
        EXPECT_EQ(d->Button1->text(), QStringLiteral("OK"));
        // "Cancle" is the caption as declared, and it is matched letter for letter.
        EXPECT_EQ(d->Button2->text(), QStringLiteral("Cancle"));
    }
}

TEST_F(NetForms, PropertySettingLists)
{
    TfSetdlg &d = *fSetdlg;
    EXPECT_EQ(d.PageControl1->tabText(0), QStringLiteral("Network Setting"));
    EXPECT_EQ(d.PageControl1->tabText(1), QStringLiteral("Serial Setting"));
    // Items are compared in index order. In ComboBox3, for example, 150, 300, 600 and 28800 come
    // after 115200, so each rate's index position is part of what is checked.
    const std::pair<QComboBox *, QStringList> lists[] = {
        {d.ComboBox1, QStringList{"UDP", "TCP"}},
        {d.ComboBox2, QStringList{"Server", "Client"}},
        {d.ComboBox3,
         QStringList{"1200bps", "2400bps", "4800bps", "9600bps", "19200bps", "38400bps", "57600bps", "115200bps",
                     "150bps", "300bps", "600bps", "28800bps"}},
        {d.ComboBox4, QStringList{"None", "Even", "Odd", "Mark", "Space"}},
        {d.ComboBox5, QStringList{"7bits", "8bits"}},
        {d.ComboBox6, QStringList{"Disabled", "Enabled"}},
        {d.ComboBox7, QStringList{"Disabled", "Enabled"}},
        {fNhSetDlg->ComboBox1, QStringList{"Immediaately", "Connect-with-data"}},
        {fPhSetDlg->ComboBox1, QStringList{"Disabled", "Enabled"}},
    };
    for (const auto &[box, expected] : lists)
        EXPECT_EQ(items(box), expected) << box->objectName().toStdString();
    // Only the count and the last text are checked: 100 items, with index 99 reading "99".
    ASSERT_EQ(fNhSetDlg->ComboBox2->count(), 100);
    EXPECT_EQ(fNhSetDlg->ComboBox2->itemText(99), QStringLiteral("99"));
    // Declared read-only edits.
    EXPECT_TRUE(d.Edit3->isReadOnly());
    for (QLineEdit *e : {d.Edit6, d.Edit8, d.Edit9})
        EXPECT_TRUE(e->isReadOnly());
    EXPECT_FALSE(d.Edit7->isReadOnly());
    EXPECT_EQ(d.Button1->text(), QStringLiteral("Advanced option..."));
    EXPECT_EQ(d.Button4->text(), QStringLiteral("Advanced option..."));
    EXPECT_EQ(d.Button3->text(), QStringLiteral("Cancel"));
    // Captions carry the full-width colon, spelling as shown.
    QStringList captions;
    // findChildren searches recursively, so labels on both tabs of PageControl1 are collected.
    for (QLabel *l : d.findChildren<QLabel *>())
        captions << l->text();
    // Each caption ends in the full-width colon U+FF1A, written as UTF-8 in the literal and
    // decoded with fromUtf8 to match.
    for (const char *c : {"Getway  IP\uFF1A", "RTS \uFF1A", "MAC \uFF1A", "User Name\uFF1A"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
}

} // namespace

namespace {

TEST_F(NetForms, AdvancedDialogsStoreOnOkAndGiveThePropertySettingBack)
{
    NetDeviceConfig &c = fSetdlg->net.DeviceConfig; // the protocol object the dialogs share
    fSetdlg->show();
    // Opening the network advanced dialog disables the property dialog until that dialog closes.
    fSetdlg->Button1Click();
    EXPECT_FALSE(fSetdlg->isEnabled());
    fNhSetDlg->ComboBox1->setCurrentIndex(1);
    fNhSetDlg->ComboBox2->setCurrentIndex(42);
    fNhSetDlg->Button1->click();
    // The connection mode is stored as the chosen index ("1"), not as the item text
    // "Connect-with-data". The timeout index 42 is stored as "42".
    EXPECT_EQ(c.ConnMode, QStringLiteral("1"));
    EXPECT_EQ(c.ConnTimeout, QStringLiteral("42"));
    EXPECT_TRUE(fSetdlg->isEnabled());
    EXPECT_FALSE(fNhSetDlg->isVisible());

    fSetdlg->Button4Click();
    fPhSetDlg->Edit1->setText(QStringLiteral("1024"));
    // No check on the text: whatever is typed into Edit2 is stored as MaxCharDelay.
    fPhSetDlg->Edit2->setText(QStringLiteral("any text"));
    fPhSetDlg->Button1->click();
    EXPECT_EQ(c.MaxPacketLen, QStringLiteral("1024"));
    EXPECT_EQ(c.MaxCharDelay, QStringLiteral("any text"));
    // The on-the-fly combo was never touched, so OnTheFly keeps its empty value.
    EXPECT_EQ(c.OnTheFly, QString()); // nothing chosen: what the module said stays
    EXPECT_TRUE(fSetdlg->isEnabled());

    // Without a close box, Escape is the way out that stores nothing.
    fSetdlg->Button1Click();
    fNhSetDlg->ComboBox2->setCurrentIndex(7);
    // sendEvent delivers the key synchronously, so the checks below see its effect straight away.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(fNhSetDlg, &escape);
    EXPECT_FALSE(fNhSetDlg->isVisible());
    EXPECT_TRUE(fSetdlg->isEnabled());
    // The index 7 chosen before Escape is not stored; the earlier 42 remains.
    EXPECT_EQ(c.ConnTimeout, QStringLiteral("42"));
}

// A selected row of the device list is drawn highlighted, its MAC and IP
// still readable, whether or not the list has the focus.
TEST_F(NetForms, ASelectedDeviceRowIsHighlightedAndReadable)
{
    auto *list = w.ctl<QTreeWidget>("ListView1");
    // clear() removes the blank starting row. Each new item is then appended to the list as a
    // top-level row.
    list->clear();
    for (const char *ip : {"192.168.1.7", "192.168.1.8"})
        new QTreeWidgetItem(list,
                            {QStringLiteral("1"), QStringLiteral("02-00-00-00-00-01"), QString::fromLatin1(ip),
                             QStringLiteral("NetModule/Device")});
    // The network page must be active and the window shown so that the list is actually painted.
    w.setActivePage(w.TabSheet2);
    w.show();
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "unfocused");
        // The MAC cell: mostly the highlight, with text in a colour far from it.
        const auto paint = testing_support::paintOfSelectedRow(list, 1, 0, 1, focused, w.ctl<QPushButton>("Button11"),
                                                               focused ? QStringLiteral("devices-focused.png")
                                                                       : QStringLiteral("devices-unfocused.png"));
        // The highlight has to cover more than half of the measured cell.
        EXPECT_GT(paint.highlighted, paint.area / 2) << "of " << paint.area;
        EXPECT_GT(paint.text, 20);
        // Highlight seen in the other row must stay under a tenth of the area.
        EXPECT_LT(paint.otherHighlighted, paint.area / 10); // the row not picked is not highlighted
    }
}

} // namespace
