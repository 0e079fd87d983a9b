/*
 * Simulates modules behind UDP sockets: each module address gets its own socket, and a wildcard
 * socket on the same port catches broadcasts. receive() routes every datagram to the Station of
 * each module it concerns. deliver() logs the request, picks an armed fault, lets the Module
 * compute its reply, then answers normally, wrongly or not at all. When a request or control
 * command changes a module's IP, moved() binds the new address and reports it on stdout. A
 * loopback control socket lets a test arm faults, read logs and read or set fields while running.
 */
#include "Devsim.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devsim {

// Splits at the first '@' into body and prefix, then at the first '=' into kind and argument, so a
// reply text cannot contain '@'. Late and From need an argument, every other kind except Reply
// must have none, and Reply also takes an empty text. Example: "late=200@GIP" gives Late, "200",
// prefix "GIP"; "from" and "mute=1" give nullopt.
std::optional<Fault> parseFault(const QString &text)
{
    const qsizetype at = text.indexOf(u'@');
    const QString body = at < 0 ? text : text.left(at);
    const QString prefix = at < 0 ? QString() : text.mid(at + 1);
    const qsizetype eq = body.indexOf(u'=');
    const QString kind = eq < 0 ? body : body.left(eq);
    const QString arg = eq < 0 ? QString() : body.mid(eq + 1);
    const std::pair<const char *, Fault::Kind> kinds[] = {{"mute", Fault::Mute}, {"reply", Fault::Reply},
                                                          {"late", Fault::Late}, {"twice", Fault::Twice},
                                                          {"from", Fault::From}, {"refuse", Fault::Refuse},
                                                          {"crlf", Fault::Crlf}};
    for (const auto &[name, k] : kinds) {
        if (kind != QLatin1String(name))
            continue;
        const bool needsArg = k == Fault::Reply || k == Fault::Late || k == Fault::From;
        if (needsArg == arg.isEmpty() && k != Fault::Reply)
            return std::nullopt;
        // toInt() yields 0 for non-numeric text, so "late=abc" is refused here as well as
        // "late=0".
        if (k == Fault::Late && arg.toInt() <= 0)
            return std::nullopt;
        return Fault{k, arg, prefix};
    }
    return std::nullopt;
}

Devsim::Devsim(quint16 port) : port_(port) {}
Devsim::~Devsim() = default;

namespace {

// A socket bound to an address this network does not have, which can still
// send from it (the namespace's own root may). -1 when it cannot be had.
int foreignSocket(const QString &address, quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, qPrintable(address), &a.sin_addr) != 1)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd < 0)
        return -1;
    // IP_FREEBIND allows binding an address no interface has and IP_TRANSPARENT lets the socket
    // send from it; the latter needs network-admin privilege, so any failing step closes the
    // descriptor and yields -1.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0
        && ::setsockopt(fd, SOL_IP, IP_FREEBIND, &on, sizeof on) == 0
        && ::setsockopt(fd, SOL_IP, IP_TRANSPARENT, &on, sizeof on) == 0
        && ::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0)
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

