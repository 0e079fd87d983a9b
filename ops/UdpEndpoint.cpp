/*
 * Sends text requests as UDP datagrams and waits for replies while keeping the event loop running.
 * UdpEndpoint binds a socket to a free IPv4 port and hands each arriving datagram to onRead as
 * Latin-1 text with its sender. exchange resends a request until an accept test passes on the
 * Mailbox; WriteSession chains onto onRead for its lifetime and sorts each answer of a sequence of
 * writes into confirmed, refused or missed. A stop check and a stack of CancelScopes are
 * process-wide statics the waits consult through stopRequested.
 */
#include "UdpEndpoint.h"

#include "DeviceReplies.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <sys/socket.h>

namespace {

// receiveDatagram drops whatever of a longer datagram lies past this size.
constexpr qint64 kReceiveBuffer = 8192;

protocol::TraceHook &traceHook()
{
    // Decided once, on first use: only ORVANE_NETTRACE=1 traces to stderr, until setTrace replaces
    // the hook.
    static protocol::TraceHook hook = []() -> protocol::TraceHook {
        if (qEnvironmentVariableIntValue("ORVANE_NETTRACE") != 1)
            return {};
        return [](const QString &e) { std::fprintf(stderr, "net %s\n", qPrintable(e)); };
    }();
    return hook;
}

protocol::StopCheck &stopCheck()
{
    static protocol::StopCheck check;
    return check;
}

protocol::CancelScope *&innermostCancel()
{
    // Each CancelScope links to the scope that was innermost when it was made, forming a stack.
    static protocol::CancelScope *scope = nullptr;
    return scope;
}

void trace(const QString &event)
{
    if (traceHook())
        traceHook()(event);
}

} // namespace

UdpEndpoint::UdpEndpoint(const char *name, bool broadcastOnOpen, QObject *parent)
    : QObject(parent), socket_(new QUdpSocket(this)), broadcastOnOpen_(broadcastOnOpen)
{
    setObjectName(QString::fromLatin1(name));
    connect(socket_, &QUdpSocket::readyRead, this, &UdpEndpoint::readPending);
}

bool UdpEndpoint::isOpen() const { return socket_->state() == QAbstractSocket::BoundState; }

bool UdpEndpoint::open()
{
    if (isOpen())
        return true;
    if (!socket_->bind(QHostAddress::AnyIPv4, 0))
        return false;
    // Qt permits broadcasts on every UDP socket; the dialogs' endpoints start without.
    setBroadcast(broadcastOnOpen_);
    return true;
}

void UdpEndpoint::setBroadcast(bool on)
{
    // Unbound there is no descriptor to set; open applies the setting once bound.
    if (!isOpen())
        return;
    const int value = on ? 1 : 0;
    ::setsockopt(int(socket_->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &value, sizeof value);
}

void UdpEndpoint::setDestination(const QString &host, quint16 port)
{
    host_ = host;
    port_ = port;
}

quint16 UdpEndpoint::localPort() const { return socket_->localPort(); }

void UdpEndpoint::send(const QString &text)
{
    trace(QStringLiteral("send %1 %2").arg(host_, text));
    // Only dotted IPv4 literals are destinations; anything else (a blank octet
    // left in a typed address) fails like an unknown host.
    const std::optional<quint32> to = replies::ipv4(host_);
    if (!to)
        throw ESocketError("Host not found: " + host_.toStdString());
    // A character without a code would go out as "?" and change the request.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; }))
        throw ESocketError("Cannot send " + text.toStdString() + ": a character has no 8-bit code");
    // An endpoint that could not be bound still sends, from any port.
    const QByteArray bytes = text.toLatin1();
    const qint64 sent = socket_->writeDatagram(bytes, QHostAddress(*to), port_);
    if (sent != bytes.size())
        throw ESocketError("Socket error sending to " + host_.toStdString() + ": "
                           + socket_->errorString().toStdString());
}

void UdpEndpoint::readPending()
{
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram(kReceiveBuffer);
        if (!d.isValid())
            break;
        const QString from = QHostAddress(d.senderAddress().toIPv4Address()).toString();
        trace(QStringLiteral("recv %1 %2").arg(from, QString::fromLatin1(d.data())));
        if (onRead)
            onRead(QString::fromLatin1(d.data()), from);
    }
}

