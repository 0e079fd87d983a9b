#include "IpInputForm.h"

#include "ops/DeviceReplies.h"
#include "DialogParts.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

TIpInputForm::TIpInputForm(TfrmZerboltdemomain &win, const char *name, const QString &caption)
    : QDialog(&win), w(win)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    GroupBox1 = forms::group(this, "GroupBox1", QString());
    Label1 = forms::label(GroupBox1, "Label1", QStringLiteral("Please input device IP\uFF1A"));
    MaskEdit1 = forms::maskEdit(GroupBox1, "MaskEdit1", QStringLiteral("999.999.999.999; "));
    MaskEdit1->setMaxLength(15);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    MaskEdit1->setFont(courier);
    MaskEdit1->setMinimumWidth(MaskEdit1->fontMetrics().horizontalAdvance(QString(17, u'0')));
    Button1 = forms::button(this, "Button1", QStringLiteral("OK"));
    Button2 = forms::button(this, "Button2", QStringLiteral("Cancle"));

    auto *g = new QHBoxLayout(GroupBox1);
    g->addWidget(Label1);
    g->addWidget(MaskEdit1, 1);
    auto *v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addLayout(netdlg::buttonRow({Button1, Button2}));
    setFixedSize(sizeHint());
    netdlg::noDefaultButton(this);

    vcl::onClick(static_cast<QAbstractButton *>(Button1), [this] { Button1Click(); });
    vcl::onClick(static_cast<QAbstractButton *>(Button2), [this] { Button2Click(); });
}

void TIpInputForm::Button2Click() { close(); }

void TIpInputForm::done(int result)
{
    if (!cancel_.takeClose())
        QDialog::done(result);
}

std::optional<QString> TIpInputForm::typedAddressOrWarn(bool forModule) const
{
    const QString address = replies::typedAddress(MaskEdit1->displayText());
    if (const QString problem = replies::typedAddressProblem(address, forModule); !problem.isEmpty()) {
        Dialogs::messageDlg(problem, Dialogs::Icon::Warning);
        return std::nullopt;
    }
    return replies::plainAddress(address);
}
