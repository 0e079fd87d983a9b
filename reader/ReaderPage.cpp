// Declared controls of the "Reader Parameters" page and of the hidden page
// "TabSheet3". Radio buttons that belong together share one parent widget, so
// Qt's exclusivity matches the designer's groups. Radio buttons that
// FormCreate checks are declared unchecked, so that checking them runs their
// click handlers at start.
#include "app/Pages.h"
#include "platform/Forms.h"

#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QStringList kRates = {"9600bps", "19200bps", "38400bps", "57600bps", "115200bps"};

// A caption label named after its field, e.g. Label_Edit6.
QLabel *caption(QWidget *parent, const char *field, const QString &text)
{
    auto *l = forms::label(parent, ("Label_" + QByteArray(field)).constData(), text);
    return l;
}

template <class W> W *row(QFormLayout *f, QWidget *parent, const char *field, const QString &text, W *w)
{
    f->addRow(caption(parent, field, text), w);
    return w;
}

QFormLayout *form(QWidget *parent)
{
    auto *f = new QFormLayout(parent);
    f->setLabelAlignment(Qt::AlignRight);
    f->setVerticalSpacing(4);
    return f;
}

// A borderless container for one set of exclusive radio buttons.
QWidget *radioSet(QWidget *parent, const char *name, Qt::Orientation o = Qt::Horizontal)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    QBoxLayout *l = o == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(box))
                                        : static_cast<QBoxLayout *>(new QVBoxLayout(box));
    l->setContentsMargins(0, 0, 0, 0);
    return box;
}

QRadioButton *addRadio(QWidget *set, const char *name, const QString &text)
{
    auto *r = forms::radio(set, name, text);
    set->layout()->addWidget(r);
    return r;
}

// Two buttons side by side under a group's fields.
std::pair<QPushButton *, QPushButton *> buttonPair(QBoxLayout *v, QWidget *g, const char *first,
                                                   const QString &firstText, const char *second,
                                                   const QString &secondText)
{
    auto *h = new QHBoxLayout;
    auto *a = forms::button(g, first, firstText);
    auto *b = forms::button(g, second, secondText);
    h->addWidget(a);
    h->addWidget(b);
    v->addLayout(h);
    return {a, b};
}