namespace protocol {

void setTrace(TraceHook hook) { traceHook() = std::move(hook); }

void setStopCheck(StopCheck check) { stopCheck() = std::move(check); }

// Scopes must end in reverse order of creation, as block-scoped objects do, or the destructor
// restores the wrong outer scope.
CancelScope::CancelScope(std::function<bool()> cancelled) : cancelled_(std::move(cancelled)), outer_(innermostCancel())
{
    innermostCancel() = this;
}

CancelScope::~CancelScope() { innermostCancel() = outer_; }

bool stopRequested()
{
    if (stopCheck() && stopCheck()())
        return true;
    // An operation inside another ends with it.
    for (const CancelScope *s = innermostCancel(); s; s = s->outer_)
        if (s->cancelled_ && s->cancelled_())
            return true;
    return false;
}

void pause(int ms)
{
    if (ms <= 0)
        return;
    trace(QStringLiteral("pause %1").arg(ms));
    // Blocks the thread: no datagram is read and no event handled meanwhile.
    QThread::msleep(ulong(ms));
}

void eventPass()
{
    trace(QStringLiteral("events"));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool positiveReply(const Mailbox &box) { return !box.LastReply.isEmpty() && box.LastReply.front() == u'A'; }

bool replyWait(const Mailbox &box, const AcceptTest &accept, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the blocking event wait when the time is up.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    for (;;) {
        // Events run before the first test, so a reply already queued is accepted without waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (stopRequested())
            return false;
        if (accept(box))
            return true;
        // With ms 500 and 420 ms gone, the timer is set to 80 ms, so the blocking wait below
        // returns by then even if nothing arrives.
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return false;
        deadline.start(int(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

std::optional<QString> exchange(UdpEndpoint &ep, Mailbox &box, const QString &request, Step step,
                                const AcceptTest &accept)
{
    for (int attempt = 0; attempt < kAttempts && !stopRequested(); ++attempt) {
        // What came before the request answers an earlier one.
        ep.receiveNow();
        ep.send(request);
        box.LastReply.clear();
        if (step.pauseMs > 0)
            pause(step.pauseMs);
        if (step.eventPass)
            eventPass();
        if (replyWait(box, accept))
            return box.LastReply;
    }
    // Reached after kAttempts attempts without an accepted reply, or once a stop is requested.
    return std::nullopt;
}

WriteSession::WriteSession(UdpEndpoint &ep, const QStringList &moduleAddresses)
    : ep_(ep), listed_(moduleAddresses), from_(moduleAddresses), onRead_(ep.onRead)
{
    // The previous handler still runs first, then the datagram is kept for takeAnswer; the
    // destructor puts the previous handler back, so the session must not outlive the endpoint.
    ep_.onRead = [this](const QString &text, const QString &from) {
        if (onRead_)
            onRead_(text, from);
        heard_.push_back({text, from});
    };
}

WriteSession::~WriteSession() { ep_.onRead = onRead_; }

void WriteSession::beginPass()
{
    // What receiveNow brings in lands in heard_ and is cleared with it, so nothing from an earlier
    // pass is taken as an answer.
    ep_.receiveNow();
    heard_.clear();
    // Identifying requests may add addresses during a pass; silent_ is not reset, so it tells
    // whether any pass went silent.
    from_ = listed_;
    attributable_ = true;
    passSilent_ = false;
    missed_ = 0;
}

std::optional<WriteSession::Datagram> WriteSession::takeAnswer(bool identifying)
{
    ep_.receiveNow();
    std::optional<Datagram> answer;
    // Only the first fitting datagram counts: non-empty and from a known module address, or for an
    // identifying request any reply starting with 'A'; the rest are dropped with heard_.
    for (const Datagram &d : heard_) {
        const bool module =
            std::any_of(from_.begin(), from_.end(), [&](const QString &a) { return replies::sameAddress(a, d.from); });
        if (!answer && !d.text.isEmpty() && (module || (identifying && d.text.front() == u'A')))
            answer = d;
    }
    heard_.clear();
    return answer;
}

void WriteSession::waitEvents(const QElapsedTimer &clock, qint64 deadline)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const qint64 left = deadline - clock.elapsed();
    if (left <= 0 || stopRequested())
        return;
    // Wakes the blocking event wait when the time is up.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(int(left));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void WriteSession::send(const QString &request, int pauseMs, const QString &what)
{
    exchange(request, pauseMs, what, false);
}

void WriteSession::sendIdentifying(const QString &request, int pauseMs, const QString &what)
{
    exchange(request, pauseMs, what, true);
}

void WriteSession::exchange(const QString &request, int pauseMs, const QString &what, bool identifying)
{
    if (!asked_.contains(what))
        asked_ << what;
    // Once a stop is seen it stays, so every later request of the session is skipped.
    stopped_ = stopped_ || stopRequested();
    if (stopped_)
        return;
    // A request left out still counts, so that the progress keeps its scale.
    const int index = sent_++;
    // After kSilentAfter misses in a row, the rest of the pass is counted but not sent.
    if (passSilent_)
        return;
    if (onSend)
        onSend(index);
    // What came before the request answers an earlier one.
    ep_.receiveNow();
    heard_.clear();
    ep_.send(request);
    // pauseMs is not slept: the loop below keeps processing events for at least that long.
    if (pauseMs > 0)
        trace(QStringLiteral("pause %1").arg(pauseMs));
    QElapsedTimer clock;
    clock.start();
    std::optional<Datagram> answer;
    for (;;) {
        if (!answer)
            answer = takeAnswer(identifying);
        // Ended meanwhile: the answer already here still counts.
        if (stopRequested()) {
            stopped_ = true;
            break;
        }
        const qint64 elapsed = clock.elapsed();
        // An answer ends the wait only after pauseMs; without one the wait runs to the larger of
        // pauseMs and kReplyWaitMs. With pauseMs 300 and an answer at 50 ms, it still lasts 300
        // ms.
        if (elapsed >= pauseMs && (answer || elapsed >= kReplyWaitMs))
            break;
        waitEvents(clock, answer ? pauseMs : std::max<qint64>(pauseMs, kReplyWaitMs));
    }
    if (!answer && stopped_)
        return;
    if (!answer) {
        // A late reply to the missed request could arrive during a later request's wait, so the
        // rest of the pass is no longer judged.
        attributable_ = false;
        if (++missed_ >= kSilentAfter)
            passSilent_ = silent_ = true;
        return;
    }
    missed_ = 0;
    if (!attributable_)
        return;
    // Its sender joins the module addresses, so later requests of the pass take answers from it.
    if (identifying && answer->text.front() == u'A' && !from_.contains(answer->from))
        from_ << answer->from;
    if (answer->text.front() == u'A') {
        if (!confirmed_.contains(what))
            confirmed_ << what;
        return;
    }
    // Each line appears once, however many requests gave the same refusal.
    const QString line = what + QStringLiteral(": ") + replies::refusalReason(answer->text);
    if (!refusals_.contains(line))
        refusals_ << line;
}

QStringList WriteSession::unconfirmed() const
{
    QStringList out;
    // In the order first asked; a what counts as confirmed if any of its requests was.
    for (const QString &what : asked_)
        if (!confirmed_.contains(what))
            out << what;
    return out;
}

} // namespace protocol
