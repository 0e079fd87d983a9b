// "Read Protection", "EAS Alarm" and "Lock Block for User (Permanently Lock)".
#include "Gen2Groups.h"
#include "Gen2Layout.h"

using namespace tagpages;

namespace gen2page {
namespace {
const char kAccessPassword[] = "Access Password\n(8 Hex):";
} // namespace

QWidget *readProtectGroup(QWidget *page)
{
    auto *g = addressedGroup(page, "GroupBox20", QStringLiteral("Read Protection"), "ComboBox_EPC4",
                             {"Label32", kAccessPassword, "Edit_AccessCode4"});
    QWidget *box = g->parentWidget();
    addWide(g, forms::button(box, "Button_SetReadProtect_G2", QStringLiteral("Set Single Tag Read Protection")));
    addWide(g, forms::button(box, "Button_SetMultiReadProtect_G2",
                             QStringLiteral("Set Single Tag Read Protection without EPC")));
    addWide(g, forms::button(box, "Button_RemoveReadProtect_G2",
                             QStringLiteral("Reset Single Tag Read Protection without EPC")));
    addWide(g, forms::button(box, "Button_CheckReadProtected_G2",
                             QStringLiteral("Detect Single Tag Read Protection without EPC Password")));
    return box;
}

QWidget *easGroup(QWidget *page)
{
    auto *g = addressedGroup(page, "GroupBox21", QStringLiteral("EAS Alarm"), "ComboBox_EPC5",
                             {"Label35", kAccessPassword, "Edit_AccessCode5"});
    QWidget *box = g->parentWidget();

    // Set or clear: one choice.
    auto *alarm = forms::group(box, "GroupBox24", QString());
    auto *a = line(alarm);
    a->addWidget(forms::radio(alarm, "Alarm_G2", QStringLiteral("Alarm")));
    a->addWidget(forms::radio(alarm, "NoAlarm_G2", QStringLiteral("No Alarm")));
    a->addStretch();
    addRow(g, alarm, forms::button(box, "Button_SetEASAlarm_G2", QStringLiteral("Alarm Setting")));

    auto *mark = forms::label(box, "Label_Alarm", QStringLiteral("?"));
    QFont big = mark->font();
    big.setPointSize(20);
    big.setBold(true);
    mark->setFont(big);
    QPalette red = mark->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    mark->setPalette(red);
    mark->setAlignment(Qt::AlignCenter);
    // The mark comes and goes with every poll; its place stays.
    QSizePolicy keep = mark->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    mark->setSizePolicy(keep);
    addRow(g, mark, forms::toggleButton(box, "SpeedButton_CheckAlarm_G2", QStringLiteral("Check Alarm")));
    return box;
}

QWidget *lockBlockGroup(QWidget *page)
{
    auto *g = addressedGroup(page, "GroupBox22", QStringLiteral("Lock Block for User (Permanently Lock)"),
                             "ComboBox_EPC6", {"Label37", kAccessPassword, "Edit_AccessCode6"});
    QWidget *box = g->parentWidget();
    // Items come from InitReaderList.
    addRow(g, forms::label(box, "Label36", QStringLiteral("Address of Tag Data\n(Word):")),
           narrow(forms::comboEdit(box, "ComboBox_BlockNum", {}), 9));
    addToLastRow(g, forms::button(box, "Button_LockUserBlock_G2", QStringLiteral("Lock")));
    return box;
}

} // namespace gen2page