// A check box that only shows a value.
QCheckBox *indicator(QWidget *parent, const char *name, const QString &text)
{
    auto *c = forms::check(parent, name, text);
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

QWidget *comGroup(QWidget *page)
{
    auto *g = forms::group(page, "GroupBox_COM", QStringLiteral("COM Communication"));
    auto *v = new QVBoxLayout(g);
    auto *f = new QFormLayout;
    row(f, g, "ComboBox_AlreadyOpenCOM", QStringLiteral("Opened COM Port"),
        forms::dropDown(g, "ComboBox_AlreadyOpenCOM", {}));
    v->addLayout(f);
    buttonPair(v, g, "Button2", QStringLiteral("Open COM Port"), "Button4", QStringLiteral("Close COM Port"));
    return g;
}

QWidget *netGroup(QWidget *page)
{
    auto *g = forms::group(page, "gp_net", QStringLiteral("TCPIP Communication"));
    auto *v = new QVBoxLayout(g);
    auto *f = new QFormLayout;
    row(f, g, "Edit6", QStringLiteral("Port:"), forms::edit(g, "Edit6", QStringLiteral("6000")));
    row(f, g, "Edit7", QStringLiteral("IP:"), forms::edit(g, "Edit7", QStringLiteral("192.168.1.192")));
    v->addLayout(f);
    const auto [open, close] = buttonPair(v, g, "opnet", QStringLiteral("Open Net"), "closenet", QStringLiteral("Close Net"));
    open->setEnabled(false);
    close->setEnabled(false);
    return g;
}

QWidget *infoGroup(QWidget *page)
{
    auto *g = forms::group(page, "GroupBox_ReaderInfo", QStringLiteral("Reader Information"));
    auto *v = new QVBoxLayout(g);
    auto *f = form(nullptr);
    row(f, g, "Edit_Version", QStringLiteral("Version:"), forms::edit(g, "Edit_Version", {}, 0, true));
    row(f, g, "Edit_powerdBm", QStringLiteral("Power:"), forms::edit(g, "Edit_powerdBm", {}, 0, true));
    row(f, g, "Edit_scantime", QStringLiteral("Max InventoryScanTime:"), forms::edit(g, "Edit_scantime", {}, 0, true));
    row(f, g, "Edit_dminfre", QStringLiteral("Dminxfre:"), forms::edit(g, "Edit_dminfre", {}, 0, true));
    row(f, g, "Edit_dmaxfre", QStringLiteral("Dmaxfre:"), forms::edit(g, "Edit_dmaxfre", {}, 0, true));
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    h->addWidget(indicator(g, "ISO180006B", QStringLiteral("ISO18000-6B")));
    h->addWidget(indicator(g, "EPCC1G2", QStringLiteral("EPCC1-G2")));
    v->addLayout(h);
    v->addWidget(forms::button(g, "Button3", QStringLiteral("Get Reader Info")));
    return g;
}

QWidget *setParamGroup(QWidget *page)
{
    auto *g = forms::group(page, "GroupBox2", QStringLiteral("Set Reader Parameter"));
    auto *v = new QVBoxLayout(g);
    auto *f = form(nullptr);
    row(f, g, "ComboBox_PowerDbm", QStringLiteral("Power:"), forms::dropDown(g, "ComboBox_PowerDbm", {}));
    row(f, g, "ComboBox_dminfre", QStringLiteral("Dminxfre:"), forms::dropDown(g, "ComboBox_dminfre", {}));
    row(f, g, "ComboBox_dmaxfre", QStringLiteral("Dmaxfre:"), forms::dropDown(g, "ComboBox_dmaxfre", {}));
    row(f, g, "ComboBox_scantime", QStringLiteral("Max InventoryScanTime:"),
        forms::dropDown(g, "ComboBox_scantime", {}));
    v->addLayout(f);
    auto *bands = forms::group(g, "GroupBox28", QStringLiteral("Freq Band"));
    auto *bl = new QGridLayout(bands);
    const char *names[] = {"RadioButton_band1", "RadioButton_band2", "RadioButton_band3",
                           "RadioButton_band4", "RadioButton_band5"};
    const char *texts[] = {"User band", "Chinese band2", "US band", "Korean band", "EU band"};
    for (int i = 0; i < 5; ++i)
        bl->addWidget(forms::radio(bands, names[i], QString::fromLatin1(texts[i])), i / 2, i % 2);
    v->addWidget(bands);
    buttonPair(v, g, "Button5", QStringLiteral("Set Parameter"), "Button1", QStringLiteral("Default Parameter"));
    return g;
}

QWidget *workModeVisibleGroup(QWidget *page)
{
    auto *g = forms::group(page, "GroupBox35", QStringLiteral("Set Work Mode parameters"));
    auto *v = new QVBoxLayout(g);
    auto *buzzer = radioSet(g, "Panel_Buzzer");
    addRadio(buzzer, "RadioButton14", QStringLiteral("Activate buzzer"))->setEnabled(false);
    addRadio(buzzer, "RadioButton15", QStringLiteral("DisEnable buzzer"))->setEnabled(false);
    v->addWidget(buzzer);
    auto *f = new QFormLayout;
    row(f, g, "ComboBox6", QStringLiteral("Single Tag Filtering Time:"), forms::dropDown(g, "ComboBox6", {}));
    v->addLayout(f);
    v->addWidget(forms::button(g, "Button7", QStringLiteral("Set")));
    return g;
}

} // namespace

void buildReaderParametersPage(QWidget *page)
{
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(4, 4, 4, 4);
    h->addWidget(buildPanel1(page));

    auto *left = new QVBoxLayout;
    auto *mode = radioSet(page, "Panel_LinkKind");
    addRadio(mode, "RD_Port", QStringLiteral("Com"));
    addRadio(mode, "RD_Net", QStringLiteral("TCPIP"));
    left->addWidget(mode);
    left->addWidget(comGroup(page));
    left->addWidget(netGroup(page));
    left->addStretch(1);
    h->addLayout(left);

    auto *middle = new QVBoxLayout;
    middle->addWidget(infoGroup(page));
    middle->addWidget(workModeVisibleGroup(page));
    middle->addStretch(1);
    h->addLayout(middle);

    auto *right = new QVBoxLayout;
    right->addWidget(setParamGroup(page));
    right->addStretch(1);
    h->addLayout(right);
}

