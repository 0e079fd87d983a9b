/*
 * Builds and parses the texts of the device protocol. copy() and pos() are 1-based helpers that
 * clamp instead of failing, and the reply parsers are built on them. getCommand and setCommand
 * build the request texts. ipFieldError, typedAddress and hasEmptyInnerOctet check what was typed
 * into the address mask edit.
 */
#include "DeviceReplies.h"

namespace replies {
namespace {

// Characters `from` (1-based) onward, `count` of them (all when negative);
// positions past either end give what is there, never more.
QString copy(const QString &s, qsizetype from, qsizetype count = -1)
{
    // Example: copy("ABC", 0, 2) gives "AB", and copy("ABC", 4) gives an empty string.
    if (from < 1)
        from = 1;
    if (from > s.size())
        return QString();
    return s.mid(from - 1, count < 0 ? -1 : count);
}

// 1-based position, 0 when absent.
qsizetype pos(QChar c, const QString &s) { return s.indexOf(c) + 1; }

} // namespace

Identity parseIdentity(const QString &reply)
{
    Identity id;
    const qsizetype slash = pos(u'/', reply);
    // Example: in "A0011/x" the slash is at 6, so copy(reply, 2, 4) gives "0011". With no slash,
    // or "A/" at the start, the MAC is empty.
    id.mac = slash > 2 ? copy(reply, 2, slash - 2) : QString();
    // Without "*" the names start at the eighth character.
    const QString names = copy(reply, pos(u'*', reply) + 8);
    const qsizetype u = pos(u'/', names);
    id.userName = u > 1 ? copy(names, 1, u - 1) : QString();
    // With no "/" in names, u is 0 and the whole of names becomes deviceName; a leading "/" leaves
    // userName empty.
    id.deviceName = copy(names, u + 1);
    return id;
}

std::optional<QString> parseValue(const QString &reply, int number)
{
    const qsizetype bar = reply.indexOf(u'|');
    // Example: "A7|12" with number 12 gives "7", and with number 1 gives nullopt.
    if (bar < 0 || reply.mid(bar + 1) != QString::number(number))
        return std::nullopt;
    // mid(1, ...) skips the reply letter; a "|" in first place gives an empty value.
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
    // A device name of only "/" leaves the column empty, like two empty names do.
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

QString getCommand(const char *mnemonic, int number)
{
    return u'G' + QLatin1String(mnemonic) + u'|' + QString::number(number);
}

QString setCommand(const char *mnemonic, const QString &value, int number)
{
    return u'S' + QLatin1String(mnemonic) + value + u'|' + QString::number(number);
}

QString ipFieldError(const QString &text)
{
    // The four octet fields at positions 1-3, 5-7, 9-11 and 13-15.
    for (qsizetype start = 0; start < text.size() && start <= 12; start += 4) {
        const QString field = text.mid(start, 3);
        // Blanks before the digits are skipped; anything else reads as 0.
        qsizetype i = 0;
        while (i < field.size() && field[i] == u' ')
            ++i;
        int value = 0;
        // A field of blanks only has no digits and is passed over.
        bool digits = i < field.size();
        for (; i < field.size(); ++i) {
            const char16_t c = field[i].unicode();
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        // Example: display text "300.1  .1  .1  " gives "Error: 300Error IP address".
        if (digits && value >= 256)
            return QStringLiteral("Error: ") + field + QStringLiteral("Error IP address");
    }
    return QString();
}

QString typedAddress(const QString &displayText)
{
    return QString(displayText).remove(u' ');
}

bool hasEmptyInnerOctet(const QString &address) { return address.contains(QLatin1String("..")); }

} // namespace replies
