// Declared controls of the "Reader Parameters" page and of the hidden page
// "TabSheet3". Radio buttons that belong together share one parent widget, so
// Qt's exclusivity matches the designer's groups. Radio buttons that
// FormCreate checks are declared unchecked, so that checking them runs their
// click handlers at start.
#include "ReaderControls.h"
#include "app/Pages.h"
#include "platform/Forms.h"

#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Rate names shared by both baud drop-downs on the hidden page. ComboBox_COMChange refills
// ComboBox_baud2 with the same five names in the same order, and index 3 selects the same rate in
// both, so the two lists must be kept alike.
const QStringList kRates = {"9600bps", "19200bps", "38400bps", "57600bps", "115200bps"};

// A caption label named after its field, e.g. Label_Edit6.
QLabel *caption(QWidget *parent, const char *field, const QString &text)
{
    // The object name is "Label_" plus the field name. The temporary QByteArray lives until the
    // end of this full expression, so constData stays valid for the whole forms::label call.
    auto *l = forms::label(parent, ("Label_" + QByteArray(field)).constData(), text);
    return l;
}

// Adds the caption and the widget as one form row and hands the widget back, so a caller can
// build, place and store a control into ReaderControls in one assignment. For example, field
// "Edit6" gives a caption named "Label_Edit6".
template <class W> W *row(QFormLayout *f, QWidget *parent, const char *field, const QString &text, W *w)
{
    f->addRow(caption(parent, field, text), w);
    return w;
}

// Builds a form layout with right-aligned captions and 4-pixel row spacing. With a null parent,
// the layout gets an owner only when a caller adds it to another layout, as infoGroup and
// setParamGroup do. With a widget parent, it becomes that widget's layout, as in
// linkSettingsGroup.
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
    // Radio buttons placed in this box share it as parent, so Qt's automatic exclusivity covers
    // exactly that set and no other button on the page.
    auto *box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Both branches are cast to QBoxLayout because the conditional operator needs one common type.
    // The constructor installs the layout on box, and addRadio relies on that through
    // box->layout().
    QBoxLayout *l = o == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(box))
                                        : static_cast<QBoxLayout *>(new QVBoxLayout(box));
    l->setContentsMargins(0, 0, 0, 0);
    return box;
}

// The set must come from radioSet, whose layout() is the one the button is appended to. A widget
// without a layout would give a null pointer here.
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
    // The row layout has no parent until v->addLayout takes it over. Both buttons are children of
    // g, so they belong to the group even though the row is nested. The pair is returned for
    // std::tie.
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
    // Clicks pass through the box, and NoFocus keeps the space key from reaching it, so only code
    // changes its checked state.
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

QWidget *comGroup(QWidget *page, ReaderControls &c)
{
    // The open-ports drop-down starts empty. SerialConnection adds one "COMn" entry to it for each
    // port it opens, and Button2 and Button4 are stored into c beside it.
    auto *g = forms::group(page, "GroupBox_COM", QStringLiteral("COM Communication"));
    auto *v = new QVBoxLayout(g);
    auto *f = new QFormLayout;
    c.ComboBox_AlreadyOpenCOM = row(f, g, "ComboBox_AlreadyOpenCOM", QStringLiteral("Opened COM Port"),
                                    forms::dropDown(g, "ComboBox_AlreadyOpenCOM", {}));
    v->addLayout(f);
    std::tie(c.Button2, c.Button4) =
        buttonPair(v, g, "Button2", QStringLiteral("Open COM Port"), "Button4", QStringLiteral("Close COM Port"));
    return g;
}

