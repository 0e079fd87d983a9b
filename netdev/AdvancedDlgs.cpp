#include "AdvancedDlgs.h"

#include "DeviceProtocol.h"
#include "DialogParts.h"
#include "Setdlg.h"
#include "fZerboltdemomain.h"
#include "platform/Forms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfNhSetDlg *fNhSetDlg = nullptr;
TfPhSetDlg *fPhSetDlg = nullptr;

TAdvancedDlg::TAdvancedDlg(TfrmZerboltdemomain &win, const char *name, const QString &caption)
    : QDialog(&win, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), w(win)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    Button1 = forms::button(this, "Button1", QStringLiteral("OK"));
    Button2 = forms::button(this, "Button2", QStringLiteral("Cancle"));
}

void TAdvancedDlg::finish(const std::initializer_list<std::pair<const char *, QWidget *>> &rows)
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    int n = 0;
    for (const auto &[text, control] : rows)
        form->addRow(forms::label(this, QByteArray("Label" + QByteArray::number(++n)).constData(),
                                  QString::fromUtf8(text)),
                     control);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(netdlg::buttonRow({Button1, Button2}));
    setFixedSize(sizeHint());
    netdlg::noDefaultButton(this);
    vcl::onClick(static_cast<QAbstractButton *>(Button1), [this] { Button1Click(); });
    vcl::onClick(static_cast<QAbstractButton *>(Button2), [this] { Button2Click(); });
}

void TAdvancedDlg::leave()
{
    if (fSetdlg)
        fSetdlg->setEnabled(true);
    hide();
}

void TAdvancedDlg::Button2Click() { leave(); }

void TAdvancedDlg::reject() { Button2Click(); }

TfNhSetDlg::TfNhSetDlg(TfrmZerboltdemomain &win)
    : TAdvancedDlg(win, "fNhSetDlg", QStringLiteral("Network Advanced Setting"))
{
    ComboBox1 = forms::dropDown(this, "ComboBox1", listEntries(&NetDeviceConfig::ConnMode));
    ComboBox2 = forms::dropDown(this, "ComboBox2", {});
    FormCreate();
    finish({{"Connection Mode\uFF1A", ComboBox1}, {"Connection Timeout\uFF1A", ComboBox2}});
}

void TfNhSetDlg::FormCreate() { ComboBox2->addItems(listEntries(&NetDeviceConfig::ConnTimeout)); }

void TfNhSetDlg::Button1Click()
{
    NetDeviceConfig &c = DeviceProtocol::of(w).DeviceConfig;
    c.ConnMode = netdlg::indexOr(ComboBox1, c.ConnMode);
    c.ConnTimeout = netdlg::indexOr(ComboBox2, c.ConnTimeout);
    leave();
}

TfPhSetDlg::TfPhSetDlg(TfrmZerboltdemomain &win)
    : TAdvancedDlg(win, "fPhSetDlg", QStringLiteral("Serial Advanced Setting"))
{
    Edit1 = forms::edit(this, "Edit1");
    Edit2 = forms::edit(this, "Edit2");
    ComboBox1 = forms::dropDown(this, "ComboBox1", listEntries(&NetDeviceConfig::OnTheFly));
    finish({{"Max packet length\uFF1A", Edit1},
            {"Max intercharacter delay\uFF1A", Edit2},
            {"On-the-Fly Command\uFF1A", ComboBox1}});
}

void TfPhSetDlg::Button1Click()
{
    NetDeviceConfig &c = DeviceProtocol::of(w).DeviceConfig;
    c.MaxPacketLen = Edit1->text();
    c.MaxCharDelay = Edit2->text();
    c.OnTheFly = netdlg::indexOr(ComboBox1, c.OnTheFly);
    leave();
}