// Sockets are cached by address, so modules sharing an address share one socket. When the normal
// bind fails and `anywhere` is set, a foreign descriptor is wrapped instead. On failure the error
// text is read from the QUdpSocket before it is deleted, and a descriptor it did not adopt is
// closed here.
QUdpSocket *Devsim::socketFor(const QString &address, QString *error, bool anywhere)
{
    if (QUdpSocket *s = sockets_.value(address))
        return s;
    auto *s = new QUdpSocket(this);
    if (!s->bind(QHostAddress(address), port_, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        const int fd = anywhere ? foreignSocket(address, port_) : -1;
        if (fd < 0 || !s->setSocketDescriptor(fd, QAbstractSocket::BoundState)) {
            if (error)
                *error = QStringLiteral("cannot bind %1:%2: %3").arg(address).arg(port_).arg(s->errorString());
            if (fd >= 0)
                ::close(fd);
            delete s;
            return nullptr;
        }
    }
    // Capturing the socket tells receive() which address the datagram arrived on; a socket for an
    // address a module has left stays open and cached.
    connect(s, &QUdpSocket::readyRead, this, [this, s] { receive(s); });
    sockets_.insert(address, s);
    return s;
}

bool Devsim::addModule(const Module &m, QString *error)
{
    if (!socketFor(m.ip(), error))
        return false;
    // Stations are held by unique_ptr so their addresses stay fixed as the vector grows; a delayed
    // answer in deliver() keeps a reference to one.
    modules_.push_back(std::make_unique<Station>(Station{m, {}, {}}));
    return true;
}

bool Devsim::listen(QString *error)
{
    wildcard_ = new QUdpSocket(this);
    // ShareAddress lets this bind coexist with the per-address sockets on the same port.
    if (!wildcard_->bind(QHostAddress::AnyIPv4, port_, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        *error = QStringLiteral("cannot bind 0.0.0.0:%1: %2").arg(port_).arg(wildcard_->errorString());
        return false;
    }
    connect(wildcard_, &QUdpSocket::readyRead, this, [this] { receive(wildcard_); });
    return true;
}

void Devsim::receive(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams()) {
        // Datagrams longer than 8192 bytes are cut to that size.
        const QNetworkDatagram d = socket->receiveDatagram(8192);
        if (!d.isValid())
            break;
        const QString request = QString::fromLatin1(d.data());
        const QHostAddress to = d.destinationAddress();
        // The wildcard socket sees broadcasts and requests to addresses
        // without a module; only the broadcasts concern the modules.
        const bool broadcast = socket == wildcard_;
        if (broadcast && to.toIPv4Address() != 0xFFFFFFFFu && !to.toString().endsWith(QLatin1String(".255")))
            continue;
        // A unicast goes to every module whose current IP equals this socket's address, so
        // requests on the socket of an address a module left reach no module unless another one
        // holds it.
        const QString here = socket->localAddress().toString();
        for (auto &s : modules_)
            if (broadcast || s->module.ip() == here)
                deliver(*s, request, broadcast, d.senderAddress(), quint16(d.senderPort()));
    }
}

void Devsim::deliver(Station &s, const QString &request, bool broadcast, const QHostAddress &to, quint16 toPort)
{
    // Logged before faults are consulted, so refused and muted requests appear too.
    s.log << (broadcast ? QStringLiteral("b ") : QStringLiteral("u ")) + request;
    const Fault *fault = nullptr;
    // The last armed fault whose prefix begins the request wins; an empty prefix matches every
    // request.
    for (const Fault &f : s.faults)
        if (request.startsWith(f.prefix))
            fault = &f;
    // A refused request is not carried out; a broadcast that does not
    // concern the module stays unanswered all the same.
    if (fault && fault->kind == Fault::Refuse) {
        // Refuse skips handle(), so picked, session and staged values stay as they were;
        // concerns() alone decides whether "F" goes out.
        if (s.module.concerns(request, broadcast))
            answer(s, QStringLiteral("F"), to, toPort);
        return;
    }
    std::optional<QString> reply = s.module.handle(request, broadcast);
    // The new address is bound before the reply, so answer() already sends from it.
    if (s.module.takeAddressChange())
        moved(s);
    if (!fault) {
        if (reply)
            answer(s, *reply, to, toPort);
        return;
    }
    switch (fault->kind) {
    // handle() has already run, so staging, applying and moving still happen; only the reply is
    // dropped.
    case Fault::Mute:
    case Fault::Refuse: return;
    case Fault::Crlf:
        if (reply)
            answer(s, *reply + QStringLiteral("\r\n"), to, toPort);
        return;
    // Sent even when handle() gave no reply, such as a broadcast meant for another module.
    case Fault::Reply: answer(s, fault->arg, to, toPort); return;
    case Fault::Twice:
        if (reply) {
            answer(s, *reply, to, toPort);
            answer(s, *reply, to, toPort);
        }
        return;
    case Fault::Late:
        if (reply) {
            // The timer is tied to this object, so it cannot fire after the Devsim is gone.
            QTimer::singleShot(fault->arg.toInt(), this,
                               [this, &s, text = *reply, to, toPort] { answer(s, text, to, toPort); });
        }
        return;
    case Fault::From:
        if (reply) {
            // One socket per answering address is created on first use on an ephemeral port and
            // kept; a failed bind is reported once and that socket is still used for writing.
            QUdpSocket *&sender = senders_[fault->arg];
            if (!sender) {
                sender = new QUdpSocket(this);
                if (!sender->bind(QHostAddress(fault->arg), 0))
                    std::fprintf(stderr, "devsim: cannot answer from %s\n", qPrintable(fault->arg));
            }
            sender->writeDatagram(reply->toLatin1(), to, toPort);
        }
        return;
    }
}

void Devsim::answer(Station &s, const QString &text, const QHostAddress &to, quint16 toPort)
{
    // From the module's own address; a module whose address could not be
    // bound answers from wherever the kernel chooses.
    QUdpSocket *from = sockets_.value(s.module.ip(), wildcard_);
    from->writeDatagram(text.toLatin1(), to, toPort);
}

void Devsim::moved(Station &s)
{
    QString error;
    // The "moved MAC IP" line is printed whether or not the bind worked, and flushed so a reader
    // of the pipe sees it at once.
    if (!socketFor(s.module.ip(), &error, true))
        std::fprintf(stderr, "devsim: module %s moved to %s but %s\n", qPrintable(s.module.mac()),
                     qPrintable(s.module.ip()), qPrintable(error));
    std::printf("moved %s %s\n", qPrintable(s.module.mac()), qPrintable(s.module.ip()));
    std::fflush(stdout);
}

bool Devsim::arm(int index, const Fault &fault)
{
    // Indexes are 1-based as on the command line: index 1 is modules_[0].
    if (index < 1 || index > moduleCount())
        return false;
    modules_[size_t(index - 1)]->faults.push_back(fault);
    return true;
}

quint16 Devsim::openControl(quint16 port)
{
    control_ = new QUdpSocket(this);
    // Port 0 lets the kernel choose; localPort() then returns the chosen port.
    if (!control_->bind(QHostAddress::LocalHost, port))
        return 0;
    connect(control_, &QUdpSocket::readyRead, this, &Devsim::control);
    return control_->localPort();
}

void Devsim::control()
{
    while (control_->hasPendingDatagrams()) {
        const QNetworkDatagram d = control_->receiveDatagram(8192);
        if (!d.isValid())
            break;
        // Each datagram is one command, decoded as UTF-8 without surrounding whitespace; the reply
        // goes back to the sender's address and port.
        const QString reply = controlCommand(QString::fromUtf8(d.data()).trimmed());
        control_->writeDatagram(reply.toUtf8(), d.senderAddress(), quint16(d.senderPort()));
    }
}

// ping | fault N FAULT | clear N | log N | field N MN | set N MN VALUE | ip N
QString Devsim::controlCommand(const QString &line)
{
    // Runs of spaces are ignored. Every command but ping needs a valid module number second, e.g.
    // "log 3" with two modules returns "error no module 3".
    const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
    if (w.value(0) == QLatin1String("ping"))
        return QStringLiteral("pong");
    bool ok = false;
    const int n = w.value(1).toInt(&ok);
    if (!ok || n < 1 || n > moduleCount())
        return QStringLiteral("error no module ") + w.value(1);
    Station &s = *modules_[size_t(n - 1)];
    const QString cmd = w.value(0);
    if (cmd == QLatin1String("fault") && w.size() >= 3) {
        // The fault text is everything from the third word on, so "fault 1 reply=A B@G" arms Reply
        // with text "A B" for requests starting with "G".
        const std::optional<Fault> f = parseFault(line.section(u' ', 2, -1, QString::SectionSkipEmpty));
        if (!f)
            return QStringLiteral("error bad fault");
        s.faults.push_back(*f);
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("clear")) {
        s.faults.clear();
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("log")) {
        // Reading drains the log, so each "log N" returns only requests since the previous one.
        const QString log = s.log.join(u'\n');
        s.log.clear();
        return log;
    }
    // An unknown mnemonic gives an empty string, not an error.
    if (cmd == QLatin1String("field") && w.size() == 3)
        return s.module.field(w[2]);
    if (cmd == QLatin1String("set") && w.size() >= 3) {
        // The value is the rest of the line and may be empty; it applies at once, not staged, and
        // an IP change rebinds as an applied "E" does.
        if (!s.module.setField(w[2], line.section(u' ', 3, -1, QString::SectionSkipEmpty)))
            return QStringLiteral("error bad field");
        if (s.module.takeAddressChange())
            moved(s);
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("ip"))
        return s.module.ip();
    // Also reached by a known command with the wrong word count, such as "field 1" or "fault 1".
    return QStringLiteral("error unknown command");
}

} // namespace devsim
