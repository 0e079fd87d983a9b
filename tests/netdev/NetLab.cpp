/*
 * Starts the simulator as a child process and reads its output until it announces the UDP control
 * port, then kills it when destroyed. control() sends one command from a fresh localhost socket
 * and returns the first reply. Trace hooks the protocol layer for its lifetime, records each
 * event, then calls onEvent. waitUntil runs the event loop until a predicate holds or the time
 * runs out.
 */
#include "NetLab.h"

#include "ops/UdpEndpoint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>
#include <csignal>
#include <sys/prctl.h>

namespace netlab {

Devsim::Devsim(const QStringList &args)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The modules go with the test, however it ends.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(QStringLiteral(ORVANE_DEVSIM), args);
    // If the process does not start within 5 s, controlPort_ stays 0 and ready() reports false.
    if (!process_.waitForStarted(5000))
        return;
    const QRegularExpression readyLine(QStringLiteral("^ready devsim \\d+ modules control 127\\.0\\.0\\.1:(\\d+)"));
    // Reads on while lines are buffered or more output arrives within 5 s; lines before the ready
    // line are dropped.
    while (process_.waitForReadyRead(5000) || process_.canReadLine()) {
        while (process_.canReadLine()) {
            const QRegularExpressionMatch m = readyLine.match(QString::fromUtf8(process_.readLine()));
            if (m.hasMatch()) {
                controlPort_ = quint16(m.captured(1).toUInt());
                return;
            }
        }
    }
}

Devsim::~Devsim()
{
    process_.kill();
    process_.waitForFinished(5000);
}

QString Devsim::control(const QString &command)
{
    QUdpSocket s;
    // Binding first gives the simulator an address to send its answer to.
    s.bind(QHostAddress::LocalHost, 0);
    s.writeDatagram(command.toUtf8(), QHostAddress::LocalHost, controlPort_);
    if (!s.waitForReadyRead(5000))
        return QString();
    return QString::fromUtf8(s.receiveDatagram().data());
}

Trace::Trace()
{
    protocol::setTrace([this](const QString &e) {
        events << e;
        if (onEvent)
            onEvent(e);
    });
}

Trace::~Trace() { protocol::setTrace({}); }

QStringList Trace::only(const QStringList &prefixes) const
{
    QStringList out;
    for (const QString &e : events)
        for (const QString &p : prefixes)
            if (e.startsWith(p)) {
                out << e;
                // Stops at the first matching prefix, so an event is listed once.
                break;
            }
    return out;
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick; // wakes the event wait to look at the clock
    tick.start(20);
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace netlab