QWidget *netGroup(QWidget *page, ReaderControls &c)
{
    auto *g = forms::group(page, "gp_net", QStringLiteral("TCPIP Communication"));
    auto *v = new QVBoxLayout(g);
    auto *f = new QFormLayout;
    // Port and IP start with fixed default text.
    c.Edit6 = row(f, g, "Edit6", QStringLiteral("Port:"), forms::edit(g, "Edit6", QStringLiteral("6000")));
    c.Edit7 = row(f, g, "Edit7", QStringLiteral("IP:"), forms::edit(g, "Edit7", QStringLiteral("192.168.1.192")));
    v->addLayout(f);
    std::tie(c.opnet, c.closenet) =
        buttonPair(v, g, "opnet", QStringLiteral("Open Net"), "closenet", QStringLiteral("Close Net"));
    // Open Net and Close Net start disabled and stay so until other code enables them.
    c.opnet->setEnabled(false);
    c.closenet->setEnabled(false);
    return g;
}

QWidget *infoGroup(QWidget *page, ReaderControls &c)
{
    // The fields hold what Button3's information read reports. The two protocol boxes are
    // indicators, so the user cannot change them.
    auto *g = forms::group(page, "GroupBox_ReaderInfo", QStringLiteral("Reader Information"));
    auto *v = new QVBoxLayout(g);
    auto *f = form(nullptr);
    c.Edit_Version = row(f, g, "Edit_Version", QStringLiteral("Version:"), forms::edit(g, "Edit_Version", {}, 0, true));
    c.Edit_powerdBm =
        row(f, g, "Edit_powerdBm", QStringLiteral("Power:"), forms::edit(g, "Edit_powerdBm", {}, 0, true));
    c.Edit_scantime = row(f, g, "Edit_scantime", QStringLiteral("Max InventoryScanTime:"),
                          forms::edit(g, "Edit_scantime", {}, 0, true));
    c.Edit_dminfre =
        row(f, g, "Edit_dminfre", QStringLiteral("Dminxfre:"), forms::edit(g, "Edit_dminfre", {}, 0, true));
    c.Edit_dmaxfre = row(f, g, "Edit_dmaxfre", QStringLiteral("Dmaxfre:"), forms::edit(g, "Edit_dmaxfre", {}, 0, true));
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    h->addWidget(c.ISO180006B = indicator(g, "ISO180006B", QStringLiteral("ISO18000-6B")));
    h->addWidget(c.EPCC1G2 = indicator(g, "EPCC1G2", QStringLiteral("EPCC1-G2")));
    v->addLayout(h);
    v->addWidget(c.Button3 = forms::button(g, "Button3", QStringLiteral("Get Reader Info")));
    return g;
}

QWidget *setParamGroup(QWidget *page, ReaderControls &c)
{
    auto *g = forms::group(page, "GroupBox2", QStringLiteral("Set Reader Parameter"));
    auto *v = new QVBoxLayout(g);
    auto *f = form(nullptr);
    c.ComboBox_PowerDbm =
        row(f, g, "ComboBox_PowerDbm", QStringLiteral("Power:"), forms::dropDown(g, "ComboBox_PowerDbm", {}));
    c.ComboBox_dminfre =
        row(f, g, "ComboBox_dminfre", QStringLiteral("Dminxfre:"), forms::dropDown(g, "ComboBox_dminfre", {}));
    c.ComboBox_dmaxfre =
        row(f, g, "ComboBox_dmaxfre", QStringLiteral("Dmaxfre:"), forms::dropDown(g, "ComboBox_dmaxfre", {}));
    c.ComboBox_scantime = row(f, g, "ComboBox_scantime", QStringLiteral("Max InventoryScanTime:"),
                              forms::dropDown(g, "ComboBox_scantime", {}));
    v->addLayout(f);
    // The band radios get the inner group as parent, so they form one exclusive set of their own,
    // apart from the link-kind and buzzer buttons.
    auto *bands = forms::group(g, "GroupBox28", QStringLiteral("Freq Band"));
    auto *bl = new QGridLayout(bands);
    // Each entry holds a reference to a pointer field of c, so assigning b.radio in the loop
    // stores the new button into ReaderControls itself.
    const struct {
        QRadioButton *&radio;
        const char *name, *text;
    } bandRadios[] = {{c.RadioButton_band1, "RadioButton_band1", "User band"},
                      {c.RadioButton_band2, "RadioButton_band2", "Chinese band2"},
                      {c.RadioButton_band3, "RadioButton_band3", "US band"},
                      {c.RadioButton_band4, "RadioButton_band4", "Korean band"},
                      {c.RadioButton_band5, "RadioButton_band5", "EU band"}};
    int i = 0;
    for (const auto &b : bandRadios) {
        // i/2 and i%2 place the buttons two per row: band1 at (0,0), band2 at (0,1), band3 at
        // (1,0), band4 at (1,1), and band5 alone at (2,0).
        bl->addWidget(b.radio = forms::radio(bands, b.name, QString::fromLatin1(b.text)), i / 2, i % 2);
        ++i;
    }
    v->addWidget(bands);
    // Button5 is "Set Parameter" and Button1 is "Default Parameter", in that order, as std::tie
    // takes them from the pair.
    std::tie(c.Button5, c.Button1) =
        buttonPair(v, g, "Button5", QStringLiteral("Set Parameter"), "Button1", QStringLiteral("Default Parameter"));
    return g;
}

