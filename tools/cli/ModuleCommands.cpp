// modules search|config get|config set|change-ip|led: the serial-to-Ethernet
// modules, over the same UDP protocol core as the TCPIP Config page.
#include "Commands.h"
#include "ConfigFile.h"

#include "ops/DeviceConfig.h"
#include "ops/DeviceReplies.h"
#include "ops/ModuleCore.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace cli {

namespace {

// How long a search listens, as long as every reply wait.
constexpr int kSearchMs = protocol::kReplyWaitMs;

const std::vector<std::string> kModuleColumns = {"mac", "ip", "user_name", "device_name"};

Json moduleRecord(const modules::Module &m)
{
    Json r;
    r["mac"] = str(m.mac);
    r["ip"] = str(m.ip);
    r["user_name"] = str(m.userName);
    r["device_name"] = str(m.deviceName);
    return r;
}

// The 21 fields by name, in the order of the get commands: what `config
// get` prints and `config set` reads.
Json configRecord(const NetDeviceConfig &c)
{
    Json r;
    for (const ConfigField &f : kGetOrder)
        r[f.name] = str(c.*f.field);
    return r;
}

// A MAC's hex digits in upper case, without separators, to compare MACs
// however they are written.
QString macDigits(const QString &mac) { return mac.toUpper().remove(QRegularExpression(QStringLiteral("[-:.]"))); }

// DEVICE: a module's IP address or its MAC.
struct Device {
    QString ip, mac; // one of them

    static Device parse(const std::string &text)
    {
        const QString t = QString::fromStdString(text).trimmed();
        if (replies::ipv4(t))
            return {replies::plainAddress(t), QString()};
        static const QRegularExpression mac(QStringLiteral("^[0-9A-Fa-f]{2}([-:]?[0-9A-Fa-f]{2}){5}$"));
        if (mac.match(t).hasMatch())
            return {QString(), t};
        throw UsageError("DEVICE: '" + text
                         + "' is neither an IP address such as 192.168.1.7 nor a MAC such as "
                           "02-00-00-00-00-01");
    }
    bool is(const QString &otherMac) const { return macDigits(otherMac) == macDigits(mac); }
};

// The UDP side of one command: as in the window, one endpoint finds the
// module and another talks to it, so a late answer to the search is never
// taken for a command's; Ctrl-C ends every wait.
class Session {
public:
    Session()
    {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QCoreApplication>(argc_, argv_);
        protocol::setStopCheck([] { return StopSignal::requested(); });
        finder_ = open("finder", finderBox_);
        commands_ = open("commands", mailbox);
    }
    ~Session() { protocol::setStopCheck({}); }

    UdpEndpoint &endpoint() { return *commands_; }
    Mailbox mailbox; // the command endpoint's

    // Ends the command once Ctrl-C has ended a wait.
    void checkStop() const
    {
        if (StopSignal::requested())
            throw Interrupted("interrupted");
    }

    // The module DEVICE names: the one answering at its IP address, or the
    // one with its MAC among those a search finds.
    modules::Module find(const Device &d)
    {
        if (!d.ip.isEmpty()) {
            const std::optional<QString> reply = modules::askAt(*finder_, finderBox_, d.ip);
            checkStop();
            if (!reply)
                throw Failure("no module answered at " + str(d.ip) + ": " + str(modules::kNoAnswer));
            if (reply->front() != u'A')
                throw Failure(str(d.ip) + ": " + str(replies::refusalReason(*reply)));
            if (const std::optional<modules::Module> m = modules::identified(*reply, finderBox_.LastReplyFrom))
                return *m;
            throw Failure(str(d.ip) + ": the module's answer names no MAC: \"" + str(reply->trimmed()) + "\"");
        }
        const auto named = [&](const modules::Module &m) { return d.is(m.mac); };
        const std::vector<modules::Module> found = search(named);
        const auto m = std::find_if(found.begin(), found.end(), named);
        if (m == found.end())
            throw Failure("no module " + str(d.mac) + " answered: " + str(modules::kNoAnswer));
        return *m;
    }

