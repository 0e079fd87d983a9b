// The reply parsers, the request texts and the typed-address checks.
#include "ops/DeviceReplies.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace replies;

namespace {

// Each row gives a raw reply and the MAC, user name, device name and name column that
// parseIdentity and nameColumn must produce. The rows fix the splitting rules. The first character
// is skipped and the MAC runs up to the first "/". Seven characters after a "*" are skipped, or
// the names start at the eighth character when there is no "*". The rest splits at its first "/"
// into user and device, and text without a "/" is all device name. Trailing CR, LF, spaces and
// tabs are dropped.
TEST(Replies, IdentityAndNameColumn)
{
    struct Case {
        const char *reply;
        // Expected results; an empty string means the parser must leave that field empty.
        const char *mac, *user, *device, *column;
    };
    const Case cases[] = {
        {"A02-00-00-00-00-01/x*1234567alpha/beta", "02-00-00-00-00-01", "alpha", "beta", "alpha/beta"},
        {"A02-00-00-00-00-01/x*1234567alpha/", "02-00-00-00-00-01", "alpha", "", "alpha/"},
        {"AM/x*1234567/beta", "M", "", "beta", "/beta"},
        {"AM/x*1234567", "M", "", "", ""},
        {"AM/x*1234567a//", "M", "a", "/", ""},
        {"AM/x*1234567abc", "M", "", "abc", "/abc"},
        // No "*": the names start at the eighth character.
        {"AM/abcdefghij/k", "M", "efghij", "k", "efghij/k"},
        // No "/": no MAC, and the names are all after the eighth character.
        {"A0123456789", "", "", "6789", "/6789"},
        {"A", "", "", "", ""},
        {"", "", "", "", ""},
        // The first "/" after the skipped part splits the names; further ones stay in the device name.
        {"AM/x/y*1234567u/d/e", "M", "u", "d/e", "u/d/e"},
        // Fewer than seven characters after "*".
        {"AM/x*12", "M", "", "", ""},
        // What ends the datagram after the device name is no part of it.
        {"AM/x*1234567u/d\r\n", "M", "u", "d", "u/d"},
        {"AM/x*1234567u/d e \t", "M", "u", "d e", "u/d e"},
    };
    // Each expectation streams the reply, so a failing row names itself in the output.
    for (const Case &c : cases) {
        // fromLatin1 turns each byte into one character, so character positions in the rows match
        // byte positions.
        const Identity id = parseIdentity(QString::fromLatin1(c.reply));
        EXPECT_EQ(id.mac, QLatin1String(c.mac)) << c.reply;
        EXPECT_EQ(id.userName, QLatin1String(c.user)) << c.reply;
        EXPECT_EQ(id.deviceName, QLatin1String(c.device)) << c.reply;
        // nameColumn is fed the names just parsed, so a row checks both functions together:
        // "alpha"/"beta" joins to "alpha/beta", an empty user gives "/beta", and two empty names
        // give "".
        EXPECT_EQ(nameColumn(id.userName, id.deviceName), QLatin1String(c.column)) << c.reply;
    }
}

// Each row gives a reply, the number of the command it answers and the value parseValue must
// return. The value is the text between the first character and the first "|". After that "|" must
// come plain decimal digits equal to the command number, optionally followed by whitespace. A
// sign, an inner space, extra text or a number too large to hold gives nullopt.
TEST(Replies, ValueOnlyForTheSameCommandNumber)
{
    struct Case {
        const char *reply;
        int number;
        // nullopt marks a reply that parseValue must reject for that number.
        std::optional<const char *> value;
    };
    const Case cases[] = {
        {"A3|12", 12, "3"},
        {"A8|12", 12, "8"},
        {"A|12", 12, ""},
        {"A192.168.1.200|4", 4, "192.168.1.200"},
        {"A7|3", 4, std::nullopt},
        {"Ax|12", 1, std::nullopt}, // "|12" does not answer "GON|1"
        {"Ax|1", 12, std::nullopt},
        {"Ax|01", 1, "x"}, // compared as numbers
        {"Ax|0", 1, std::nullopt},
        {"Ax|99999999999999999999", 1, std::nullopt},
        {"A3|12\r\n", 12, "3"},
        {"A3|12 ", 12, "3"},
        {"A3|12\t\n", 12, "3"},
        {"A3|12x", 12, std::nullopt},
        {"A3|12 x", 12, std::nullopt},
        {"A3|1 2", 12, std::nullopt},
        {"A3| 12", 12, std::nullopt},
        {"A3|+12", 12, std::nullopt},
        {"A3", 12, std::nullopt},
        {"A|", 1, std::nullopt},
        {"|1", 1, ""},
        {"", 1, std::nullopt},
        {"Aa|b|2", 2, std::nullopt}, // the first "|" ends the value
    };
    // parseValue is called with the row's own command number, so the same reply can be accepted
    // for one number and refused for another.
    for (const Case &c : cases) {
        const std::optional<QString> v = parseValue(QString::fromLatin1(c.reply), c.number);
        // ASSERT ends the test on a presence mismatch, so inside the if below both optionals hold
        // values and *c.value is never read when empty.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.reply << " for " << c.number;
        if (v)
            EXPECT_EQ(*v, QLatin1String(*c.value)) << c.reply;
    }
    // A NUL after the number, as some modules pad their replies.
    EXPECT_EQ(parseValue(QString::fromLatin1("A3|12\0\0", 7), 12), QStringLiteral("3"));
}

// Oversized, non-ASCII and punctuation-only replies go through both parsers. Every parsed field
// must be at least one character shorter than the reply, and no reply may yield a value for
// command 4.
TEST(Replies, MalformedDatagramsParseWithoutHarm)
{
    // 8192 characters of 'x' after the leading 'A', with no "/", "*" or "|" anywhere.
    QString big(8192, u'x');
    big[0] = u'A';
    // A copy with a "/" at index 4000, so its MAC is the 3999 characters from index 1 to 3999, as
    // checked at the end.
    QString bigSlash = big;
    bigSlash[4000] = u'/';
    // The explicit length 16 keeps the trailing NUL byte, which a plain C-string conversion would
    // stop at, so the string holds all 16 bytes.
    QString nonAscii = QString::fromLatin1("A\xff\xfe/\x80*\x01\x02\x03\x04\x05\x06\x07\xe9/\x00", 16);
    for (const QString &reply : {big, bigSlash, nonAscii, QStringLiteral("A/*"), QStringLiteral("A*"),
                                 QStringLiteral("A||||"), QStringLiteral("/"), QStringLiteral("*")}) {
        const Identity id = parseIdentity(reply);
        for (const QString *field : {&id.mac, &id.userName, &id.deviceName})
            EXPECT_LE(field->size(), reply.size() - 1);
        // None of these replies has "|" followed by the digit 4, so each must be refused.
        EXPECT_FALSE(parseValue(reply, 4).has_value());
    }
    // Only the MAC length is checked here; the other fields fall under the size bound above.
    EXPECT_EQ(parseIdentity(bigSlash).mac.size(), 3999);
}

// plausibleMac accepts both the dashed and the bare hex layout. It rejects empty text, spaces,
// tabs, bytes above 0x7F and a 65-character run.
TEST(Replies, PlausibleMacs)
{
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("02-00-00-00-00-01"), true},
        {QStringLiteral("0080C8AB1234"), true},
        {QString(), false},
        {QStringLiteral("02 00"), false},
        {QString::fromLatin1("\xff\xfe"), false},
        {QString(65, u'1'), false},
        {QStringLiteral("a\tb"), false},
    };
    // The MAC is streamed as std::string so a failure shows which case broke.
    for (const auto &[mac, ok] : cases)
        EXPECT_EQ(plausibleMac(mac), ok) << mac.toStdString();
}

