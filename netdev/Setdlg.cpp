/*
 * Builds and runs the Property Setting dialog that edits one module's configuration. buildSetdlg
 * lays out a network tab and a serial tab, each with an Advanced option button for one of the two
 * advanced dialogs. OK copies the controls and the advanced dialogs' values into a copy of
 * net.DeviceConfig, checks it, stores it, and writes it to the selected module through
 * exclusively(). Closing the dialog re-enables the main window's pages.
 */
#include "Setdlg.h"

#include "AdvancedDlgs.h"
#include "DeviceProtocol.h"
#include "DialogParts.h"
#include "ops/ModuleCore.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

// Empty until createNetDialogs binds it; each use through it builds the dialog the first time it
// is needed.
OnFirstUse<TfSetdlg> fSetdlg;

namespace {

QFormLayout *formOn(QWidget *page)
{
    auto *f = new QFormLayout(page);
    f->setLabelAlignment(Qt::AlignRight);
    f->setVerticalSpacing(5);
    return f;
}

// n runs on across both tabs, so the labels are Label1 to Label11 on the network tab and Label12
// to Label16 on the serial tab.
void addRow(QFormLayout *f, QWidget *page, int &n, const char *caption, QWidget *control)
{
    f->addRow(forms::label(page, QByteArray("Label" + QByteArray::number(++n)).constData(), QString::fromUtf8(caption)),
              control);
}

} // namespace

SetdlgControls buildSetdlg(QDialog *d)
{
    d->setObjectName(QStringLiteral("fSetdlg"));
    d->setWindowTitle(QStringLiteral("Property Setting"));
    SetdlgControls c;
    c.PageControl1 = new QTabWidget(d);
    c.PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *net = new QWidget;
    net->setObjectName(QStringLiteral("TabSheet_Network"));
    int n = 0;
    QFormLayout *f = formOn(net);
    addRow(f, net, n, "User Name\uFF1A", c.Edit1 = forms::edit(net, "Edit1"));
    addRow(f, net, n, "Device Name\uFF1A", c.Edit2 = forms::edit(net, "Edit2"));
    addRow(f, net, n, "MAC \uFF1A", c.Edit3 = forms::edit(net, "Edit3", {}, 0, true));
    c.Edit3->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d0c8; }"));
    addRow(f, net, n, "IP \uFF1A", c.Edit4 = forms::edit(net, "Edit4"));
    addRow(f, net, n, "Port\uFF1A", c.Edit5 = forms::edit(net, "Edit5"));
    addRow(f, net, n, "Protocol\uFF1A",
           c.ComboBox1 = forms::dropDown(net, "ComboBox1", listEntries(&NetDeviceConfig::Protocol)));
    addRow(f, net, n, "Work Mode\uFF1A",
           c.ComboBox2 = forms::dropDown(net, "ComboBox2", listEntries(&NetDeviceConfig::WorkMode)));
    addRow(f, net, n, "Remote IP\uFF1A", c.Edit6 = forms::edit(net, "Edit6", {}, 0, true));
    addRow(f, net, n, "Remote Port\uFF1A", c.Edit7 = forms::edit(net, "Edit7"));
    addRow(f, net, n, "Getway  IP\uFF1A", c.Edit8 = forms::edit(net, "Edit8", {}, 0, true));
    addRow(f, net, n, "Mask\uFF1A", c.Edit9 = forms::edit(net, "Edit9", {}, 0, true));
    c.Button1 = forms::button(net, "Button1", QStringLiteral("Advanced option..."));
    // An empty label keeps the button under the edits column.
    f->addRow(QString(), c.Button1);
    c.PageControl1->addTab(net, QStringLiteral("Network Setting"));

    auto *serial = new QWidget;
    serial->setObjectName(QStringLiteral("TabSheet_Serial"));
    f = formOn(serial);
    addRow(f, serial, n, "Baud Rate\uFF1A",
           c.ComboBox3 = forms::dropDown(serial, "ComboBox3", listEntries(&NetDeviceConfig::BaudRate)));
    addRow(f, serial, n, "Parity\uFF1A",
           c.ComboBox4 = forms::dropDown(serial, "ComboBox4", listEntries(&NetDeviceConfig::Parity)));
    addRow(f, serial, n, "Data Bits\uFF1A",
           c.ComboBox5 = forms::dropDown(serial, "ComboBox5", listEntries(&NetDeviceConfig::DataBits)));
    addRow(f, serial, n, "DTR Mode\uFF1A",
           c.ComboBox6 = forms::dropDown(serial, "ComboBox6", listEntries(&NetDeviceConfig::DtrMode)));
    addRow(f, serial, n, "RTS \uFF1A",
           c.ComboBox7 = forms::dropDown(serial, "ComboBox7", listEntries(&NetDeviceConfig::RtsMode)));
    c.Button4 = forms::button(serial, "Button4", QStringLiteral("Advanced option..."));
    f->addRow(QString(), c.Button4);
    c.PageControl1->addTab(serial, QStringLiteral("Serial Setting"));

    c.Button2 = forms::button(d, "Button2", QStringLiteral("OK"));
    c.Button3 = forms::button(d, "Button3", QStringLiteral("Cancel"));
    auto *v = new QVBoxLayout(d);
    v->addWidget(c.PageControl1);
    v->addLayout(netdlg::buttonRow({c.Button2, c.Button3}));
    for (QLineEdit *e : {c.Edit1, c.Edit2, c.Edit3, c.Edit4, c.Edit5, c.Edit6, c.Edit7, c.Edit8, c.Edit9})
        e->setMinimumWidth(180);
    d->setFixedSize(d->sizeHint());
    netdlg::noDefaultButton(d);
    return c;
}