    // Every module that answers a broadcast within the search time, or those
    // until `wanted` answers.
    std::vector<modules::Module> search(const std::function<bool(const modules::Module &)> &wanted = {})
    {
        const auto enough = [&](const std::vector<modules::Module> &found) {
            return wanted && std::any_of(found.begin(), found.end(), wanted);
        };
        std::vector<modules::Module> found = modules::search(*finder_, kSearchMs, enough);
        checkStop();
        return found;
    }

private:
    std::unique_ptr<UdpEndpoint> open(const char *name, Mailbox &box)
    {
        auto ep = std::make_unique<UdpEndpoint>(name, true, nullptr);
        if (!ep->open())
            throw Failure("Service port conflict!");
        ep->onRead = [&box](const QString &text, const QString &from) {
            box.LastReply = text;
            box.LastReplyFrom = from;
        };
        return ep;
    }

    static inline int argc_ = 1;
    static inline char arg0_[] = "orvane";
    static inline char *argv_[] = {arg0_, nullptr};
    StopSignal stop_;
    std::unique_ptr<QCoreApplication> app_;
    Mailbox finderBox_;
    std::unique_ptr<UdpEndpoint> finder_, commands_;
};

// A send that fails (no route to the address) is the module not reached.
template <class F> void talking(F &&f)
{
    try {
        f();
    } catch (const ESocketError &e) {
        throw Failure(e.what());
    }
}

// Ctrl-C stops a write after the request in flight: status 130, with what
// the module confirmed by then.
void refused(const modules::WriteResult &result)
{
    if (result.stopped)
        throw Interrupted(str(modules::cancelMessage(result)));
    if (const QString problem = modules::writeMessage(result); !problem.isEmpty())
        throw Failure(str(problem));
}

// --- search ----------------------------------------------------------------------------

void runSearch(Run &run, const Value &at)
{
    // Given empty is not left out: a script's empty variable must not become
    // a broadcast to the whole network.
    if (at.given()) {
        const QString address = replies::typedAddress(QString::fromStdString(at.text));
        if (const QString problem = replies::typedAddressProblem(address, false); !problem.isEmpty())
            throw UsageError("--at: " + str(problem));
        Session s;
        talking([&] {
            run.print({moduleRecord(s.find({replies::plainAddress(address), QString()}))}, kModuleColumns);
        });
        return;
    }
    Session s;
    std::vector<modules::Module> found;
    talking([&] { found = s.search(); });
    std::vector<Json> rows;
    for (const modules::Module &m : found)
        rows.push_back(moduleRecord(m));
    run.print(rows, kModuleColumns);
    if (rows.empty())
        run.note("no module answered");
}

// --- config get / set ---------------------------------------------------------------------

// Reads the module's configuration; Failure when a required field is left
// unanswered, as the window refuses to show it.
NetDeviceConfig readConfig(Run &run, Session &s, const modules::Module &m)
{
    const NetDeviceConfig c = modules::readConfig(s.endpoint(), s.mailbox, m.ip, m.mac);
    s.checkStop();
    if (const QStringList missing = missingFields(c); !missing.isEmpty()) {
        run.note("no answer for " + str(missing.join(QStringLiteral(", "))));
        throw Failure(str(modules::kNoAnswer));
    }
    return c;
}

void runConfigGet(Run &run, const std::string &device)
{
    const Device d = Device::parse(device);
    Session s;
    talking([&] { run.print(configRecord(readConfig(run, s, s.find(d)))); });
}

// The file names the module by MAC: it must be the one DEVICE names.
void checkFileIsFor(const GivenSettings &given, const QString &mac, const std::string &path)
{
    for (const auto &[f, text] : given)
        if (f->field == &NetDeviceConfig::MacAddr && macDigits(text) != macDigits(mac))
            throw UsageError(path + ": the file is for module " + str(text) + ", not " + str(mac)
                             + " (a MAC cannot be set; leave it out to copy settings)");
}

void runConfigSet(Run &run, const std::string &device, const std::string &file)
{
    const Device d = Device::parse(device);
    const auto given = readConfigFile(file);
    const std::string path = configFileName(file);
    if (!d.mac.isEmpty())
        checkFileIsFor(given, d.mac, path);
    Session s;
    talking([&] {
        const modules::Module m = s.find(d);
        checkFileIsFor(given, m.mac, path);
        const NetDeviceConfig was = readConfig(run, s, m);
        NetDeviceConfig c = was;
        for (const auto &[f, text] : given)
            c.*f->field = text;
        // What the file leaves out is the module's own and must pass too.
        if (const QStringList problems = modules::checkedForWrite(c, was); !problems.isEmpty())
            throw UsageError(str(problems.join(QStringLiteral("; "))) + " (as the module reports it; give it in " + path
                             + ")");
        std::vector<Json> rows;
        for (const ConfigField *f : kSetOrder)
            if (c.*f->field != was.*f->field) {
                Json r;
                r["field"] = f->name;
                r["was"] = str(was.*f->field);
                r["now"] = str(c.*f->field);
                rows.push_back(r);
            }
        if (rows.empty()) {
            run.note("the module has these settings already; nothing was written");
        } else {
            refused(modules::writeConfig(s.endpoint(), m.ip, c));
        }
        run.print(rows, {"field", "was", "now"});
    });
}

// --- change-ip, led -------------------------------------------------------------------------

void runChangeIp(Run &run, const std::string &device, const std::string &newIp)
{
    const Device d = Device::parse(device);
    const QString address = replies::typedAddress(QString::fromStdString(newIp));
    if (const QString problem = replies::typedAddressProblem(address, true); !problem.isEmpty())
        throw UsageError("NEWIP: " + str(problem));
    const QString to = replies::plainAddress(address);
    Session s;
    talking([&] {
        const modules::Module m = s.find(d);
        refused(modules::changeIp(s.endpoint(), m.ip, m.mac, to));
        Json r;
        r["mac"] = str(m.mac);
        r["was"] = str(m.ip);
        r["ip"] = str(to);
        run.print(r);
    });
}

void runLed(Run &run, const std::string &device)
{
    const Device d = Device::parse(device);
    Session s;
    talking([&] {
        s.find(d);
        const std::optional<modules::Module> m = modules::flashLed(s.endpoint(), s.mailbox);
        s.checkStop();
        if (!m)
            throw Failure("no module answered \"B\": " + str(modules::kNoAnswer));
        run.print(moduleRecord(*m));
    });
}

struct ModuleOptions {
    Value at;
    std::string device, file, newIp;
};

} // namespace

