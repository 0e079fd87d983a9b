// "Read Protection", "EAS Alarm" and "Lock Block for User (Permanently Lock)".
#include "Gen2Groups.h"
#include "Gen2Layout.h"

using namespace tagpages;

namespace gen2page {
namespace {
// One caption for the three password rows of this file.
const char kAccessPassword[] = "Access Password\n(8 Hex):";
} // namespace

// addressedGroup builds the box, drop-down and password row and stores them in c; the four buttons
// follow, each on its own full-width row.
QWidget *readProtectGroup(QWidget *page, Gen2Controls &c)
{
    auto *g = addressedGroup(page, "GroupBox20", QStringLiteral("Read Protection"), "ComboBox_EPC4",
                             {"Label32", kAccessPassword, "Edit_AccessCode4"},
                             {c.GroupBox20, c.ComboBox_EPC4, c.Label32, c.Edit_AccessCode4});
    // Read back from c because addressedGroup stored the box there instead of returning it.
    QWidget *box = c.GroupBox20;
    addWide(g,
            c.Button_SetReadProtect_G2 =
                forms::button(box, "Button_SetReadProtect_G2", QStringLiteral("Set Single Tag Read Protection")));
    addWide(g,
            c.Button_SetMultiReadProtect_G2 =
                forms::button(box, "Button_SetMultiReadProtect_G2",
                              QStringLiteral("Set Single Tag Read Protection without EPC")));
    addWide(g,
            c.Button_RemoveReadProtect_G2 =
                forms::button(box, "Button_RemoveReadProtect_G2",
                              QStringLiteral("Reset Single Tag Read Protection without EPC")));
    addWide(g,
            c.Button_CheckReadProtected_G2 =
                forms::button(box, "Button_CheckReadProtected_G2",
                              QStringLiteral("Detect Single Tag Read Protection without EPC Password")));
    return box;
}

QWidget *easGroup(QWidget *page, Gen2Controls &c)
{
    auto *g = addressedGroup(page, "GroupBox21", QStringLiteral("EAS Alarm"), "ComboBox_EPC5",
                             {"Label35", kAccessPassword, "Edit_AccessCode5"},
                             {c.GroupBox21, c.ComboBox_EPC5, c.Label35, c.Edit_AccessCode5});
    QWidget *box = c.GroupBox21;

    // Set or clear: one choice.
    auto *alarm = c.GroupBox24 = forms::group(box, "GroupBox24", QString());
    // The pair sits on one line, with a stretch that keeps the radios to the left of the set
    // button's row.
    auto *a = line(alarm);
    a->addWidget(c.Alarm_G2 = forms::radio(alarm, "Alarm_G2", QStringLiteral("Alarm")));
    a->addWidget(c.NoAlarm_G2 = forms::radio(alarm, "NoAlarm_G2", QStringLiteral("No Alarm")));
    a->addStretch();
    // The radio pair and the button that applies it share one row, so the choice is read right
    // where it is sent.
    addRow(g, alarm,
           c.Button_SetEASAlarm_G2 = forms::button(box, "Button_SetEASAlarm_G2", QStringLiteral("Alarm Setting")));

    // Gen2Protect's poll shows and hides this mark; bold 20-point red text makes a detected alarm
    // stand out.
    auto *mark = c.Label_Alarm = forms::label(box, "Label_Alarm", QStringLiteral("?"));
    QFont big = mark->font();
    big.setPointSize(20);
    big.setBold(true);
    mark->setFont(big);
    // Only WindowText is changed, so the background keeps the style's colour.
    QPalette red = mark->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    mark->setPalette(red);
    mark->setAlignment(Qt::AlignCenter);
    // The mark comes and goes with every poll; its place stays.
    QSizePolicy keep = mark->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    mark->setSizePolicy(keep);
    addRow(g, mark,
           c.SpeedButton_CheckAlarm_G2 =
               forms::toggleButton(box, "SpeedButton_CheckAlarm_G2", QStringLiteral("Check Alarm")));
    return box;
}

// Built like the other addressed groups, with the block number row added.
QWidget *lockBlockGroup(QWidget *page, Gen2Controls &c)
{
    auto *g = addressedGroup(page, "GroupBox22", QStringLiteral("Lock Block for User (Permanently Lock)"),
                             "ComboBox_EPC6", {"Label37", kAccessPassword, "Edit_AccessCode6"},
                             {c.GroupBox22, c.ComboBox_EPC6, c.Label37, c.Edit_AccessCode6});
    QWidget *box = c.GroupBox22;
    // Items come from InitReaderList.
    addRow(g, c.Label36 = forms::label(box, "Label36", QStringLiteral("Address of Tag Data\n(Word):")),
           c.ComboBox_BlockNum = narrow(forms::comboEdit(box, "ComboBox_BlockNum", {}), 9));
    // The Lock button joins the block number's row instead of taking a row of its own.
    addToLastRow(g, c.Button_LockUserBlock_G2 = forms::button(box, "Button_LockUserBlock_G2", QStringLiteral("Lock")));
    return box;
}

} // namespace gen2page
