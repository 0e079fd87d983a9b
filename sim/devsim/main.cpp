// orvane-devsim: simulated serial-to-Ethernet modules answering the device
// command protocol on UDP. Run it inside scripts/lab.
//
//   orvane-devsim [--port N] [--control PORT]
//                 [--module MAC=IP[=USER/DEVICE]]... [--fault INDEX:FAULT]...
//
// Without --module it serves 02-00-00-00-00-01 at 192.168.1.7 and
// 02-00-00-00-00-02 at 192.168.1.8. FAULT is mute, reply=TEXT, late=MS, twice,
// from=ADDR, refuse or crlf, optionally followed by @PREFIX to touch only the requests
// that begin with it (e.g. 1:mute@GNM). Modules are numbered from 1 in the
// order given. When ready it prints
//   ready devsim N modules control 127.0.0.1:PORT
// and the control port takes one command per datagram (see Devsim.cpp).
#include "Devsim.h"
#include "PackageVersion.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char kUsage[] = "usage: orvane-devsim [--port N] [--control PORT] "
                      "[--module MAC=IP[=USER/DEVICE]]... [--fault INDEX:FAULT]...\n"
                      "       orvane-devsim --version\n";

int usage(const char *why)
{
    std::fprintf(stderr, "orvane-devsim: %s\n%s", why, kUsage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    quint16 port = 65535, controlPort = 0;
    QStringList modules, faults;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == QLatin1String("--version")) {
            std::printf("orvane-devsim %s\n", packageVersion());
            return 0;
        }
        if (i + 1 >= args.size())
            return usage("missing value");
        const QString value = args[++i];
        if (a == QLatin1String("--port"))
            port = quint16(value.toUInt());
        else if (a == QLatin1String("--control"))
            controlPort = quint16(value.toUInt());
        else if (a == QLatin1String("--module"))
            modules << value;
        else if (a == QLatin1String("--fault"))
            faults << value;
        else
            return usage("unknown option");
    }
    if (modules.isEmpty())
        modules = QStringList{QStringLiteral("02-00-00-00-00-01=192.168.1.7=Line1/NetModule"),
                              QStringLiteral("02-00-00-00-00-02=192.168.1.8=Line2/NetModule")};

    devsim::Devsim sim(port);
    QString error;
    for (const QString &m : modules) {
        const QStringList p = m.split(u'=');
        if (p.size() < 2 || !devsim::isDottedIp(p[1]))
            return usage("bad --module");
        const QString names = p.value(2, QStringLiteral("user/device"));
        const devsim::Module module(p[0], p[1], names.section(u'/', 0, 0), names.section(u'/', 1));
        if (!sim.addModule(module, &error)) {
            std::fprintf(stderr, "orvane-devsim: %s (run it inside scripts/lab)\n", qPrintable(error));
            return 1;
        }
    }
    for (const QString &f : faults) {
        const std::optional<devsim::Fault> fault = devsim::parseFault(f.section(u':', 1));
        if (!fault || !sim.arm(f.section(u':', 0, 0).toInt(), *fault))
            return usage("bad --fault");
    }
    if (!sim.listen(&error)) {
        std::fprintf(stderr, "orvane-devsim: %s\n", qPrintable(error));
        return 1;
    }
    const quint16 ctl = sim.openControl(controlPort);
    if (!ctl)
        return usage("cannot open the control port");
    std::printf("ready devsim %d modules control 127.0.0.1:%u\n", sim.moduleCount(), ctl);
    std::fflush(stdout);
    return app.exec();
}
