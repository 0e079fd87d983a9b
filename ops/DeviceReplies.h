// The text formats of the device command protocol: request texts, the
// identity and value replies, the reply letters and the typed-address checks.
// Pure functions over QtCore only, so the fuzzer links them without the GUI.
#pragma once
#include <QString>
#include <optional>

namespace replies {

struct Identity {
    QString mac;
    QString userName;
    QString deviceName;
};

// "A" MAC "/" ... "*" seven characters, user name "/" device name. Never
// fails: missing separators give the empty or shifted fields the devices'
// firmware has always produced for them. A line end, blanks or NULs that
// end the datagram are not part of the device name.
Identity parseIdentity(const QString &reply);

// The value of a reply to the get command numbered `number`: "A" value "|"
// number. The digits after the first "|" must make that very number, so
// "A7|12" does not answer command 1; after them only blanks, line ends and
// NULs may follow.
std::optional<QString> parseValue(const QString &reply, int number);

// Whether an identity reply's MAC can stand for a device in the list: 1 to
// 64 printable ASCII characters, no blanks.
bool plausibleMac(const QString &mac);

// The "User/Device " column of the device list.
QString nameColumn(const QString &userName, const QString &deviceName);

// Text of an error reply letter; empty for "A" and for unknown letters.
QString ReplyLetterText(QChar letter);
// Why a module that answered `reply` (not "A") did not do what it was asked:
// its letter's text, or the answer itself for a letter without one.
QString refusalReason(const QString &reply);

// "G" mnemonic "|" number, and "S" mnemonic value "|" number.
QString getCommand(const char *mnemonic, int number);
QString setCommand(const char *mnemonic, const QString &value, int number);

// A dotted IPv4 address: four octets of one to three decimal digits, each 0
// to 255. Leading zeros count as decimal ("010" is 10).
std::optional<quint32> ipv4(const QString &text);
// Its plain dotted form ("192.168.001.008" gives "192.168.1.8"); empty when
// it is no address.
QString plainAddress(const QString &text);
// Whether both texts are the same IPv4 address, however written.
bool sameAddress(const QString &a, const QString &b);
// Whether a module can be given the address: not 0.x, loopback, multicast or
// above, where nothing could reach it.
bool hostAddress(quint32 ip);
// A subnet mask: ones, then zeros.
bool subnetMask(quint32 ip);

// The address typed into the IP mask edit: blanks removed.
QString typedAddress(const QString &displayText);
// What is wrong with a typed address, as the IP dialogs say it; empty when it
// is an address. `forModule`: it is to become a module's own address.
QString typedAddressProblem(const QString &address, bool forModule);

// The first character of `value` that a request cannot carry ("|", which
// ends a value, or one the 8-bit encoding has no code for); empty when none.
QString unsendable(const QString &value);

} // namespace replies
