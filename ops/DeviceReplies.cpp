/*
 * Reads what a network module sends back and builds the commands sent to it. Replies are taken
 * apart by 1-based positions (copy and pos) once trailing blanks, line ends and NULs are dropped,
 * and parseValue also requires that the number echoed after "|" is the one asked for. The address
 * helpers turn a dotted quad into a 32-bit value through ipv4 and test it for host, mask or
 * network use. unsendable finds the first character a command cannot carry.
 */
#include "DeviceReplies.h"

#include <QStringList>
#include <algorithm>

namespace replies {
namespace {

// Characters `from` (1-based) onward, `count` of them (all when negative);
// positions past either end give what is there, never more.
QString copy(const QString &s, qsizetype from, qsizetype count = -1)
{
    // A start before 1 is treated as 1, so copy(s, 0) gives the whole text.
    if (from < 1)
        from = 1;
    if (from > s.size())
        return QString();
    return s.mid(from - 1, count < 0 ? -1 : count);
}

// 1-based position, 0 when absent.
qsizetype pos(QChar c, const QString &s) { return s.indexOf(c) + 1; }

// What a module may put after a reply: blanks, line ends, NULs.
bool trailer(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '\v':
    case '\f':
    case 0: return true;
    default: return false;
    }
}

bool digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// One to three decimal digits, 0 to 255.
std::optional<quint32> octet(const QString &p)
{
    // Leading zeros are allowed, so "001" reads as 1, while "256" and "1234" fail.
    if (p.isEmpty() || p.size() > 3 || !std::all_of(p.begin(), p.end(), digit) || p.toUInt() > 255)
        return std::nullopt;
    return p.toUInt();
}

} // namespace

Identity parseIdentity(const QString &datagram)
{
    QString reply = datagram;
    while (!reply.isEmpty() && trailer(reply.back()))
        reply.chop(1);
    Identity id;
    const qsizetype slash = pos(u'/', reply);
    // The MAC is everything from the second character up to the first "/"; a slash at position 1
    // or 2, or no slash at all, leaves it empty.
    id.mac = slash > 2 ? copy(reply, 2, slash - 2) : QString();
    // Without "*" the names start at the eighth character.
    const QString names = copy(reply, pos(u'*', reply) + 8);
    // With no "/" in the names, u is 0: the user name is empty and the device name is all of the
    // names.
    const qsizetype u = pos(u'/', names);
    id.userName = u > 1 ? copy(names, 1, u - 1) : QString();
    id.deviceName = copy(names, u + 1);
    return id;
}

std::optional<QString> parseValue(const QString &reply, int number)
{
    const qsizetype bar = reply.indexOf(u'|');
    if (bar < 0)
        return std::nullopt;
    qsizetype i = bar + 1;
    qint64 echoed = 0;
    for (; i < reply.size() && digit(reply[i]); ++i)
        echoed = qMin<qint64>(echoed * 10 + (reply[i].unicode() - '0'), 1000000);
    if (i == bar + 1 || echoed != number)
        return std::nullopt;
    for (; i < reply.size(); ++i)
        if (!trailer(reply[i]))
            return std::nullopt;
    // The value leaves out the reply's first character: "x10|12\r\n" asked for as number 12 gives
    // "10".
    return bar >= 1 ? reply.mid(1, bar - 1) : QString();
}

bool plausibleMac(const QString &mac)
{
    if (mac.isEmpty() || mac.size() > 64)
        return false;
    for (QChar c : mac)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false;
    return true;
}

QString nameColumn(const QString &userName, const QString &deviceName)
{
    if ((userName.isEmpty() && deviceName.isEmpty()) || deviceName == QLatin1String("/"))
        return QString();
    return userName + u'/' + deviceName;
}

QString ReplyLetterText(QChar letter)
{
    switch (letter.unicode()) {
    case 'C': return QStringLiteral("Command Error");
    case 'R': return QStringLiteral("Device refused to do the order");
    case 'D': return QStringLiteral("can not connect with device");
    case 'F': return QStringLiteral("Command execution failed");
    default: return QString();
    }
}

QString refusalReason(const QString &reply)
{
    // The first letter names the refusal; an unknown letter, or an empty reply, quotes the trimmed
    // reply instead.
    const QString why = reply.isEmpty() ? QString() : ReplyLetterText(reply.front());
    return why.isEmpty() ? QStringLiteral("the module answered \"%1\"").arg(reply.trimmed()) : why;
}

QString getCommand(const char *mnemonic, int number)
{
    return u'G' + QLatin1String(mnemonic) + u'|' + QString::number(number);
}

QString setCommand(const char *mnemonic, const QString &value, int number)
{
    // No separator comes before the value: setCommand("PN", "502", 21) gives "SPN502|21".
    return u'S' + QLatin1String(mnemonic) + value + u'|' + QString::number(number);
}

std::optional<quint32> ipv4(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 ip = 0;
    for (const QString &p : parts) {
        const std::optional<quint32> o = octet(p);
        if (!o)
            return std::nullopt;
        ip = ip << 8 | *o;
    }
    return ip;
}

QString plainAddress(const QString &text)
{
    const std::optional<quint32> ip = ipv4(text);
    if (!ip)
        return QString();
    return QStringLiteral("%1.%2.%3.%4").arg(*ip >> 24).arg(*ip >> 16 & 0xFF).arg(*ip >> 8 & 0xFF).arg(*ip & 0xFF);
}

bool sameAddress(const QString &a, const QString &b)
{
    const std::optional<quint32> x = ipv4(a);
    return x && x == ipv4(b);
}

bool hostAddress(quint32 ip)
{
    const quint32 first = ip >> 24;
    // A first octet of 0, of 127 or of 224 and above rules out a host, as for 127.0.0.1.
    return first != 0 && first != 127 && first < 224;
}

bool subnetMask(quint32 ip)
{
    // Ones then zeros: the zeros, plus one, make a power of two.
    const quint32 zeros = ~ip;
    return (zeros & (zeros + 1)) == 0;
}

QString typedAddress(const QString &displayText) { return QString(displayText).remove(u' '); }

QString typedAddressProblem(const QString &address, bool forModule)
{
    const QString wrong = QStringLiteral("Input IP wrong!");
    const QStringList parts = address.split(u'.');
    // An empty part, as in "1..2.3", gets the plain message before the per-part check runs.
    if (parts.size() != 4 || parts.contains(QString()))
        return wrong;
    for (const QString &p : parts)
        if (!octet(p))
            return wrong + QStringLiteral(" %1 is not a number from 0 to 255.").arg(p);
    // Every part has passed octet, so ipv4 cannot fail here.
    if (forModule && !hostAddress(*ipv4(address)))
        return wrong + QStringLiteral(" %1 cannot be a module's address.").arg(plainAddress(address));
    // The modules' mask is 255.255.255.0 unless set otherwise: host part 0 is
    // the network itself, 255 its broadcast, neither a module's.
    const quint32 host = *ipv4(address) & 0xFF;
    if (forModule && (host == 0 || host == 0xFF))
        return wrong
            + QStringLiteral(" %1 is the address of a whole network, not of a module.").arg(plainAddress(address));
    return QString();
}

QString unsendable(const QString &value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A "|" in the value would come before the one that introduces the set number. For a
        // character beyond Latin-1, a surrogate pair is returned whole, so the message shows the
        // full character.
        if (c == u'|' || c.unicode() > 0xFF)
            return c.isHighSurrogate() && i + 1 < value.size() ? value.mid(i, 2) : QString(c);
    }
    return QString();
}

} // namespace replies
