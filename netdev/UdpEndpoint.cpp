/*
 * Sends Latin-1 text as UDP datagrams to a dotted IPv4 destination and hands each received
 * datagram to `onRead` while the event loop runs. The protocol helpers build request and reply on
 * top of that. `exchange` sends, empties the mailbox, optionally pauses or makes one event pass,
 * then calls `replyWait`. `replyWait` pumps events until the receive handler has filled the
 * mailbox so that the accept test holds. One trace hook, shared by the whole process, can log
 * every send, receive, pause and event pass.
 */
#include "UdpEndpoint.h"

#include "platform/Dialogs.h"
#include "platform/Guard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <cstdio>
#include <sys/socket.h>

namespace {

constexpr qint64 kReceiveBuffer = 8192;

// Only dotted IPv4 literals are destinations; anything else (a blank octet
// left in a typed address) fails like an unknown host.
std::optional<QHostAddress> dottedAddress(const QString &text)
{
    // Needs exactly four parts: "1.2.3" and "1.2.3.4.5" both fail, and so does "1..3.4", because
    // of its empty part.
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 ip = 0;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 3)
            return std::nullopt;
        bool ok = false;
        const uint v = p.toUInt(&ok, 10);
        // The leading-digit check rejects any part that does not begin with a digit, such as one
        // with a sign.
        if (!ok || v > 255 || !p.front().isDigit())
            return std::nullopt;
        ip = ip << 8 | v;
    }
    return QHostAddress(ip);
}

protocol::TraceHook &traceHook()
{
    // The environment is read only once, on first use; after that only setTrace can change the
    // hook, by assigning through the returned reference.
    static protocol::TraceHook hook = [] () -> protocol::TraceHook {
        if (qEnvironmentVariableIntValue("ORVANE_NETTRACE") != 1)
            return {};
        return [](const QString &e) { std::fprintf(stderr, "net %s\n", qPrintable(e)); };
    }();
    return hook;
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
    // The socket has this object as its Qt parent, so it is destroyed together with the endpoint.
    setObjectName(QString::fromLatin1(name));
    connect(socket_, &QUdpSocket::readyRead, this, &UdpEndpoint::readPending);
}

bool UdpEndpoint::isOpen() const { return socket_->state() == QAbstractSocket::BoundState; }

bool UdpEndpoint::open()
{
    if (isOpen())
        return true;
    // Port 0 lets the system pick a free port, so many endpoints can be bound at the same time.
    if (!socket_->bind(QHostAddress::AnyIPv4, 0))
        return false;
    // Qt permits broadcasts on every UDP socket; the dialogs' endpoints start without.
    setBroadcast(broadcastOnOpen_);
    return true;
}

void UdpEndpoint::setBroadcast(bool on)
{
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
    // The text is traced before this check, so a send to a bad host still shows up in the trace.
    const std::optional<QHostAddress> to = dottedAddress(host_);
    if (!to)
        throw ESocketError("Host not found: " + host_.toStdString());
    // An endpoint that could not be bound still sends, from any port.
    const QByteArray bytes = text.toLatin1();
    const qint64 sent = socket_->writeDatagram(bytes, *to, port_);
    // writeDatagram returns -1 on error, so a failed or partial write both end in the exception.
    if (sent != bytes.size())
        throw ESocketError("Socket error sending to " + host_.toStdString() + ": "
                           + socket_->errorString().toStdString());
}

void UdpEndpoint::readPending()
{
    // Drains every queued datagram in one call; each one overwrites the mailbox in turn, so only
    // the last one stays.
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram(kReceiveBuffer);
        if (!d.isValid())
            break;
        // Converting through toIPv4Address gives a plain dotted sender address, the same form that
        // dottedAddress accepts.
        const QString from = QHostAddress(d.senderAddress().toIPv4Address()).toString();
        trace(QStringLiteral("recv %1 %2").arg(from, QString::fromLatin1(d.data())));
        if (onRead)
            vcl::guard([&] { onRead(QString::fromLatin1(d.data()), from); });
    }
}

namespace protocol {

void setTrace(TraceHook hook) { traceHook() = std::move(hook); }

void pause(int ms)
{
    if (ms <= 0)
        return;
    trace(QStringLiteral("pause %1").arg(ms));
    // The thread blocks, so replies that arrive now wait in the socket until events are processed
    // again.
    QThread::msleep(ulong(ms));
}

void eventPass()
{
    trace(QStringLiteral("events"));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool positiveReply(const Mailbox &box)
{
    return !box.LastReply.isEmpty() && box.LastReply.front() == u'A';
}

bool replyWait(const Mailbox &box, const AcceptTest &accept, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the blocking event wait when the time is up.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (accept(box))
            return true;
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return false;
        // The timer is re-armed with the time that is left; with ms 1000 and 300 already passed it
        // fires in 700 ms.
        deadline.start(int(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

std::optional<QString> exchange(UdpEndpoint &ep, Mailbox &box, const QString &request, Step step)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ep.send(request);
        // Clearing after the send is still in time: no events run between the two, so no reply can
        // land in the mailbox first.
        box.LastReply.clear();
        if (step.pauseMs > 0)
            pause(step.pauseMs);
        if (step.eventPass)
            eventPass();
        // Each attempt waits up to kReplyWaitMs after its pause. With kAttempts at 3, a silent
        // device costs about three seconds plus the pauses.
        if (replyWait(box, positiveReply))
            return box.LastReply;
    }
    return std::nullopt;
}

void sendUnawaited(UdpEndpoint &ep, const QString &request, int pauseMs)
{
    ep.send(request);
    pause(pauseMs);
}

void openOrWarn(UdpEndpoint &ep)
{
    // The operation goes on after the warning, because send also works on an unbound socket.
    if (!ep.open())
        Dialogs::messageDlg(QStringLiteral("Service port conflict!"), Dialogs::Icon::Information);
}

} // namespace protocol
