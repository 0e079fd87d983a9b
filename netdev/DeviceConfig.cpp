/*
 * Checks the settings before a write, walking the fields in set order. The IP, gateway and mask
 * fields first get an address check of their kind. Any field whose address check passed, or that
 * has none, then gets a character check. plainAddresses rewrites the same three address fields
 * into plain form.
 */
#include "DeviceConfig.h"

#include "DeviceReplies.h"

namespace {

// Host must also pass hostAddress and Mask must pass subnetMask; Any only has to parse as an
// address.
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

QStringList settingProblems(const NetDeviceConfig &c)
{
    QStringList problems;
    for (const auto &s : kSetOrder) {
        const QString label = QString::fromLatin1(s.label);
        QString problem;
        // Remote IP is absent from kAddresses, so it only gets the character check.
        for (const auto &a : kAddresses)
            if (a.field == s.field)
                problem = addressProblem(c.*s.field, a.kind);
        const QString bad = replies::unsendable(c.*s.field);
        // Each field reports at most one problem, and an address problem hides a bad character.
        if (problem.isEmpty() && !bad.isEmpty())
            problem = QStringLiteral("the character \"%1\" cannot be sent to the module.").arg(bad);
        if (!problem.isEmpty())
            problems << label + QStringLiteral(": ") + problem;
    }
    return problems;
}

void plainAddresses(NetDeviceConfig &c)
{
    // Only the three checked address fields are rewritten; remote IP keeps its typed form.
    for (const auto &a : kAddresses)
        c.*a.field = replies::plainAddress(c.*a.field);
}