QWidget *workModeVisibleGroup(QWidget *page, ReaderControls &c)
{
    auto *g = forms::group(page, "GroupBox35", QStringLiteral("Set Work Mode parameters"));
    auto *v = new QVBoxLayout(g);
    // Both buzzer radios are created disabled. The loop in buildTabSheet3 does not include 14 and
    // 15, so these two stay off until other code enables them.
    auto *buzzer = radioSet(g, "Panel_Buzzer");
    (c.RadioButton[14] = addRadio(buzzer, "RadioButton14", QStringLiteral("Activate buzzer")))->setEnabled(false);
    (c.RadioButton[15] = addRadio(buzzer, "RadioButton15", QStringLiteral("DisEnable buzzer")))->setEnabled(false);
    v->addWidget(buzzer);
    auto *f = new QFormLayout;
    c.ComboBox6 =
        row(f, g, "ComboBox6", QStringLiteral("Single Tag Filtering Time:"), forms::dropDown(g, "ComboBox6", {}));
    v->addLayout(f);
    v->addWidget(c.Button7 = forms::button(g, "Button7", QStringLiteral("Set")));
    return g;
}

} // namespace

// Lays the page out in three columns: link kind with the COM and TCP/IP groups, then reader
// information with the visible work-mode group, then the parameter group. Each builder writes the
// widgets it makes into c.
void buildReaderParametersPage(QWidget *page, ReaderControls &c)
{
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(4, 4, 4, 4);
    h->addWidget(buildPanel1(page, c.Label11));

    auto *left = new QVBoxLayout;
    // RD_Port and RD_Net get their own container, so choosing Com or TCPIP never unchecks a band
    // or buzzer button.
    auto *mode = radioSet(page, "Panel_LinkKind");
    c.RD_Port = addRadio(mode, "RD_Port", QStringLiteral("Com"));
    c.RD_Net = addRadio(mode, "RD_Net", QStringLiteral("TCPIP"));
    left->addWidget(mode);
    left->addWidget(comGroup(page, c));
    left->addWidget(netGroup(page, c));
    // The trailing stretch keeps the groups packed at the top of the column when the page is
    // taller than they need.
    left->addStretch(1);
    h->addLayout(left);

    auto *middle = new QVBoxLayout;
    middle->addWidget(infoGroup(page, c));
    middle->addWidget(workModeVisibleGroup(page, c));
    middle->addStretch(1);
    h->addLayout(middle);

    auto *right = new QVBoxLayout;
    right->addWidget(setParamGroup(page, c));
    right->addStretch(1);
    h->addLayout(right);
}

