// What the lab tests share: the simulated modules started for one test, and
// the tool's sends and pauses as the protocol layer reports them.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace netlab {

// orvane-devsim with the given arguments, running until destroyed.
class Devsim {
public:
    explicit Devsim(const QStringList &args = {});
    ~Devsim();
    bool ready() const { return controlPort_ != 0; }
    // One control command and its answer ("" when none came).
    QString control(const QString &command);

private:
    QProcess process_;
    quint16 controlPort_ = 0;
};

// Records the protocol's events ("send HOST TEXT", "pause MS", "events",
// "recv FROM TEXT") while it lives.
class Trace {
public:
    Trace();
    ~Trace();
    QStringList events;
    // Runs on every event as it happens, after it is recorded.
    std::function<void(const QString &event)> onEvent;
    // Events that begin with one of the prefixes, in order.
    QStringList only(const QStringList &prefixes) const;
    int count(const QString &event) const { return int(events.count(event)); }
};

// Processes events until `done` holds; false when `ms` pass first.
bool waitUntil(const std::function<bool()> &done, int ms = 5000);

} // namespace netlab
