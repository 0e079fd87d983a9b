// One endpoint of the device command protocol: a UDP socket on an ephemeral
// port, its destination and the mailbox its receive handler fills, plus the
// two patterns every operation is built from: the awaited exchange and the
// paced write.
#pragma once
#include <QHostAddress>
#include <QObject>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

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
    // The most a UDP datagram over IPv4 can carry.
    static constexpr qsizetype kMaxDatagram = 65507;

    // `broadcastOnOpen`: whether the socket may broadcast once bound, before
    // any enableBroadcast().
    UdpEndpoint(const char *name, bool broadcastOnOpen, QObject *parent);

    // The receive handler: runs on the UI thread once per datagram, in order.
    // It must not throw: it runs from the event loop.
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
    // Hands what has arrived to onRead now, without the event loop.
    void receiveNow() { readPending(); }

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

// Whether the program is ending: every wait gives up at once and no
// exchange sends again.
using StopCheck = std::function<bool()>;
void setStopCheck(StopCheck check);
// The program is ending, or the operation under way was cancelled.
bool stopRequested();

// An operation the user may cancel: while it lives, `cancelled` ends every
// wait and exchange as the program's end does, within a wait's event pass.
class CancelScope {
public:
    explicit CancelScope(std::function<bool()> cancelled);
    ~CancelScope();
    CancelScope(const CancelScope &) = delete;
    CancelScope &operator=(const CancelScope &) = delete;

private:
    friend bool stopRequested();
    std::function<bool()> cancelled_;
    CancelScope *outer_;
};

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
// Up to three attempts of send, empty the mailbox, pause, wait; the reply
// `accept` takes ends the exchange.
std::optional<QString> exchange(UdpEndpoint &ep, Mailbox &box, const QString &request, Step step,
                                const AcceptTest &accept = positiveReply);

// A write of unawaited sends that hears what the module answers, so that a
// refused request can be named and one no answer confirmed too. A request's
// answer is the first datagram after it from one of the module's addresses,
// read while its pause runs (which lasts until the answer, up to the reply
// wait); the events run meanwhile. Once a request goes unanswered, later
// answers of the pass are signs of life only: a late answer would be taken
// for the next request's. Three requests in a row without any answer: the
// module has stopped answering, and the rest of the pass is not sent. Once
// the program is ending, nothing more is sent.
class WriteSession {
public:
    static constexpr int kSilentAfter = 3;

    WriteSession(UdpEndpoint &ep, const QStringList &moduleAddresses);
    ~WriteSession();
    WriteSession(const WriteSession &) = delete;
    WriteSession &operator=(const WriteSession &) = delete;

    // A new pass, to another destination: listens afresh, drops what is left.
    void beginPass();
    // Sends and pauses; an "A" confirms `what`, another answer is kept as
    // its refusal.
    void send(const QString &request, int pauseMs, const QString &what);
    // The same for a request only the module itself answers ("W" + its MAC
    // by broadcast): whatever address its "A" comes from is the module's for
    // the rest of the pass, as a module whose address the list no longer
    // knows answers from its own.
    void sendIdentifying(const QString &request, int pauseMs, const QString &what);
    // "what: reason", once for each refused request, in order.
    QStringList refusals() const { return refusals_; }
    // A pass ended because the module had stopped answering.
    bool silent() const { return silent_; }
    // Each `what` that no answer of any pass confirmed, once, in order.
    QStringList unconfirmed() const;
    // The program's end, or a cancel, cut the write short: nothing was sent
    // after the request then in flight.
    bool stopped() const { return stopped_; }
    // Each `what` an answer confirmed, once, in order.
    QStringList confirmed() const { return confirmed_; }
    // Runs before each request is sent, with the number of requests so far.
    std::function<void(int sent)> onSend;

private:
    struct Datagram {
        QString text, from;
    };
    void exchange(const QString &request, int pauseMs, const QString &what, bool identifying);
    std::optional<Datagram> takeAnswer(bool identifying);
    // Processes events until `deadline` ms after `clock` started or an event.
    void waitEvents(const QElapsedTimer &clock, qint64 deadline);
    UdpEndpoint &ep_;
    const QStringList listed_;
    QStringList from_; // the module's addresses in this pass
    std::function<void(const QString &, const QString &)> onRead_;
    std::vector<Datagram> heard_;
    bool attributable_ = true; // no request of the pass went unanswered yet
    bool passSilent_ = false;
    int missed_ = 0, sent_ = 0;
    bool silent_ = false, stopped_ = false;
    QStringList refusals_, confirmed_, asked_;
};

} // namespace protocol
