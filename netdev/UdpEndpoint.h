// One endpoint of the device command protocol: a UDP socket on an ephemeral
// port, its destination and the mailbox its receive handler fills, plus the
// two exchange patterns every operation is built from.
#pragma once
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

class QUdpSocket;

// The latest datagram an endpoint received; an unread one is overwritten.
struct Mailbox {
    QString LastReply;
    QString LastReplyFrom;
};

// A send that failed; the handler guard shows it and the operation stops.
class ESocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UdpEndpoint : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDevicePort = 65535;

    // `broadcastOnOpen`: whether the socket may broadcast once bound, before
    // any enableBroadcast().
    UdpEndpoint(const char *name, bool broadcastOnOpen, QObject *parent);

    // The receive handler: runs on the UI thread once per datagram, in order.
    std::function<void(const QString &text, const QString &from)> onRead;

    bool isOpen() const;
    // Binds an ephemeral port on all addresses unless already open; false
    // when the socket cannot be bound.
    bool open();
    void enableBroadcast() { setBroadcast(true); }
    void setDestination(const QString &host, quint16 port = kDevicePort);
    QString destination() const { return host_; }
    quint16 localPort() const;
    // One datagram of exactly the text's bytes; throws ESocketError.
    void send(const QString &text);

private:
    void setBroadcast(bool on);
    void readPending();
    QUdpSocket *socket_;
    bool broadcastOnOpen_;
    QString host_;
    quint16 port_ = 0;
};

namespace protocol {

constexpr int kReplyWaitMs = 1000;
constexpr int kAttempts = 3;

// What each operation sends, sleeps and processes, for diagnostics (set
// ORVANE_NETTRACE=1 to print it) and for tests that check an operation's
// order and pacing.
using TraceHook = std::function<void(const QString &event)>;
void setTrace(TraceHook hook);

// A blocking sleep that processes no events.
void pause(int ms);
// One pass over the pending events.
void eventPass();

using AcceptTest = std::function<bool(const Mailbox &)>;
bool positiveReply(const Mailbox &box);
// Processes events until `accept` holds for the mailbox or `ms` have passed.
bool replyWait(const Mailbox &box, const AcceptTest &accept, int ms = kReplyWaitMs);

struct Step {
    int pauseMs = 0;
    bool eventPass = false;
};
// Up to three attempts of send, empty the mailbox, pause, wait; the accepted
// reply ends the exchange.
std::optional<QString> exchange(UdpEndpoint &ep, Mailbox &box, const QString &request, Step step);
void sendUnawaited(UdpEndpoint &ep, const QString &request, int pauseMs);

// Opens the endpoint, or tells the user its port is taken and goes on.
void openOrWarn(UdpEndpoint &ep);

} // namespace protocol
