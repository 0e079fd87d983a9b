/*
 * Builds the shared address-prompt dialog and the handling its subclasses share. buildIpInputForm
 * lays the controls out on the dialog and returns them, and Cancel closes. done() lets a running
 * write turn a close into its cancel. typedAddressOrWarn turns the mask text into a checked plain
 * address or shows why it cannot.
 */
#include "IpInputForm.h"

#include "ops/DeviceReplies.h"
#include "DialogParts.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

IpInputControls buildIpInputForm(QDialog *d, const char *name, const QString &caption)
{
    d->setObjectName(QString::fromLatin1(name));
    d->setWindowTitle(caption);
    IpInputControls c;
    c.GroupBox1 = forms::group(d, "GroupBox1", QString());
    c.Label1 = forms::label(c.GroupBox1, "Label1", QStringLiteral("Please input device IP\uFF1A"));
    // The blank after ";" is the mask's placeholder, so unfilled positions show as spaces, which
    // typedAddress later removes.
    QLineEdit *edit = c.MaskEdit1 = forms::maskEdit(c.GroupBox1, "MaskEdit1", QStringLiteral("999.999.999.999; "));
    edit->setMaxLength(15);
    edit->setFont(forms::fixedFont());
    // Seventeen zero widths in the fixed font leave room for the 15 masked characters plus the
    // frame.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(17, u'0')));
    c.Button1 = forms::button(d, "Button1", QStringLiteral("OK"));
    c.Button2 = forms::button(d, "Button2", QStringLiteral("Cancle"));

    auto *g = new QHBoxLayout(c.GroupBox1);
    g->addWidget(c.Label1);
    g->addWidget(edit, 1);
    auto *v = new QVBoxLayout(d);
    v->addWidget(c.GroupBox1);
    v->addLayout(netdlg::buttonRow({c.Button1, c.Button2}));
    // Fixed at the layout's preferred size, so the dialog cannot be resized.
    d->setFixedSize(d->sizeHint());
    netdlg::noDefaultButton(d);
    return c;
}

TIpInputForm::TIpInputForm(QWidget *owner, DeviceProtocol &protocol, const char *name, const QString &caption)
    : QDialog(owner), IpInputControls(buildIpInputForm(this, name, caption)), net(protocol)
{
    vcl::onClick(static_cast<QAbstractButton *>(Button1), [this] { Button1Click(); });
    vcl::onClick(static_cast<QAbstractButton *>(Button2), [this] { Button2Click(); });
}

void TIpInputForm::Button2Click() { close(); }

void TIpInputForm::done(int result)
{
    // When takeClose() reports that it consumed the close, the dialog stays open and only the
    // write is cancelled.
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
