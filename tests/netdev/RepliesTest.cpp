// The reply parsers, the request texts and the typed-address checks.
#include "DeviceReplies.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace replies;

namespace {

TEST(Replies, IdentityAndNameColumn)
{
    struct Case {
        const char *reply;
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
    };
    for (const Case &c : cases) {
        const Identity id = parseIdentity(QString::fromLatin1(c.reply));
        EXPECT_EQ(id.mac, QLatin1String(c.mac)) << c.reply;
        EXPECT_EQ(id.userName, QLatin1String(c.user)) << c.reply;
        EXPECT_EQ(id.deviceName, QLatin1String(c.device)) << c.reply;
        EXPECT_EQ(nameColumn(id.userName, id.deviceName), QLatin1String(c.column)) << c.reply;
    }
}

TEST(Replies, ValueOnlyForTheWholeCommandNumber)
{
    struct Case {
        const char *reply;
        int number;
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
        {"Ax|01", 1, std::nullopt},
        {"A3|12\r\n", 12, std::nullopt},
        {"A3", 12, std::nullopt},
        {"A|", 1, std::nullopt},
        {"|1", 1, ""},
        {"", 1, std::nullopt},
        {"Aa|b|2", 2, std::nullopt}, // the first "|" ends the value
    };
    for (const Case &c : cases) {
        const std::optional<QString> v = parseValue(QString::fromLatin1(c.reply), c.number);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.reply << " for " << c.number;
        if (v)
            EXPECT_EQ(*v, QLatin1String(*c.value)) << c.reply;
    }
}

TEST(Replies, MalformedDatagramsParseWithoutHarm)
{
    QString big(8192, u'x');
    big[0] = u'A';
    QString bigSlash = big;
    bigSlash[4000] = u'/';
    QString nonAscii = QString::fromLatin1("A\xff\xfe/\x80*\x01\x02\x03\x04\x05\x06\x07\xe9/\x00", 16);
    for (const QString &reply : {big, bigSlash, nonAscii, QStringLiteral("A/*"), QStringLiteral("A*"),
                                 QStringLiteral("A||||"), QStringLiteral("/"), QStringLiteral("*")}) {
        const Identity id = parseIdentity(reply);
        for (const QString *field : {&id.mac, &id.userName, &id.deviceName})
            EXPECT_LE(field->size(), reply.size() - 1);
        EXPECT_FALSE(parseValue(reply, 4).has_value());
    }
    EXPECT_EQ(parseIdentity(bigSlash).mac.size(), 3999);
}

TEST(Replies, PlausibleMacs)
{
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("02-00-00-00-00-01"), true}, {QStringLiteral("0080C8AB1234"), true},
        {QString(), false},                           {QStringLiteral("02 00"), false},
        {QString::fromLatin1("\xff\xfe"), false},     {QString(65, u'1'), false},
        {QStringLiteral("a\tb"), false},
    };
    for (const auto &[mac, ok] : cases)
        EXPECT_EQ(plausibleMac(mac), ok) << mac.toStdString();
}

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
    const QString spn = setCommand("PN", QStringLiteral("502"), 21);
    EXPECT_EQ(spn.toLatin1(), QByteArray("SPN502|21"));
    EXPECT_EQ(getCommand("NM", 21), QStringLiteral("GNM|21"));
    EXPECT_EQ(setCommand("ON", QString(), 18), QStringLiteral("SON|18"));
}

TEST(Replies, IpFieldCheck)
{
    const std::pair<const char *, const char *> cases[] = {
        {"300.   .   .   ", "Error: 300Error IP address"},
        {"255.255.255.255", ""},
        {"   .   .   .256", "Error: 256Error IP address"},
        {"1  .999.   .   ", "Error: 999Error IP address"}, // the first field of 256 or more
        {"3  .   .   .   ", ""},                           // a blank after a digit reads as 0
        {" 30.   .   .   ", ""},
        {"  9.   .   .   ", ""},
        {"   .   .   .   ", ""},
        {"192.16", ""}, // a field cut short is read with what it has
        {"192.400", "Error: 400Error IP address"},
        {"", ""},
        {"1.2.3.4.5.6.7.8.9.999", ""}, // only the four octet positions count
    };
    for (const auto &[text, error] : cases)
        EXPECT_EQ(ipFieldError(QString::fromLatin1(text)), QLatin1String(error)) << text;
}

TEST(Replies, TypedAddress)
{
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"192.168.1  .7  ", "192.168.1.7", false},
        {"192.168.   .5  ", "192.168..5", true},
        {"   .168.1  .5  ", ".168.1.5", false},
        {"10 .0  .0  .   ", "10.0.0.", false},
        {"   .   .   .   ", "...", true},
    };
    for (const auto &[display, address, refused] : cases) {
        EXPECT_EQ(typedAddress(QString::fromLatin1(display)), QLatin1String(address));
        EXPECT_EQ(hasEmptyInnerOctet(typedAddress(QString::fromLatin1(display))), refused) << display;
    }
}

} // namespace