namespace {

QWidget *monitorGroup(QWidget *page, ReaderControls &c)
{
    // A plain widget with zero margins rather than a titled group. Start and Clear both begin
    // disabled.
    auto *g = new QWidget(page);
    g->setObjectName(QStringLiteral("Panel_ActiveMonitor"));
    auto *v = new QVBoxLayout(g);
    v->setContentsMargins(0, 0, 0, 0);
    auto *h = new QHBoxLayout;
    auto *start = c.SpeedButton2 = forms::toggleButton(g, "SpeedButton2", QStringLiteral("Start"));
    start->setEnabled(false);
    auto *clear = c.Button9 = forms::button(g, "Button9", QStringLiteral("Clear"));
    clear->setEnabled(false);
    h->addWidget(start);
    h->addWidget(clear);
    h->addStretch(1);
    v->addLayout(h);
    auto *memo = c.Memo1 = forms::memo(g, "Memo1", true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Stretch factor 1 gives the memo all the spare height inside the panel.
    v->addWidget(memo, 1);
    return g;
}

QWidget *relayGroup(QWidget *page, ReaderControls &c)
{
    auto *g = forms::group(page, "GroupBox32", QStringLiteral("Relay"));
    auto *f = new QFormLayout(g);
    // Both relay drop-downs share the same two state names.
    const QStringList states = {"Release", "Active"};
    c.ComboBox9 = row(f, g, "ComboBox9", QStringLiteral("1"), forms::dropDown(g, "ComboBox9", states, 0));
    c.ComboBox10 = row(f, g, "ComboBox10", QStringLiteral("2"), forms::dropDown(g, "ComboBox10", states, 0));
    // A row with a single widget spans both form columns, so Set sits under both drop-downs.
    f->addRow(c.Button_relay = forms::button(g, "Button_relay", QStringLiteral("Set")));
    return g;
}

QWidget *linkSettingsGroup(QWidget *page, ReaderControls &c)
{
    auto *g = new QWidget(page);
    g->setObjectName(QStringLiteral("Panel_LinkSettings"));
    // form(g) installs the layout on g directly, so it needs no addLayout.
    auto *f = form(g);
    f->setContentsMargins(0, 0, 0, 0);
    c.ComboBox_COM = row(f, g, "ComboBox_COM", QStringLiteral("COM Port:"), forms::dropDown(g, "ComboBox_COM", {}));
    // Starts as "FF". Action_OpenCOMExecute reads it as hex and writes "FF" back when it finds it
    // empty.
    c.Edit_CmdComAddr = row(f, g, "Edit_CmdComAddr", QStringLiteral("Reader Address:"),
                            forms::edit(g, "Edit_CmdComAddr", QStringLiteral("FF"), 2));
    c.ComboBox_baud2 =
        row(f, g, "ComboBox_baud2", QStringLiteral("Baud:"), forms::dropDown(g, "ComboBox_baud2", kRates, 3));
    c.Edit8 = row(f, g, "Edit8", QStringLiteral("Reader addr:"), forms::edit(g, "Edit8", QStringLiteral("FF")));
    c.Edit_Type = row(f, g, "Edit_Type", QStringLiteral("Type:"), forms::edit(g, "Edit_Type", {}, 0, true));
    c.Edit_ComAdr = row(f, g, "Edit_ComAdr", QStringLiteral("Address:"), forms::edit(g, "Edit_ComAdr", {}, 0, true));
    c.Edit_NewComAdr = row(f, g, "Edit_NewComAdr", QStringLiteral("Address(HEX):"),
                           forms::edit(g, "Edit_NewComAdr", QStringLiteral("00"), 2));
    c.ComboBox_baud =
        row(f, g, "ComboBox_baud", QStringLiteral("Baud:"), forms::dropDown(g, "ComboBox_baud", kRates, 3));
    f->addRow(c.CheckBox_SameFre = forms::check(g, "CheckBox_SameFre", QStringLiteral("Single Freq")));
    return g;
}

QWidget *wiegandGroup(QWidget *parent, ReaderControls &c)
{
    auto *g = forms::group(parent, "GroupBox_Wiegand", QStringLiteral("Wiegand Parameter"));
    auto *v = new QVBoxLayout(g);
    // Bit count and bit order live in separate containers, so one of Wiegand26/Wiegand34 and,
    // independently, one of LSB/MSB first can be checked.
    auto *bits = radioSet(g, "Panel_WGBits");
    c.RadioButton[1] = addRadio(bits, "RadioButton1", QStringLiteral("Wiegand26"));
    c.RadioButton[2] = addRadio(bits, "RadioButton2", QStringLiteral("Wiegand34"));
    v->addWidget(bits);
    auto *order = radioSet(g, "Panel_WGOrder", Qt::Vertical);
    c.RadioButton[3] = addRadio(order, "RadioButton3", QStringLiteral("Wiegand output LSB first"));
    c.RadioButton[4] = addRadio(order, "RadioButton4", QStringLiteral("Wiegand output MSB first"));
    v->addWidget(order);
    auto *f = form(nullptr);
    c.ComboBox1 = row(f, g, "ComboBox1", QStringLiteral("Data output interval:"), forms::dropDown(g, "ComboBox1", {}));
    c.ComboBox2 = row(f, g, "ComboBox2", QStringLiteral("Pulse width:"), forms::dropDown(g, "ComboBox2", {}));
    c.ComboBox3 = row(f, g, "ComboBox3", QStringLiteral("Pulse interval:"), forms::dropDown(g, "ComboBox3", {}));
    v->addLayout(f);
    v->addWidget(c.Button6 = forms::button(g, "Button6", QStringLiteral("SetWGParameter")));
    v->addStretch(1);
    return g;
}

QWidget *workModeGroup(QWidget *parent, ReaderControls &c)
{
    auto *g = forms::group(parent, "GroupBox_WorkMode", QStringLiteral("Set Work Mode"));
    auto *grid = new QGridLayout(g);
    grid->setVerticalSpacing(4);
    // r counts grid rows. It advances with r++ on the last widget placed in each row.
    int r = 0;
    grid->addWidget(caption(g, "ComboBox4", QStringLiteral("Work Mode:")), r, 0);
    grid->addWidget(c.ComboBox4 = forms::dropDown(g, "ComboBox4", {}), r++, 1);

    auto *protocol = radioSet(g, "Panel_Protocol");
    c.RadioButton[5] = addRadio(protocol, "RadioButton5", QStringLiteral("EPCC1-G2"));
    c.RadioButton[6] = addRadio(protocol, "RadioButton6", QStringLiteral("ISO18000-6B"));
    grid->addWidget(protocol, r++, 0, 1, 2);

    auto *output = radioSet(g, "Panel_Output");
    c.RadioButton[7] = addRadio(output, "RadioButton7", QStringLiteral("Wiegand Output"));
    c.RadioButton[8] = addRadio(output, "RadioButton8", QStringLiteral("RS232/RS485 Output"));
    c.RadioButton[20] = addRadio(output, "RadioButton20", QStringLiteral("TALVOS485"));
    grid->addWidget(output, r++, 0, 1, 2);

    auto *area = forms::group(g, "GroupBox_Area", QStringLiteral("Storage area or inquiry conducted Tags"));
    auto *al = new QGridLayout(area);
    // areaNumbers[i] is both the object-name suffix and the index into c.RadioButton. For example,
    // i = 5 builds "RadioButton18" and stores it at RadioButton[18].
    const int areaNumbers[] = {9, 10, 11, 12, 13, 18, 19};
    const char *areaTexts[] = {"Password", "EPC", "TID", "User", "Multi-Query", "One-Query", "EAS"};
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "RadioButton" + QByteArray::number(areaNumbers[i]);
        al->addWidget(c.RadioButton[areaNumbers[i]] =
                          forms::radio(area, name.constData(), QString::fromLatin1(areaTexts[i])),
                      i / 4, i % 4);
    }
    grid->addWidget(area, r++, 0, 1, 2);

    auto *first = forms::group(g, "GroupBox_FirstAddr", QStringLiteral("First Addr Select"));
    auto *fl = new QHBoxLayout(first);
    // Word Addr and Byte Addr share their own group box, so they are exclusive only with each
    // other.
    fl->addWidget(c.RadioButton[16] = forms::radio(first, "RadioButton16", QStringLiteral("Word Addr")));
    fl->addWidget(c.RadioButton[17] = forms::radio(first, "RadioButton17", QStringLiteral("Byte Addr")));
    grid->addWidget(first, r++, 0, 1, 2);

    grid->addWidget(c.Label40 = forms::label(g, "Label40", QStringLiteral("First Word Addr(Hex):")), r, 0);
    grid->addWidget(c.Edit1 = forms::edit(g, "Edit1", QStringLiteral("02"), 2), r++, 1);
    grid->addWidget(c.Label41 = forms::label(g, "Label41", QStringLiteral("Read Word Number:")), r, 0);
    grid->addWidget(c.ComboBox5 = forms::dropDown(g, "ComboBox5", {}), r++, 1);
    grid->addWidget(c.Button8 = forms::button(g, "Button8", QStringLiteral("Get Work Mode parameter")), r++, 0, 1, 2);

    // Like bandRadios, the reference fields let the loop store each new combo box and button
    // straight into c.
    struct Setting {
        TComboBox *&comboBox;
        QPushButton *&button;
        const char *combo, *text, *buttonName, *buttonText;
    };
    const Setting settings[] = {
        {c.ComboBox7, c.Button10, "ComboBox7", "EAS Accuracy:", "Button10", "Set Accuracy"},
        {c.ComboBox_OffsetTime, c.Button_OffsetTime, "ComboBox_OffsetTime", "OffsetTime:", "Button_OffsetTime",
         "Set OffsetTime"},
        {c.ComboBox_tigtime, c.Button_Tiggertime, "ComboBox_tigtime", "Tigger time:", "Button_Tiggertime",
         "Set Tiggertime"},
    };
    for (const Setting &s : settings) {
        grid->addWidget(caption(g, s.combo, QString::fromLatin1(s.text)), r, 0);
        grid->addWidget(s.comboBox = forms::dropDown(g, s.combo, {}), r, 1);
        // The caption goes in column 0, the drop-down in column 1 and the button in column 2; r++
        // then moves to the next row.
        grid->addWidget(s.button = forms::button(g, s.buttonName, QString::fromLatin1(s.buttonText)), r++, 2);
    }
    // Get Tiggertime takes its own row in column 2, under Set Tiggertime.
    grid->addWidget(c.Button_GetTiggertime = forms::button(g, "Button_GetTiggertime", QStringLiteral("Get Tiggertime")),
                    r++, 2);
    return g;
}

} // namespace

// Stacks the monitor, relay and link-settings panels on the left, and puts the Wiegand and
// work-mode groups side by side on the right.
void buildTabSheet3(QWidget *page, ReaderControls &c)
{
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(4, 4, 4, 4);

    auto *left = new QVBoxLayout;
    left->addWidget(monitorGroup(page, c), 1);
    left->addWidget(relayGroup(page, c));
    left->addWidget(linkSettingsGroup(page, c));
    // Horizontal stretch 1 here against 2 for the work-mode group splits spare width one third to
    // two thirds.
    h->addLayout(left, 1);

    auto *wm = forms::group(page, "GroupBox8", QStringLiteral("Set Work Mode Parameter"));
    auto *wl = new QHBoxLayout(wm);
    wl->addWidget(wiegandGroup(wm, c));
    wl->addWidget(workModeGroup(wm, c));
    h->addWidget(wm, 2);

    // The work-mode choices stay off until a reader reports its mode.
    for (int n : {5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20})
        c.RadioButton[n]->setEnabled(false);
    // The word address and word count stay off together with the work-mode radios.
    c.Edit1->setEnabled(false);
    c.ComboBox5->setEnabled(false);
}
