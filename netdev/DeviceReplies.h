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
// firmware has always produced for them.
Identity parseIdentity(const QString &reply);

// The value of a reply to the get command numbered `number`: "A" value "|"
// number. Only the whole text after the first "|" equal to the number makes it
// an answer, so "A7|12" does not answer command 1.
std::optional<QString> parseValue(const QString &reply, int number);

// Whether an identity reply's MAC can stand for a device in the list: 1 to
// 64 printable ASCII characters, no blanks.
bool plausibleMac(const QString &mac);

// The "User/Device " column of the device list.
QString nameColumn(const QString &userName, const QString &deviceName);

// Text of an error reply letter; empty for "A" and for unknown letters.
QString ReplyLetterText(QChar letter);

// "G" mnemonic "|" number, and "S" mnemonic value "|" number.
QString getCommand(const char *mnemonic, int number);
QString setCommand(const char *mnemonic, const QString &value, int number);

// What the IP mask edit's check shows for its display text: "Error: " + field
// + "Error IP address" for the first octet field of 256 or more, else empty.
QString ipFieldError(const QString &displayText);
// The typed address: blanks removed. `hasEmptyOctet` is the ".." refusal.
QString typedAddress(const QString &displayText);
bool hasEmptyInnerOctet(const QString &address);

} // namespace replies