// ReplyLetterText maps the four error letters to fixed texts. Any other letter, including
// lowercase 'c' and the 'A' that starts good replies, gets empty text.
TEST(Replies, LetterTextsAndRequests)
{
    const std::pair<char, const char *> letters[] = {{'C', "Command Error"},
                                                     {'R', "Device refused to do the order"},
                                                     {'D', "can not connect with device"},
                                                     {'F', "Command execution failed"},
                                                     {'A', ""},
                                                     {'c', ""},
                                                     {'Z', ""}};
    for (const auto &[letter, text] : letters)
        EXPECT_EQ(ReplyLetterText(QChar::fromLatin1(letter)), QLatin1String(text)) << letter;
    // A refusal without a text of its own is quoted.
    EXPECT_EQ(refusalReason(QStringLiteral("R|34")), QStringLiteral("Device refused to do the order"));
    // With no letter text, refusalReason quotes the whole reply with its trailing CR LF removed:
    // "Zbusy\r\n" becomes the module answered "Zbusy". An empty reply is quoted as "".
    EXPECT_EQ(refusalReason(QStringLiteral("Zbusy\r\n")), QStringLiteral("the module answered \"Zbusy\""));
    EXPECT_EQ(refusalReason(QString()), QStringLiteral("the module answered \"\""));
    // setCommand joins "S", the two-letter code, the value, "|" and the number, e.g. "PN", "502",
    // 21 gives "SPN502|21". Comparing toLatin1 checks the bytes that go on the wire.
    const QString spn = setCommand("PN", QStringLiteral("502"), 21);
    EXPECT_EQ(spn.toLatin1(), QByteArray("SPN502|21"));
    // getCommand uses "G" and has no value part.
    EXPECT_EQ(getCommand("NM", 21), QStringLiteral("GNM|21"));
    // An empty value leaves just the code and number.
    EXPECT_EQ(setCommand("ON", QString(), 18), QStringLiteral("SON|18"));
}