TfSetdlg::TfSetdlg(QWidget *owner, DeviceProtocol &protocol)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      SetdlgControls(buildSetdlg(this)), net(protocol)
{
    vcl::onChange(ComboBox2, [this] { ComboBox2Change(); });
    const std::pair<QAbstractButton *, void (TfSetdlg::*)()> clicks[] = {{Button1, &TfSetdlg::Button1Click},
                                                                         {Button4, &TfSetdlg::Button4Click},
                                                                         {Button3, &TfSetdlg::Button3Click},
                                                                         {Button2, &TfSetdlg::Button2Click}};
    for (const auto &[button, handler] : clicks)
        vcl::onClick(button, [this, h = handler] { (this->*h)(); });
}

void TfSetdlg::ComboBox2Change()
{
    // Index 0 of Work Mode disables and locks the remote, gateway and mask edits and the network
    // advanced button; any other entry frees them.
    const bool client = ComboBox2->currentIndex() != 0;
    for (QLineEdit *e : {Edit6, Edit7, Edit8, Edit9}) {
        e->setEnabled(client);
        e->setReadOnly(!client);
    }
    Button1->setEnabled(client);
}

void TfSetdlg::Button1Click()
{
    // The dialog stays disabled while fNhSetDlg is open; reaching fNhSetDlg here builds it the
    // first time.
    setEnabled(false);
    fNhSetDlg->show();
}

void TfSetdlg::Button4Click()
{
    setEnabled(false);
    fPhSetDlg->show();
}

void TfSetdlg::Button3Click() { close(); }

void TfSetdlg::FormClose() { net.setMainEnabled(true); }

void TfSetdlg::done(int result)
{
    // A close during a running write only cancels it; the dialog stays open and the main window
    // stays as it is.
    if (cancel_.takeClose())
        return;
    QDialog::done(result);
    // The main window is re-enabled only once the dialog has really closed.
    FormClose();
}

void TfSetdlg::Button2Click()
{
    // A click made while another exchange runs is dropped.
    net.exclusively([this] { write(); });
}

void TfSetdlg::write()
{
    // Starts from the stored configuration, so indexOr can fall back to the values the module
    // reported.
    NetDeviceConfig c = net.DeviceConfig;
    using netdlg::indexOr;
    c.UserName = Edit1->text();
    c.DeviceName = Edit2->text();
    c.MacAddr = Edit3->text();
    c.IpAddr = Edit4->text();
    c.PortNo = Edit5->text();
    c.Protocol = indexOr(ComboBox1, c.Protocol);
    c.WorkMode = indexOr(ComboBox2, c.WorkMode);
    c.RemoteIp = Edit6->text();
    c.RemotePort = Edit7->text();
    c.GatewayIp = Edit8->text();
    c.NetMask = Edit9->text();
    c.BaudRate = indexOr(ComboBox3, c.BaudRate);
    c.Parity = indexOr(ComboBox4, c.Parity);
    c.DataBits = indexOr(ComboBox5, c.DataBits);
    c.DtrMode = indexOr(ComboBox6, c.DtrMode);
    c.RtsMode = indexOr(ComboBox7, c.RtsMode);
    // This builds the advanced dialogs if they were never opened; an entry that cannot show the
    // value (index -1) keeps the value the module reported.
    c.ConnMode = indexOr(fNhSetDlg->ComboBox1, c.ConnMode);
    c.ConnTimeout = indexOr(fNhSetDlg->ComboBox2, c.ConnTimeout);
    c.MaxPacketLen = fPhSetDlg->Edit1->text();
    c.MaxCharDelay = fPhSetDlg->Edit2->text();
    c.OnTheFly = indexOr(fPhSetDlg->ComboBox1, c.OnTheFly);

    const std::optional<DeviceProtocol::Row> row = net.selectedDevice(QStringLiteral("No select device\uFF01"));
    if (!row)
        return;
    // Checked against the previous configuration; when there is any problem nothing is stored or
    // sent.
    if (const QStringList problems = modules::checkedForWrite(c, net.DeviceConfig); !problems.isEmpty()) {
        Dialogs::messageDlg(problems.join(u'\n'), Dialogs::Icon::Warning);
        return;
    }
    // Stored before the write, so a failed or cancelled write still leaves the edited values in
    // DeviceConfig.
    net.DeviceConfig = c;

    modules::WriteResult result;
    netdlg::WriteProgressWindow progress(this);
    // run() reports whether the user cancelled and otherwise fills result from writeConfig.
    const bool cancelled =
        cancel_.run([&] { return modules::writeConfig(*net.IdUDPServer1, row->ip, c, progress.follow()); }, result);
    // Hidden before any message box or close that follows.
    progress.hide();
    if (cancelled) {
        // The module may hold some of the settings: the list stays for a new read.
        close();
        return;
    }
    if (const QString problem = modules::writeMessage(result); !problem.isEmpty()) {
        // The edits stay, and the list with them, for another try.
        Dialogs::messageDlg(problem, Dialogs::Icon::Warning);
        return;
    }
    // On success the list is emptied, so a new search is needed before acting on a device again.
    net.clearDevices();
    close();
}
