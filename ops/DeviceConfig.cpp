/*
 * Checks configuration values before they are written to a module, and brings accepted ones to
 * plain form. Two tables drive the checks: kAddresses says which fields are addresses and of what
 * kind, and kLists which are list fields and what their entries are. settingProblem runs one value
 * through the address, list and port checks, then the character and length checks. settingProblems
 * applies it along kSetOrder, with fewer checks for values the module reported itself, and
 * plainSettings rewrites addresses and ports once they have passed.
 */
#include "DeviceConfig.h"

#include "DeviceReplies.h"
#include "UdpEndpoint.h"

#include <algorithm>
#include <optional>

namespace {

enum class Address { Host, Any, Mask };

// The module's own IP must also be a usable host address and the mask a valid mask; the other
// address fields may be any dotted quad.
const struct {
    QString NetDeviceConfig::*field;
    Address kind;
} kAddresses[] = {
    {&NetDeviceConfig::IpAddr, Address::Host},
    {&NetDeviceConfig::RemoteIp, Address::Any},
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

const QStringList kDisabledEnabled = {QStringLiteral("Disabled"), QStringLiteral("Enabled")};

// The texts "0" to "count - 1", which is also what a list whose entries are plain numbers looks
// like.
QStringList numbers(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(i);
    return out;
}

// Each list field's entries in index order; the stored value is the entry's position, so Protocol
// "1" means TCP.
const struct {
    QString NetDeviceConfig::*field;
    QStringList entries;
} kLists[] = {
    {&NetDeviceConfig::Protocol, {QStringLiteral("UDP"), QStringLiteral("TCP")}},
    {&NetDeviceConfig::WorkMode, {QStringLiteral("Server"), QStringLiteral("Client")}},
    {&NetDeviceConfig::ConnMode, {QStringLiteral("Immediaately"), QStringLiteral("Connect-with-data")}},
    {&NetDeviceConfig::ConnTimeout, numbers(100)},
    {&NetDeviceConfig::RtsMode, kDisabledEnabled},
    {&NetDeviceConfig::DtrMode, kDisabledEnabled},
    {&NetDeviceConfig::BaudRate,
     {QStringLiteral("1200bps"), QStringLiteral("2400bps"), QStringLiteral("4800bps"), QStringLiteral("9600bps"),
      QStringLiteral("19200bps"), QStringLiteral("38400bps"), QStringLiteral("57600bps"), QStringLiteral("115200bps"),
      QStringLiteral("150bps"), QStringLiteral("300bps"), QStringLiteral("600bps"), QStringLiteral("28800bps")}},
    {&NetDeviceConfig::Parity,
     {QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd"), QStringLiteral("Mark"),
      QStringLiteral("Space")}},
    {&NetDeviceConfig::DataBits, {QStringLiteral("7bits"), QStringLiteral("8bits")}},
    {&NetDeviceConfig::OnTheFly, kDisabledEnabled},
};

// A port's value, when it is one: decimal digits making 0 to 65535.
std::optional<int> port(const QString &text)
{
    // Allowing at most five digits keeps toInt in range; "99999" still passes here and is rejected
    // by the bound below.
    if (text.isEmpty() || text.size() > 5
        || std::any_of(text.begin(), text.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
        return std::nullopt;
    const int value = text.toInt();
    return value <= 65535 ? std::optional<int>(value) : std::nullopt;
}

QString listProblem(const QString &value, const QStringList &entries)
{
    // The value must be the exact decimal text of an index: "1" matches, while "01" and " 1" do
    // not.
    for (int i = 0; i < entries.size(); ++i)
        if (value == QString::number(i))
            return QString();
    // Entries that are their own index are named by their range.
    QString values = QStringLiteral("0 to %1").arg(entries.size() - 1);
    // A list of plain numbers is described as "0 to 99"; any other list names each entry, as in "0
    // UDP, 1 TCP".
    if (entries != numbers(int(entries.size()))) {
        QStringList named;
        for (int i = 0; i < entries.size(); ++i)
            named << QStringLiteral("%1 %2").arg(i).arg(entries[i]);
        values = named.join(QStringLiteral(", "));
    }
    return QStringLiteral("\"%1\" is none of the list's values (%2).").arg(value, values);
}

// What the characters alone keep from going out.
QString characterProblem(const QString &value)
{
    const QString bad = replies::unsendable(value);
    return bad.isEmpty() ? bad : QStringLiteral("the character \"%1\" cannot be sent to the module.").arg(bad);
}

bool isName(const ConfigField &f)
{
    return f.field == &NetDeviceConfig::UserName || f.field == &NetDeviceConfig::DeviceName;
}

// A text too long for the one datagram its set request is (a longer one
// fails at the socket), or a name the identity answer would split.
QString textProblem(const ConfigField &f, const QString &value)
{
    const qsizetype most = maxSettingLength(f);
    if (value.size() > most)
        return QStringLiteral("%1 characters are more than one request to the module can carry (at most %2).")
            .arg(value.size())
            .arg(most);
    if (isName(f) && value.contains(u'/'))
        return QStringLiteral("a name cannot hold \"/\": the module's answer to a search divides the user "
                              "and device names at the first \"/\".");
    return QString();
}

QString labelled(const ConfigField &f, const QString &problem)
{
    // The caption goes only in front of a real problem; an empty result stays empty, so callers
    // can test isEmpty().
    return problem.isEmpty() ? problem : QString::fromLatin1(f.label) + QStringLiteral(": ") + problem;
}

} // namespace

const QStringList &listEntries(QString NetDeviceConfig::*field)
{
    // A static empty list, because the returned reference must outlive the call when no table row
    // matches.
    static const QStringList none;
    for (const auto &l : kLists)
        if (l.field == field)
            return l.entries;
    return none;
}

const QStringList &listEntries(const ConfigField &f) { return listEntries(f.field); }

qsizetype maxSettingLength(const ConfigField &f)
{
    // The set numbers have two digits: "S" + mnemonic + value + "|" + number.
    return UdpEndpoint::kMaxDatagram - replies::setCommand(f.mnemonic, QString(), kFirstSetNumber).size();
}

bool isPort(const ConfigField &f)
{
    return f.field == &NetDeviceConfig::PortNo || f.field == &NetDeviceConfig::RemotePort;
}

QString settingProblem(const ConfigField &f, const QString &value)
{
    // The address, list and port checks each assign `problem`, but no field is in more than one of
    // them; the character and length checks run only if those passed. PortNo "70000" has five
    // digits but exceeds 65535, giving "Port: "70000" is not a port number (0 to 65535).".
    QString problem;
    for (const auto &a : kAddresses)
        if (a.field == f.field)
            problem = addressProblem(value, a.kind);
    if (const QStringList &entries = listEntries(f); !entries.isEmpty())
        problem = listProblem(value, entries);
    if (isPort(f) && !port(value))
        problem = QStringLiteral("\"%1\" is not a port number (0 to 65535).").arg(value);
    if (problem.isEmpty())
        problem = characterProblem(value);
    if (problem.isEmpty())
        problem = textProblem(f, value);
    return labelled(f, problem);
}

QStringList settingProblems(const NetDeviceConfig &c, const NetDeviceConfig &was)
{
    QStringList problems;
    for (const ConfigField *f : kSetOrder) {
        const QString &value = c.*f->field;
        // A name the module holds already goes back as it is, "/" and all.
        const bool own = value == was.*f->field && (isPort(*f) || isName(*f) || !listEntries(*f).isEmpty());
        if (const QString problem = own ? labelled(*f, characterProblem(value)) : settingProblem(*f, value);
            !problem.isEmpty())
            problems << problem;
    }
    return problems;
}

QStringList missingFields(const NetDeviceConfig &c)
{
    QStringList missing;
    // Only required fields are counted, and only a value that is exactly empty counts as missing.
    for (const ConfigField &f : kGetOrder)
        if (f.required && (c.*f.field).isEmpty())
            missing << QString::fromLatin1(f.label);
    return missing;
}

const ConfigField *fieldNamed(const QString &name)
{
    // The match is exact, so "IP" does not find the field named "ip".
    for (const ConfigField &f : kGetOrder)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

void plainSettings(NetDeviceConfig &c)
{
    // plainAddress gives an empty string for text that is no address, so these values must already
    // have passed the address check.
    for (const auto &a : kAddresses)
        c.*a.field = replies::plainAddress(c.*a.field);
    // Only ports that parse are rewritten ("0502" becomes "502"); any other value is left as it
    // is.
    for (const ConfigField *f : kSetOrder)
        if (isPort(*f))
            if (const std::optional<int> p = port(c.*f->field))
                c.*f->field = QString::number(*p);
}
