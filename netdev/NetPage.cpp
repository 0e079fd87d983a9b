// The "TCPIP Config" page, its handler groups and the network dialogs.
#include "AdvancedDlgs.h"
#include "ChangeDlg.h"
#include "ChangeIpAndLed.h"
#include "ConfigRead.h"
#include "DeviceProtocol.h"
#include "Discovery.h"
#include "Setdlg.h"
#include "app/PageServices.h"
#include "app/Pages.h"
#include "locatedlg.h"
#include "platform/Forms.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <tuple>

NetControls buildTcpipConfigPage(QWidget *page)
{
    NetControls c;
    auto *devices = c.GroupBox33 = forms::group(page, "GroupBox33", QString());
    auto *list = c.ListView1 = forms::listView(devices, "ListView1",
                                               {QStringLiteral("NO."), QStringLiteral("MAC"), QStringLiteral("IP"),
                                                QStringLiteral("User/Device ")});
    // Widths for NO., MAC, IP and User/Device, in header order.
    const int widths[] = {60, 180, 180, 180};
    for (int i = 0; i < 4; ++i)
        list->setColumnWidth(i, widths[i]);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Grid lines between the cells, as the report view draws them. An item
    // rule drops the style's own highlight, so the selected row names its own,
    // with or without the focus.
    list->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8; "
                                       "border-bottom: 1px solid #d8d8d8; }"
                                       "QTreeView::item:selected { background: palette(highlight); "
                                       "color: palette(highlighted-text); }"));
    list->setMinimumSize(610, 300);
    // Selecting this row makes selectedDevice return nothing without a warning; Search clears it
    // with the rest of the list.
    new QTreeWidgetItem(list); // the declared empty row, without MAC

    auto *buttons = new QVBoxLayout;
    // Each tuple holds a reference into c, so the assignment in the loop fills the matching
    // NetControls field.
    const std::tuple<QPushButton *&, const char *, const char *> kButtons[] = {
        {c.Button11, "Button11", "Search"},
        {c.Button12, "Button12", "Specific  Search"},
        {c.Button13, "Button13", "Configuration"},
        {c.Button17, "Button17", "Change  IP"},
        {c.Button24, "Button24", "LED Flashing"}};
    for (const auto &[into, name, caption] : kButtons) {
        // Every button gets the same minimum width so the column of buttons lines up.
        auto *b = into = forms::button(devices, name, QString::fromLatin1(caption));
        b->setMinimumWidth(130);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *top = new QHBoxLayout(devices);
    top->addWidget(list, 1);
    top->addLayout(buttons);

    auto *note = forms::group(page, "GroupBox34", QStringLiteral("Note"));
    auto *notes = new QVBoxLayout(note);
    const std::pair<const char *, const char *> kNotes[] = {
        {"Label57",
         "Search: Search local LAN devices by broadcasting. This operation can not find devices in "
         "different subnet"},
        {"Label58",
         "Specific Search: Search for devices by designated IP address. It is commonly used for "
         "finding the devices in different subnet"},
        {"Label59", "Configuration: Configure designated device's parameters."},
        {"Label60", "Change IP: Change designated device's IP address"},
        {"Label61",
         "LED Flashing: Let the device's LED flash quickly. It is used to fast distinguish a device "
         "on the field"},
    };
    for (const auto &[name, text] : kNotes) {
        QLabel *l = forms::label(note, name, QString::fromLatin1(text));
        l->setWordWrap(true);
        notes->addWidget(l);
    }

    // Only the device group gets stretch; the note group keeps its natural height.
    auto *v = new QVBoxLayout(page);
    v->addWidget(devices, 1);
    v->addWidget(note);
    return c;
}

DeviceProtocol &attachNetGroups(PageServices &w, const NetControls &c)
{
    // DeviceProtocol and Discovery take the main window as their QObject parent, so these bare
    // news are owned by it. The returned reference must outlive the dialogs that createNetDialogs
    // binds.
    auto *net = new DeviceProtocol(w, c);
    // This must come after DeviceProtocol, since it replaces IdUDPServer2's onRead and reads the
    // buttons through net.
    new Discovery(w, c, *net);
    new ConfigRead(w, c, *net);
    new ChangeIpAndLed(w, c, *net);
    return *net;
}

namespace {

template <class T> void bindDialog(OnFirstUse<T> &global, PageServices &w, DeviceProtocol &net)
{
    // The lambda keeps net by reference; the dialog is only built on the variable's first get(),
    // with the bound window as its parent.
    global.bind(w.owner(), [&net](QWidget *owner) { return new T(owner, net); });
}

} // namespace

void createNetDialogs(PageServices &w, DeviceProtocol &net)
{
    // Rebinding forgets a dialog built for an earlier window, so the next use builds one for this
    // window.
    bindDialog(locateForm, w, net);
    bindDialog(ChangeIPdlg, w, net);
    bindDialog(fSetdlg, w, net);
    bindDialog(fPhSetDlg, w, net);
    bindDialog(fNhSetDlg, w, net);
}
