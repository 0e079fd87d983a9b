// One simulated serial-to-Ethernet module: its identity, its configuration
// and what it answers to each request of the device command protocol.
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace devsim {

class Module {
public:
    Module(QString mac, QString ip, QString userName, QString deviceName);

    QString mac() const { return fields_.value(QStringLiteral("FE")); }
    QString ip() const { return fields_.value(QStringLiteral("IP")); }
    QString field(const QString &mnemonic) const { return fields_.value(mnemonic); }
    // Sets a value at once, as if written and applied.
    bool setField(const QString &mnemonic, const QString &value);

    // The reply to one request (none when the module ignores it). A
    // broadcast reaches every module: only "X", "B" and the requests after
    // this module was picked by "W" or "L" followed by its MAC concern it.
    std::optional<QString> handle(const QString &request, bool broadcast);

    // Whether the request is for this module: always when sent to its
    // address; a broadcast only as handle() takes it.
    bool concerns(const QString &request, bool broadcast) const;

    // True once when "E" applied a new IP address.
    bool takeAddressChange();

private:
    QString identity() const;
    QString apply();
    QMap<QString, QString> fields_; // applied values by mnemonic
    QMap<QString, QString> staged_; // set commands waiting for "E"
    bool picked_ = false;           // addressed by MAC within a broadcast
    bool session_ = false;          // "L" seen: set commands accepted
    bool addressChanged_ = false;
};

// A dotted IPv4 address of four decimal octets.
bool isDottedIp(const QString &text);

} // namespace devsim
