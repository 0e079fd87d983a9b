// The "TCPIP Config" page, its handler groups and the network dialogs.
#include "AdvancedDlgs.h"
#include "ChangeDlg.h"
#include "ChangeIpAndLed.h"
#include "ConfigRead.h"
#include "DeviceProtocol.h"
#include "Discovery.h"
#include "Setdlg.h"
#include "app/Pages.h"
#include "fZerboltdemomain.h"
#include "locatedlg.h"
#include "platform/Forms.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

void buildTcpipConfigPage(QWidget *page)
{
    auto *devices = forms::group(page, "GroupBox33", QString());
    auto *list = forms::listView(devices, "ListView1",
                                 {QStringLiteral("NO."), QStringLiteral("MAC"), QStringLiteral("IP"),
                                  QStringLiteral("User/Device ")});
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
    new QTreeWidgetItem(list); // the declared empty row, without MAC

    auto *buttons = new QVBoxLayout;
    const std::pair<const char *, const char *> kButtons[] = {{"Button11", "Search"},
                                                              {"Button12", "Specific  Search"},
                                                              {"Button13", "Configuration"},
                                                              {"Button17", "Change  IP"},
                                                              {"Button24", "LED Flashing"}};
    for (const auto &[name, caption] : kButtons) {
        auto *b = forms::button(devices, name, QString::fromLatin1(caption));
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
        {"Label57", "Search: Search local LAN devices by broadcasting. This operation can not find devices in "
                    "different subnet"},
        {"Label58", "Specific Search: Search for devices by designated IP address. It is commonly used for "
                    "finding the devices in different subnet"},
        {"Label59", "Configuration: Configure designated device's parameters."},
        {"Label60", "Change IP: Change designated device's IP address"},
        {"Label61", "LED Flashing: Let the device's LED flash quickly. It is used to fast distinguish a device "
                    "on the field"},
    };
    for (const auto &[name, text] : kNotes) {
        QLabel *l = forms::label(note, name, QString::fromLatin1(text));
        l->setWordWrap(true);
        notes->addWidget(l);
    }

    auto *v = new QVBoxLayout(page);
    v->addWidget(devices, 1);
    v->addWidget(note);
}

void attachNetGroups(TfrmZerboltdemomain &w)
{
    auto *net = new DeviceProtocol(w);
    new Discovery(w, *net);
    new ConfigRead(w, *net);
    new ChangeIpAndLed(w, *net);
}

namespace {

// The form variables follow their dialogs' lifetime.
template <class T> void create(T *&global, TfrmZerboltdemomain &w)
{
    global = new T(w);
    QObject::connect(global, &QObject::destroyed, [&global, p = global] {
        if (global == p)
            global = nullptr;
    });
}

} // namespace

void createNetDialogs(TfrmZerboltdemomain &w)
{
    create(locateForm, w);
    create(ChangeIPdlg, w);
    create(fSetdlg, w);
    create(fPhSetDlg, w);
    create(fNhSetDlg, w);
}