TEST(Replies, Addresses)
{
    struct Case {
        const char *text;
        const char *plain; // "" when it is no address
        bool host, mask;
    };
    const Case cases[] = {
        {"192.168.1.8", "192.168.1.8", true, false},
        {"192.168.001.008", "192.168.1.8", true, false}, // decimal, never octal
        {"010.0.0.1", "10.0.0.1", true, false},
        {"255.255.255.0", "255.255.255.0", false, true},
        {"255.255.254.0", "255.255.254.0", false, true},
        {"255.255.255.255", "255.255.255.255", false, true},
        {"0.0.0.0", "0.0.0.0", false, true},
        {"255.0.255.0", "255.0.255.0", false, false},
        {"127.0.0.1", "127.0.0.1", false, false},
        {"224.0.0.1", "224.0.0.1", false, false},
        {"223.1.1.1", "223.1.1.1", true, false},
        {"256.1.1.1", "", false, false},
        {"1.1.1.1000", "", false, false},
        {"1.1.1", "", false, false},
        {"1.1.1.1.1", "", false, false},
        {"1..1.1", "", false, false},
        {"1.1.1.", "", false, false},
        {" 1.1.1.1", "", false, false},
        {"1.1.1.+1", "", false, false},
        {"a.b.c.d", "", false, false},
        {"", "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(plainAddress(text), QLatin1String(c.plain));
        const std::optional<quint32> ip = ipv4(text);
        // *c.plain != 0 tests for a non-empty expected form, so ipv4 must succeed on exactly the
        // rows that have one.
        ASSERT_EQ(ip.has_value(), *c.plain != 0);
        if (ip) {
            EXPECT_EQ(hostAddress(*ip), c.host);
            EXPECT_EQ(subnetMask(*ip), c.mask);
        }
    }
    // sameAddress compares parsed values, so "001.008" equals "1.8".
    EXPECT_TRUE(sameAddress(QStringLiteral("192.168.001.008"), QStringLiteral("192.168.1.8")));
    EXPECT_FALSE(sameAddress(QStringLiteral("192.168.1.80"), QStringLiteral("192.168.1.8")));
    // Two empty texts are not the same address because neither parses.
    EXPECT_FALSE(sameAddress(QString(), QString()));
}

TEST(Replies, TypedAddress)
{
    // As the mask edit shows it, and what OK says of it.
    const std::tuple<const char *, bool, const char *> cases[] = {
        {"192.168.1  .7  ", false, ""},
        {"192.168.001.008", true, ""},
        {"192.168.   .5  ", false, "Input IP wrong!"},
        {"   .168.1  .5  ", false, "Input IP wrong!"},
        {"10 .0  .0  .   ", false, "Input IP wrong!"},
        {"   .   .   .   ", false, "Input IP wrong!"},
        {"300.1  .1  .1  ", false, "Input IP wrong! 300 is not a number from 0 to 255."},
        {"1 2.1  .1  .256", false, "Input IP wrong! 256 is not a number from 0 to 255."},
        {"255.255.255.255", false, ""},
        {"255.255.255.255", true, "Input IP wrong! 255.255.255.255 cannot be a module's address."},
        {"192.168.  1.  0", true, "Input IP wrong! 192.168.1.0 is the address of a whole network, not of a module."},
        {"192.168.  1.255", true, "Input IP wrong! 192.168.1.255 is the address of a whole network, not of a module."},
        {"192.168.  1.255", false, ""},
        {"192.168.  1.254", true, ""},
        {"0  .0  .0  .0  ", true, "Input IP wrong! 0.0.0.0 cannot be a module's address."},
    };
    // typedAddress first turns the displayed text into the typed address; the message is about
    // that result, shown in plain form such as 192.168.1.0.
    for (const auto &[display, forModule, problem] : cases)
        EXPECT_EQ(typedAddressProblem(typedAddress(QString::fromLatin1(display)), forModule), QLatin1String(problem))
            << display;
}

// unsendable returns the first character of the value that cannot be sent, or empty text when all
// can. "ü" passes, while "|", "Ł" and "€" are returned. A character outside the BMP comes back
// whole as its surrogate pair, not as half of it.
TEST(Replies, UnsendableCharacters)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Z\u00FCrich"), QString()}, // 8-bit code page: fine
        {QStringLiteral("Z\u00FCrich|x"), QStringLiteral("|")},
        {QStringLiteral("\u0141\u00F3d\u017A"), QStringLiteral("\u0141")},
        {QStringLiteral("10\u20AC"), QStringLiteral("\u20AC")},
        {QStringLiteral("a\U0001F600"), QStringLiteral("\U0001F600")}, // the whole character
        {QString(), QString()},
    };
    for (const auto &[value, bad] : cases)
        EXPECT_EQ(unsendable(value), bad) << value.toStdString();
}

} // namespace