namespace {

QWidget *monitorGroup(QWidget *page)
{
    auto *g = new QWidget(page);
    g->setObjectName(QStringLiteral("Panel_ActiveMonitor"));
    auto *v = new QVBoxLayout(g);
    v->setContentsMargins(0, 0, 0, 0);
    auto *h = new QHBoxLayout;
    auto *start = forms::toggleButton(g, "SpeedButton2", QStringLiteral("Start"));
    start->setEnabled(false);
    auto *clear = forms::button(g, "Button9", QStringLiteral("Clear"));
    clear->setEnabled(false);
    h->addWidget(start);
    h->addWidget(clear);
    h->addStretch(1);
    v->addLayout(h);
    auto *memo = forms::memo(g, "Memo1", true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(memo, 1);
    return g;
}

QWidget *relayGroup(QWidget *page)
{
    auto *g = forms::group(page, "GroupBox32", QStringLiteral("Relay"));
    auto *f = new QFormLayout(g);
    const QStringList states = {"Release", "Active"};
    row(f, g, "ComboBox9", QStringLiteral("1"), forms::dropDown(g, "ComboBox9", states, 0));
    row(f, g, "ComboBox10", QStringLiteral("2"), forms::dropDown(g, "ComboBox10", states, 0));
    f->addRow(forms::button(g, "Button_relay", QStringLiteral("Set")));
    return g;
}

QWidget *linkSettingsGroup(QWidget *page)
{
    auto *g = new QWidget(page);
    g->setObjectName(QStringLiteral("Panel_LinkSettings"));
    auto *f = form(g);
    f->setContentsMargins(0, 0, 0, 0);
    row(f, g, "ComboBox_COM", QStringLiteral("COM Port:"), forms::dropDown(g, "ComboBox_COM", {}));
    row(f, g, "Edit_CmdComAddr", QStringLiteral("Reader Address:"),
        forms::edit(g, "Edit_CmdComAddr", QStringLiteral("FF"), 2));
    row(f, g, "ComboBox_baud2", QStringLiteral("Baud:"), forms::dropDown(g, "ComboBox_baud2", kRates, 3));
    row(f, g, "Edit8", QStringLiteral("Reader addr:"), forms::edit(g, "Edit8", QStringLiteral("FF")));
    row(f, g, "Edit_Type", QStringLiteral("Type:"), forms::edit(g, "Edit_Type", {}, 0, true));
    row(f, g, "Edit_ComAdr", QStringLiteral("Address:"), forms::edit(g, "Edit_ComAdr", {}, 0, true));
    row(f, g, "Edit_NewComAdr", QStringLiteral("Address(HEX):"), forms::edit(g, "Edit_NewComAdr", QStringLiteral("00"), 2));
    row(f, g, "ComboBox_baud", QStringLiteral("Baud:"), forms::dropDown(g, "ComboBox_baud", kRates, 3));
    f->addRow(forms::check(g, "CheckBox_SameFre", QStringLiteral("Single Freq")));
    return g;
}

QWidget *wiegandGroup(QWidget *parent)
{
    auto *g = forms::group(parent, "GroupBox_Wiegand", QStringLiteral("Wiegand Parameter"));
    auto *v = new QVBoxLayout(g);
    auto *bits = radioSet(g, "Panel_WGBits");
    addRadio(bits, "RadioButton1", QStringLiteral("Wiegand26"));
    addRadio(bits, "RadioButton2", QStringLiteral("Wiegand34"));
    v->addWidget(bits);
    auto *order = radioSet(g, "Panel_WGOrder", Qt::Vertical);
    addRadio(order, "RadioButton3", QStringLiteral("Wiegand output LSB first"));
    addRadio(order, "RadioButton4", QStringLiteral("Wiegand output MSB first"));
    v->addWidget(order);
    auto *f = form(nullptr);
    row(f, g, "ComboBox1", QStringLiteral("Data output interval:"), forms::dropDown(g, "ComboBox1", {}));
    row(f, g, "ComboBox2", QStringLiteral("Pulse width:"), forms::dropDown(g, "ComboBox2", {}));
    row(f, g, "ComboBox3", QStringLiteral("Pulse interval:"), forms::dropDown(g, "ComboBox3", {}));
    v->addLayout(f);
    v->addWidget(forms::button(g, "Button6", QStringLiteral("SetWGParameter")));
    v->addStretch(1);
    return g;
}

QWidget *workModeGroup(QWidget *parent)
{
    auto *g = forms::group(parent, "GroupBox_WorkMode", QStringLiteral("Set Work Mode"));
    auto *grid = new QGridLayout(g);
    grid->setVerticalSpacing(4);
    int r = 0;
    grid->addWidget(caption(g, "ComboBox4", QStringLiteral("Work Mode:")), r, 0);
    grid->addWidget(forms::dropDown(g, "ComboBox4", {}), r++, 1);

    auto *protocol = radioSet(g, "Panel_Protocol");
    addRadio(protocol, "RadioButton5", QStringLiteral("EPCC1-G2"));
    addRadio(protocol, "RadioButton6", QStringLiteral("ISO18000-6B"));
    grid->addWidget(protocol, r++, 0, 1, 2);

    auto *output = radioSet(g, "Panel_Output");
    addRadio(output, "RadioButton7", QStringLiteral("Wiegand Output"));
    addRadio(output, "RadioButton8", QStringLiteral("RS232/RS485 Output"));
    addRadio(output, "RadioButton20", QStringLiteral("TALVOS485"));
    grid->addWidget(output, r++, 0, 1, 2);

    auto *area = forms::group(g, "GroupBox_Area", QStringLiteral("Storage area or inquiry conducted Tags"));
    auto *al = new QGridLayout(area);
    const char *areaNames[] = {"RadioButton9",  "RadioButton10", "RadioButton11", "RadioButton12",
                               "RadioButton13", "RadioButton18", "RadioButton19"};
    const char *areaTexts[] = {"Password", "EPC", "TID", "User", "Multi-Query", "One-Query", "EAS"};
    for (int i = 0; i < 7; ++i)
        al->addWidget(forms::radio(area, areaNames[i], QString::fromLatin1(areaTexts[i])), i / 4, i % 4);
    grid->addWidget(area, r++, 0, 1, 2);

    auto *first = forms::group(g, "GroupBox_FirstAddr", QStringLiteral("First Addr Select"));
    auto *fl = new QHBoxLayout(first);
    fl->addWidget(forms::radio(first, "RadioButton16", QStringLiteral("Word Addr")));
    fl->addWidget(forms::radio(first, "RadioButton17", QStringLiteral("Byte Addr")));
    grid->addWidget(first, r++, 0, 1, 2);

    grid->addWidget(forms::label(g, "Label40", QStringLiteral("First Word Addr(Hex):")), r, 0);
    grid->addWidget(forms::edit(g, "Edit1", QStringLiteral("02"), 2), r++, 1);
    grid->addWidget(forms::label(g, "Label41", QStringLiteral("Read Word Number:")), r, 0);
    grid->addWidget(forms::dropDown(g, "ComboBox5", {}), r++, 1);
    grid->addWidget(forms::button(g, "Button8", QStringLiteral("Get Work Mode parameter")), r++, 0, 1, 2);

    struct Setting {
        const char *combo, *text, *button, *buttonText;
    };
    const Setting settings[] = {
        {"ComboBox7", "EAS Accuracy:", "Button10", "Set Accuracy"},
        {"ComboBox_OffsetTime", "OffsetTime:", "Button_OffsetTime", "Set OffsetTime"},
        {"ComboBox_tigtime", "Tigger time:", "Button_Tiggertime", "Set Tiggertime"},
    };
    for (const Setting &s : settings) {
        grid->addWidget(caption(g, s.combo, QString::fromLatin1(s.text)), r, 0);
        grid->addWidget(forms::dropDown(g, s.combo, {}), r, 1);
        grid->addWidget(forms::button(g, s.button, QString::fromLatin1(s.buttonText)), r++, 2);
    }
    grid->addWidget(forms::button(g, "Button_GetTiggertime", QStringLiteral("Get Tiggertime")), r++, 2);
    return g;
}

} // namespace

void buildTabSheet3(QWidget *page)
{
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(4, 4, 4, 4);

    auto *left = new QVBoxLayout;
    left->addWidget(monitorGroup(page), 1);
    left->addWidget(relayGroup(page));
    left->addWidget(linkSettingsGroup(page));
    h->addLayout(left, 1);

    auto *wm = forms::group(page, "GroupBox8", QStringLiteral("Set Work Mode Parameter"));
    auto *wl = new QHBoxLayout(wm);
    wl->addWidget(wiegandGroup(wm));
    wl->addWidget(workModeGroup(wm));
    h->addWidget(wm, 2);

    // The work-mode choices stay off until a reader reports its mode.
    for (const char *name : {"RadioButton5", "RadioButton6", "RadioButton7", "RadioButton8", "RadioButton9",
                             "RadioButton10", "RadioButton11", "RadioButton12", "RadioButton13",
                             "RadioButton16", "RadioButton17", "RadioButton18", "RadioButton19",
                             "RadioButton20", "Edit1", "ComboBox5"})
        page->findChild<QWidget *>(QString::fromLatin1(name))->setEnabled(false);
}
