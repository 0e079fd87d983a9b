#include "DeviceConfig.h"

#include "DeviceReplies.h"

namespace {

enum class Address { Host, Any, Mask };

const struct {
    QString NetDeviceConfig::*field;
    Address kind;
} kAddresses[] = {
    {&NetDeviceConfig::IpAddr, Address::Host},
    {&NetDeviceConfig::GatewayIp, Address::Any},
    {&NetDeviceConfig::NetMask, Address::Mask},
};

QString addressProblem(const QString &text, Address kind)
{
    const std::optional<quint32> ip = replies::ipv4(text);
    if (!ip)
        return QStringLiteral("\"%1\" is not an IP address (four numbers from 0 to 255).").arg(text);
    if (kind == Address::Host && !replies::hostAddress(*ip))
        return QStringLiteral("%1 cannot be a module's address.").arg(replies::plainAddress(text));
    if (kind == Address::Mask && !replies::subnetMask(*ip))
        return QStringLiteral("%1 is not a subnet mask.").arg(replies::plainAddress(text));
    return QString();
}

} // namespace

QString settingProblem(const ConfigField &f, const QString &value)
{
    QString problem;
    for (const auto &a : kAddresses)
        if (a.field == f.field)
            problem = addressProblem(value, a.kind);
    const QString bad = replies::unsendable(value);
    if (problem.isEmpty() && !bad.isEmpty())
        problem = QStringLiteral("the character \"%1\" cannot be sent to the module.").arg(bad);
    return problem.isEmpty() ? problem : QString::fromLatin1(f.label) + QStringLiteral(": ") + problem;
}

QStringList settingProblems(const NetDeviceConfig &c)
{
    QStringList problems;
    for (const ConfigField *f : kSetOrder)
        if (const QString problem = settingProblem(*f, c.*f->field); !problem.isEmpty())
            problems << problem;
    return problems;
}

QStringList missingFields(const NetDeviceConfig &c)
{
    QStringList missing;
    for (const ConfigField &f : kGetOrder)
        if (f.required && (c.*f.field).isEmpty())
            missing << QString::fromLatin1(f.label);
    return missing;
}

const ConfigField *fieldNamed(const QString &name)
{
    for (const ConfigField &f : kGetOrder)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

void plainAddresses(NetDeviceConfig &c)
{
    for (const auto &a : kAddresses)
        c.*a.field = replies::plainAddress(c.*a.field);
}
