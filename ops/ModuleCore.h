// The network-module operations without widgets: what the TCPIP Config page
// and the command line both run, on an endpoint the caller has opened (one
// that could not be bound still sends, from any port). Sends that fail throw
// ESocketError.
#pragma once
#include "DeviceConfig.h"
#include "UdpEndpoint.h"

#include <functional>
#include <optional>
#include <vector>

namespace modules {

inline const QString kBroadcast = QStringLiteral("255.255.255.255");
// What the window says when a module leaves a read unanswered.
inline const QString kNoAnswer = QStringLiteral("Please check device and PC connection status!");

// A module as a search lists it.
struct Module {
    QString mac, ip, userName, deviceName;
};

// The module an identity reply from `from` stands for; none for a reply
// other than "A" and for one without a MAC a row could be worked with.
std::optional<Module> identified(const QString &reply, const QString &from);

// "X" to every module; the answers come to the endpoint's receive handler.
void broadcastSearch(UdpEndpoint &ep);
// A search that listens for `ms`: each module once, as it first answered, in
// the order they answered. Ends early once `enough` holds for those found.
std::vector<Module> search(UdpEndpoint &ep, int ms,
                           const std::function<bool(const std::vector<Module> &)> &enough = {});

// "X" to `address` and the first answer from that very address (whatever
// its letter) within the reply wait; none without one.
std::optional<QString> askAt(UdpEndpoint &ep, Mailbox &box, const QString &address);

// Exchanges in a row without an answer after which a read gives up: a
// module that answers nothing costs three exchanges, not 24.
constexpr int kReadSilentAfter = 3;
// Before each exchange of a read: how many were made so far, of `total`.
using ReadProgress = std::function<void(int done, int total)>;

// The configuration of the module listed at `ip` with `mac`: "X", "W" + MAC,
// "L" and the 21 get commands, each taking only the module's own answer to
// it. A field without an answer stays empty (missingFields names the
// required ones), except MacAddr and IpAddr, which keep the listed values.
// kReadSilentAfter exchanges in a row unanswered end the read there.
NetDeviceConfig readConfig(UdpEndpoint &ep, Mailbox &box, const QString &ip, const QString &mac,
                           const ReadProgress &progress = {});

// What a write heard: the steps the module refused ("what: reason"), the
// settings an answer confirmed, and those no answer of either pass confirmed,
// "Saving the settings" among them when no end command was; whether the
// module stopped answering (three requests in a row), and whether a cancel or
// the program's end cut the write short.
struct WriteResult {
    QStringList refused;
    bool silent = false;
    QStringList confirmed, unconfirmed;
    bool stopped = false;
};
// Before each request: how many were sent so far, of `total`.
using WriteProgress = std::function<void(int sent, int total)>;

// The check both faces make before a write: what keeps `c` from being
// written to the module that reported `was` (settingProblems); when nothing
// does, `c` is put in its plain form, as it goes out.
QStringList checkedForWrite(NetDeviceConfig &c, const NetDeviceConfig &was);

// Writes the 20 settings of `c` (passed through checkedForWrite) to the module
// listed at `ip`: "L", the set commands and "E" there, then "W" + MAC,
// "L" + MAC, the set commands and "E" by broadcast.
WriteResult writeConfig(UdpEndpoint &ep, const QString &ip, const NetDeviceConfig &c,
                        const WriteProgress &progress = {});

// Gives the module listed at `ip` with `mac` the address `newIp`, once there
// and once by broadcast.
WriteResult changeIp(UdpEndpoint &ep, const QString &ip, const QString &mac, const QString &newIp,
                     const WriteProgress &progress = {});

// "B" to every module, so that one flashes its LED: the first that answers,
// with the address it answered from; none when none did.
std::optional<Module> flashLed(UdpEndpoint &ep, Mailbox &box);

// The warning that names refused steps.
QString refusalMessage(const QStringList &refusals);
// The warning a write ends with: refused steps, and the settings no answer
// confirmed; empty when there is nothing to say, and for a write the
// program's end cut short.
QString writeMessage(const WriteResult &result);
// What a cancelled write says: what was confirmed and what was not.
QString cancelMessage(const WriteResult &result);

} // namespace modules