void addModuleCommands(Registry &r)
{
    auto o = std::make_shared<ModuleOptions>();
    CLI::App *mod =
        r.group(r.app(), "modules", "Find and configure the serial-to-Ethernet network modules (UDP port 65535)");
    const std::string deviceHelp = "The module: its IP address (192.168.1.7) or its MAC (02-00-00-00-00-01)";

    CLI::App *search = r.command(*mod, "search", "List the modules that answer a broadcast, or the one at --at",
                                 [o](Run &run) { runSearch(run, o->at); });
    addValue(search, "--at", o->at, "Ask only this IPv4 address, which may be in another subnet", "IP");

    CLI::App *config = r.group(*mod, "config", "Read or write a module's 21 settings");
    CLI::App *get =
        r.command(*config, "get", "Read every setting of a module (with --format json, the file `config set` reads)",
                  [o](Run &run) { runConfigGet(run, o->device); });
    get->add_option("DEVICE", o->device, deviceHelp)->required();
    CLI::App *set = r.command(*config, "set",
                              "Write the settings a JSON file gives (as `config get --format json` prints them; "
                              "fields left out keep the module's values) and list what changed",
                              [o](Run &run) { runConfigSet(run, o->device, o->file); });
    set->add_option("DEVICE", o->device, deviceHelp)->required();
    set->add_option("FILE", o->file,
                    "The JSON file, or - to read it from standard input (a name given twice is refused)")
        ->required();

    CLI::App *change = r.command(*mod, "change-ip", "Give a module a new IP address",
                                 [o](Run &run) { runChangeIp(run, o->device, o->newIp); });
    change->add_option("DEVICE", o->device, deviceHelp)->required();
    change->add_option("NEWIP", o->newIp, "The new address")->required();

    CLI::App *led = r.command(*mod, "led",
                              "Make a module's LED flash quickly, to tell it apart on site (the request goes to "
                              "every module; prints the one that answered)",
                              [o](Run &run) { runLed(run, o->device); });
    led->add_option("DEVICE", o->device, deviceHelp)->required();
}

} // namespace cli
