/*
 * Builds the two advanced dialogs of Property Setting: the network one, with connection mode and
 * timeout lists, and the serial one, with packet length, character delay and the on-the-fly list.
 * Each constructor first fills its controls base through a free builder function, then lays the
 * controls out as a right-aligned form above the button row and binds the buttons. OK copies the
 * controls into the protocol's DeviceConfig. Both OK and Cancle end in leave, which gives Property
 * Setting back and hides the dialog.
 */
#include "AdvancedDlgs.h"

#include "DeviceProtocol.h"
#include "DialogParts.h"
#include "Setdlg.h"
#include "platform/Forms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

OnFirstUse<TfNhSetDlg> fNhSetDlg;
OnFirstUse<TfPhSetDlg> fPhSetDlg;

void buildAdvancedFrame(QDialog *d, const char *name, const QString &caption, QPushButton *&ok, QPushButton *&cancel)
{
    d->setObjectName(QString::fromLatin1(name));
    d->setWindowTitle(caption);
    ok = forms::button(d, "Button1", QStringLiteral("OK"));
    cancel = forms::button(d, "Button2", QStringLiteral("Cancle"));
}

void layOutAdvanced(QDialog *d, std::initializer_list<std::pair<const char *, QWidget *>> rows, QPushButton *ok,
                    QPushButton *cancel)
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    // Labels are named in row order, so the first row's label is Label1, the second Label2, and so
    // on.
    int n = 0;
    for (const auto &[text, control] : rows)
        form->addRow(forms::label(d, QByteArray("Label" + QByteArray::number(++n)).constData(),
                                  QString::fromUtf8(text)),
                     control);
    auto *v = new QVBoxLayout(d);
    v->addLayout(form);
    v->addLayout(netdlg::buttonRow({ok, cancel}));
    // The size is fixed at the hint of what the dialog holds now, so anything filled in later
    // would not be taken into account.
    d->setFixedSize(d->sizeHint());
    netdlg::noDefaultButton(d);
}

TAdvancedDlg::TAdvancedDlg(QWidget *owner, DeviceProtocol &protocol)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), net(protocol)
{
}

void TAdvancedDlg::bind(QPushButton *ok, QPushButton *cancel)
{
    // Button1Click is pure virtual here, so OK reaches the subclass's own handler.
    vcl::onClick(static_cast<QAbstractButton *>(ok), [this] { Button1Click(); });
    vcl::onClick(static_cast<QAbstractButton *>(cancel), [this] { Button2Click(); });
}

void TAdvancedDlg::leave()
{
    // Property Setting is re-enabled only if it already exists; when it was never built there is
    // nothing to give back.
    if (TfSetdlg *settings = fSetdlg.built())
        settings->setEnabled(true);
    hide();
}

void TAdvancedDlg::Button2Click() { leave(); }

// Escape and every other rejection go through the Cancle path and never call QDialog::reject, so
// the dialog is only hidden and Property Setting is re-enabled.
void TAdvancedDlg::reject() { Button2Click(); }

NhSetControls buildNhSetDlg(QDialog *d)
{
    NhSetControls c;
    buildAdvancedFrame(d, "fNhSetDlg", QStringLiteral("Network Advanced Setting"), c.Button1, c.Button2);
    c.ComboBox1 = forms::dropDown(d, "ComboBox1", listEntries(&NetDeviceConfig::ConnMode));
    // Built empty; FormCreate fills it before the layout takes its size.
    c.ComboBox2 = forms::dropDown(d, "ComboBox2", {});
    return c;
}

TfNhSetDlg::TfNhSetDlg(QWidget *owner, DeviceProtocol &net)
    : TAdvancedDlg(owner, net), NhSetControls(buildNhSetDlg(this))
{
    FormCreate();
    // After FormCreate: the dialog takes the size of the lists it fills.
    layOutAdvanced(this, {{"Connection Mode\uFF1A", ComboBox1}, {"Connection Timeout\uFF1A", ComboBox2}}, Button1,
                   Button2);
    bind(Button1, Button2);
}

void TfNhSetDlg::FormCreate() { ComboBox2->addItems(listEntries(&NetDeviceConfig::ConnTimeout)); }

void TfNhSetDlg::Button1Click()
{
    NetDeviceConfig &c = net.DeviceConfig;
    // The stored text is the fallback for when the list yields no index.
    c.ConnMode = netdlg::indexOr(ComboBox1, c.ConnMode);
    c.ConnTimeout = netdlg::indexOr(ComboBox2, c.ConnTimeout);
    leave();
}

PhSetControls buildPhSetDlg(QDialog *d)
{
    PhSetControls c;
    buildAdvancedFrame(d, "fPhSetDlg", QStringLiteral("Serial Advanced Setting"), c.Button1, c.Button2);
    c.Edit1 = forms::edit(d, "Edit1");
    c.Edit2 = forms::edit(d, "Edit2");
    c.ComboBox1 = forms::dropDown(d, "ComboBox1", listEntries(&NetDeviceConfig::OnTheFly));
    // Laid out in the builder, unlike the network dialog, because every list here is already
    // filled.
    layOutAdvanced(d,
                   {{"Max packet length\uFF1A", c.Edit1},
                    {"Max intercharacter delay\uFF1A", c.Edit2},
                    {"On-the-Fly Command\uFF1A", c.ComboBox1}},
                   c.Button1, c.Button2);
    return c;
}

TfPhSetDlg::TfPhSetDlg(QWidget *owner, DeviceProtocol &net)
    : TAdvancedDlg(owner, net), PhSetControls(buildPhSetDlg(this))
{
    bind(Button1, Button2);
}

void TfPhSetDlg::Button1Click()
{
    NetDeviceConfig &c = net.DeviceConfig;
    // Both edits are stored exactly as typed, with no range or character check at this point.
    c.MaxPacketLen = Edit1->text();
    c.MaxCharDelay = Edit2->text();
    c.OnTheFly = netdlg::indexOr(ComboBox1, c.OnTheFly);
    leave();
}
