/*
 * Models one module as a map of two-letter mnemonics to values, seeded with factory defaults plus
 * its MAC (FE), IP, ON and DN. handle() answers the protocol: "X"/"B" give the identity, "W" and
 * "L" with a MAC pick the module inside broadcasts, a bare "L" opens a session, "G" reads a field,
 * "S" stages a value and "E" applies staged values through setField(). An applied IP change raises
 * a flag that takeAddressChange() reports once so the caller can rebind.
 */
#include "Module.h"

namespace devsim {
namespace {

// Mnemonics and their values when the module leaves the factory.
const std::pair<const char *, const char *> kDefaults[] = {
    {"PN", "20108"},
    {"TP", "1"},
    {"RM", "0"},
    {"CM", "0"},
    {"CT", "10"},
    {"FC", "0"},
    {"DT", "0"},
    {"BR", "3"},
    {"PR", "0"},
    {"BB", "1"},
    {"RC", "0"},
    {"ML", "512"},
    {"MD", "10"},
    {"DI", "192.168.1.192"},
    {"DP", "6000"},
    {"GI", "192.168.1.1"},
    {"NM", "255.255.255.0"},
};

// The command number after the last "|", or -1.
int commandNumber(const QString &request, qsizetype *bar)
{
    *bar = request.lastIndexOf(u'|');
    // Example: "GIP|7" gives bar 3 and 7; "GIP" and "GIP|x" give -1. A negative number after the
    // bar comes back as itself and the caller rejects it like -1.
    if (*bar < 0)
        return -1;
    bool ok = false;
    const int n = request.mid(*bar + 1).toInt(&ok);
    return ok ? n : -1;
}

} // namespace

bool isDottedIp(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        if (p.isEmpty() || p.size() > 3 || p.toUInt(&ok) > 255 || !ok)
            return false;
    }
    return true;
}

Module::Module(QString mac, QString ip, QString userName, QString deviceName)
{
    for (const auto &[mn, value] : kDefaults)
        fields_.insert(QString::fromLatin1(mn), QString::fromLatin1(value));
    // Inserted after the defaults and not validated here.
    fields_.insert(QStringLiteral("FE"), mac);
    fields_.insert(QStringLiteral("IP"), ip);
    fields_.insert(QStringLiteral("ON"), userName);
    fields_.insert(QStringLiteral("DN"), deviceName);
}

bool Module::setField(const QString &mnemonic, const QString &value)
{
    // Only existing mnemonics can be set; FE can be changed here although an "S" request refuses
    // it.
    if (!fields_.contains(mnemonic) || (mnemonic == QLatin1String("IP") && !isDottedIp(value)))
        return false;
    // Setting the same IP again is no change, so no rebind follows.
    if (mnemonic == QLatin1String("IP") && value != ip())
        addressChanged_ = true;
    fields_[mnemonic] = value;
    return true;
}

bool Module::takeAddressChange()
{
    const bool changed = addressChanged_;
    addressChanged_ = false;
    return changed;
}

QString Module::identity() const
{
    // Example: MAC 02-00-00-00-00-01, ON Line1, DN NetModule give "A02-00-00-00-00-01/ORV-NET
    // 1.0*V100R01Line1/NetModule".
    return u'A' + mac() + QStringLiteral("/ORV-NET 1.0*V100R01") + field(QStringLiteral("ON")) + u'/'
        + field(QStringLiteral("DN"));
}

QString Module::apply()
{
    // Applied in key order; clearing picked_ and session_ means later broadcast sets need a new
    // "W" or "L".
    for (auto it = staged_.cbegin(); it != staged_.cend(); ++it)
        setField(it.key(), it.value());
    staged_.clear();
    session_ = false;
    picked_ = false;
    return QStringLiteral("A");
}

bool Module::concerns(const QString &request, bool broadcast) const
{
    // A unicast always concerns the module; a "W" or "L" with a MAC only when the MAC matches.
    if (!broadcast || request == QLatin1String("X") || request == QLatin1String("B"))
        return true;
    const QChar op = request.isEmpty() ? QChar() : request.front();
    if ((op == u'W' || op == u'L') && request.size() > 1)
        return request.mid(1) == mac();
    return picked_;
}

std::optional<QString> Module::handle(const QString &request, bool broadcast)
{
    if (request.isEmpty())
        return std::nullopt;
    if (request == QLatin1String("X") || request == QLatin1String("B"))
        return identity();
    const QChar op = request.front();
    const QString rest = request.mid(1);
    if (op == u'W') {
        // A "W" for another MAC unpicks this module, so picking one leaves the others silent.
        picked_ = rest == mac();
        return picked_ ? std::optional<QString>(QStringLiteral("A")) : std::nullopt;
    }
    if (op == u'L' && !rest.isEmpty()) {
        // A mismatched MAC leaves picked_ and session_ unchanged.
        if (rest != mac())
            return std::nullopt;
        picked_ = session_ = true;
        return QStringLiteral("A");
    }
    if (broadcast && !picked_)
        return std::nullopt;
    if (op == u'L') {
        session_ = true;
        return QStringLiteral("A");
    }
    if (op == u'E')
        return apply();

    qsizetype bar = -1;
    const int number = commandNumber(request, &bar);
    // bar < 3 leaves no room for a mnemonic, e.g. "GI|4" gives "C".
    if ((op != u'G' && op != u'S') || number < 0 || bar < 3)
        return QStringLiteral("C");
    const QString mnemonic = request.mid(1, 2);
    if (!fields_.contains(mnemonic))
        return QStringLiteral("C");
    if (op == u'G')
        return u'A' + fields_.value(mnemonic) + u'|' + QString::number(number);
    if (!session_)
        return QStringLiteral("R");
    const QString value = request.mid(3, bar - 3);
    if (mnemonic == QLatin1String("FE") || (mnemonic == QLatin1String("IP") && !isDottedIp(value)))
        return QStringLiteral("F");
    staged_.insert(mnemonic, value);
    return QStringLiteral("A");
}

} // namespace devsim
