// The modules on the network: one socket per module address for requests
// sent to it, one on the wildcard address for broadcasts (Linux hands a
// datagram to 255.255.255.255 only to sockets bound to 0.0.0.0, and a
// unicast to the socket bound to its exact address), faults armed per module
// and a control channel on loopback for tests.
#pragma once
#include "Module.h"

#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class QUdpSocket;

namespace devsim {

// A way of answering wrongly, for the requests that begin with `prefix`.
struct Fault {
    enum Kind { Mute, Reply, Late, Twice, From, Refuse, Crlf } kind;
    QString arg;    // Reply: the text; Late: milliseconds; From: address
    QString prefix; // empty: every request
};
// "mute", "reply=TEXT", "late=MS", "twice", "from=ADDR", "refuse", "crlf",
// each optionally followed by "@PREFIX".
std::optional<Fault> parseFault(const QString &text);

class Devsim : public QObject {
    Q_OBJECT
public:
    explicit Devsim(quint16 port);
    ~Devsim() override;

    // Adds a module and binds its address; false (with `error`) when the
    // address cannot be bound.
    bool addModule(const Module &m, QString *error);
    bool listen(QString *error);
    // Control channel on 127.0.0.1; returns its port, 0 on failure.
    quint16 openControl(quint16 port);
    bool arm(int index, const Fault &fault);
    int moduleCount() const { return int(modules_.size()); }

private:
    struct Station {
        Module module;
        std::vector<Fault> faults;
        QStringList log; // requests received: "u TEXT" or "b TEXT"
    };
    // The socket of a module address. `anywhere`: also one the lab lacks, as
    // a module takes whatever address it is given and answers from it.
    QUdpSocket *socketFor(const QString &address, QString *error, bool anywhere = false);
    void receive(QUdpSocket *socket);
    void deliver(Station &s, const QString &request, bool broadcast, const QHostAddress &to, quint16 toPort);
    void answer(Station &s, const QString &text, const QHostAddress &to, quint16 toPort);
    void moved(Station &s);
    void control();
    QString controlCommand(const QString &line);

    quint16 port_;
    QUdpSocket *wildcard_ = nullptr;
    QUdpSocket *control_ = nullptr;
    QMap<QString, QUdpSocket *> sockets_; // by bound address
    QMap<QString, QUdpSocket *> senders_; // for answers from another address
    std::vector<std::unique_ptr<Station>> modules_;
};

} // namespace devsim
