/*
 * Shared machinery of the command-line tool: library results become exceptions, option text
 * becomes numbers, choices and an Endpoint, and a Link opens the reader only when a command first
 * asks for it and closes it when destroyed. Registry builds each subcommand with its format and
 * link options and records which one was parsed; run() then builds a Run for it, calls its body
 * and turns each exception type into an exit status and one line on standard error. StopSignal
 * swaps in handlers that only store the signal number and puts the earlier handlers back when
 * destroyed. Changes that cannot be undone pass through confirmed() or confirmPermanent() first.
 */
#include "Cli.h"

#include "ops/CmdLog.h"
#include "ops/LinkOps.h"
#include "ops/PortStatus.h"
#include "ops/ReaderCore.h"

#include <arpa/inet.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>

namespace cli {

using linkops::PortStatus;
using linkops::portStatus;

std::string str(const QString &s) { return s.toStdString(); }

// Plural by a bare "s": counted(1, "tag") gives "1 tag", while counted(0, "tag") and counted(2,
// "tag") give "0 tags" and "2 tags".
std::string counted(long n, const std::string &word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

std::string resultText(const QString &command, int32_t result, int32_t tagError)
{
    return str(cmdlog::lineText(command, result, tagError).trimmed());
}

void check(const QString &command, int32_t result, int32_t tagError)
{
    // Only the low byte of the result is tested, so any result whose low eight bits are zero
    // counts as success.
    if (uint8_t(result) != 0)
        throw Failure(resultText(command, result, tagError));
}

void check(const ops::CommandResult &r) { check(r.command, r.code, r.tagError); }

// --- Option values ------------------------------------------------------------------

std::string Value::name() const { return option ? option->get_name() : std::string("option"); }

CLI::Option *addValue(CLI::App *cmd, const std::string &flags, Value &v, const std::string &help,
                      const std::string &typeName)
{
    // The option is kept in v so that Value::name can quote its flag in later usage errors.
    v.option = cmd->add_option(flags, v.text, help);
    if (!typeName.empty())
        v.option->type_name(typeName);
    return v.option;
}

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::optional<long> decimal(const std::string &text)
{
    // Only plain digits pass: a sign, a space or a hex digit gives nullopt. The nine-digit cap
    // keeps stol within range of a long; "0012" reads as 12.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit))
        return std::nullopt;
    return std::stol(text);
}

} // namespace

int number(const Value &v, int min, int max)
{
    const auto n = decimal(v.text);
    // Both bounds are inclusive, and text that is not a plain number gives the same message as one
    // out of range.
    if (!n || *n < min || *n > max)
        throw UsageError(v.name() + ": '" + v.text + "' is not a number from " + std::to_string(min) + " to "
                         + std::to_string(max));
    return int(*n);
}

int choice(const Value &v, const std::vector<std::string> &names)
{
    // Case-insensitive, and the first match wins: "EU" matches "eu", and the result is that name's
    // index in `names`.
    const std::string t = lower(v.text);
    for (size_t i = 0; i < names.size(); ++i)
        if (t == lower(names[i]))
            return int(i);
    std::string list;
    for (const std::string &n : names)
        list += (list.empty() ? "" : ", ") + n;
    throw UsageError(v.name() + ": '" + v.text + "' is not one of " + list);
}

// --- The reader link ---------------------------------------------------------------

Endpoint Endpoint::parse(const LinkOptions &o)
{
    Endpoint e;
    // Both options given is an error before either is looked at.
    if (o.tcp.given() && o.serial.given())
        throw UsageError("give either --tcp or --serial, not both");
    if (o.tcp.given()) {
        e.kind = Tcp;
        const std::string &t = o.tcp.text;
        const auto colon = t.find(':');
        // Without a colon, substr(0, npos) takes the whole text as the host and e.port keeps
        // Endpoint's default.
        e.host = t.substr(0, colon);
        const std::string quoted = "--tcp: '" + t + "': ";
        if (colon != std::string::npos) {
            const std::string text = t.substr(colon + 1);
            const auto port = decimal(text);
            if (!port || *port < 1 || *port > 65535)
                throw UsageError(quoted + "'" + text + "' is not a TCP port from 1 to 65535 (HOST[:PORT])");
            e.port = int(*port);
        }
        in_addr a{};
        // inet_pton with AF_INET takes only a dotted IPv4 address, so a host name is refused here.
        if (inet_pton(AF_INET, e.host.c_str(), &a) != 1)
            throw UsageError(quoted + "'" + e.host + "' is not an IPv4 address such as 192.168.1.192 (HOST[:PORT])");
        if (o.baud.given())
            throw UsageError("--baud: a TCP/IP link has no rate");
    } else if (o.serial.given() && lower(o.serial.text) != "auto") {
        const std::string &s = o.serial.text;
        // A slash marks a device path; open() writes it into NORVEX_PORTS, so the characters that
        // separate entries there are refused.
        if (s.find('/') != std::string::npos) {
            if (s.find_first_of(";,\n") != std::string::npos)
                throw UsageError("--serial: a device path cannot hold ';' or ','");
            if (access(s.c_str(), F_OK) != 0)
                throw UsageError("--serial: no such device: " + s);
            e.kind = Path;
            e.path = s;
            e.port = 1;
        } else {
            const std::string u = lower(s);
            // "com7" gives 7. "com" gives decimal("") and so nullopt, and "COM13" fails the range
            // check.
            const auto n = u.rfind("com", 0) == 0 ? decimal(u.substr(3)) : std::nullopt;
            if (!n || *n < 1 || *n > 12)
                throw UsageError("--serial: '" + s + "' is not COM1 to COM12, a device path or auto");
            e.kind = Com;
            e.port = int(*n);
        }
    }
    if (o.baud.given()) {
        const auto bps = decimal(o.baud.text);
        // rateCode turns bits per second into the reader's rate code; a rate it does not know
        // gives nullopt and the error below.
        e.baud = bps ? readercore::rateCode(int(*bps)) : std::nullopt;
        if (!e.baud)
            throw UsageError("--baud: '" + o.baud.text + "' is not one of 9600, 19200, 38400, 57600, 115200");
    }
    if (o.timeout.given())
        e.timeoutMs = number(o.timeout, 1, 60000);
    if (o.address.given()) {
        const auto a = readercore::hexAddress(QString::fromStdString(o.address.text));
        if (!a)
            throw UsageError("--address: " + str(readercore::kAddressMessage));
        e.address = *a;
    }
    return e;
}

std::string Endpoint::describe() const
{
    switch (kind) {
    case Tcp: return host + ":" + std::to_string(port);
    case Com: return "COM" + std::to_string(port);
    case Path: return path;
    case Search: break;
    }
    return "the serial ports of the port map";
}

LinkState &Link::open()
{
    // Opening twice is harmless: Run::link calls this before every use and gets the same state
    // back.
    if (open_)
        return l_;
    // The library reads it at every call.
    if (e_.timeoutMs)
        setenv("NORVEX_TIMEOUT_MS", std::to_string(*e_.timeoutMs).c_str(), 1);
    l_.ReaderAddress = e_.address;
    // Reset first, so the open functions do not start from an earlier link's values.
    l_.PortHandle = -1;
    l_.TagErrorCode = -1;
    if (e_.kind == Endpoint::Tcp) {
        const linkops::OpenResult r = linkops::openNet(l_, {e_.port, QString::fromStdString(e_.host), e_.address});
        if (!r.opened())
            throw Failure("no link to " + e_.describe() + ": " + str(r.text.trimmed()) + ": "
                          + str(linkops::netFailureReason(r.code, r.sysError)));
    } else {
        // The library's port map names devices by COM number: a path given
        // on the command line becomes COM1 of this process's map.
        if (e_.kind == Endpoint::Path)
            setenv("NORVEX_PORTS", ("COM1=" + e_.path).c_str(), 1);
        // Port 0 asks the library to search the ports of its map.
        openSerial(e_.kind == Endpoint::Search ? 0 : e_.port);
    }
    // Reached only when no open threw, so open_ is never true for a link that failed to open.
    open_ = true;
    l_.LinkOpen = true;
    l_.OpenedHandle = l_.PortHandle;
    return l_;
}

void Link::openSerial(int32_t port)
{
    const bool search = e_.kind == Endpoint::Search;
    const auto describe = [](const PortStatus &p) { return p.device + " (COM" + std::to_string(p.com) + ")"; };
    // A line another program holds is left alone, even where the exclusive
    // flag does not stop us (root): the two would take each other's answers.
    if (!search)
        if (const PortStatus p = portStatus(port); p.access == PortStatus::Busy)
            throw Failure("cannot open " + describe(p) + ": " + p.detail);
    const linkops::OpenResult r = linkops::openSerial(l_, {port, e_.address, e_.baud});
    if (r.opened()) {
        // Only a search reports the port it settled on, with its device when the map names one.
        if (search && note_) {
            const auto device = linkops::portDevice(r.port);
            note_("using COM" + std::to_string(r.port) + (device ? " (" + str(*device) + ")" : std::string()));
        }
        return;
    }
    std::string why;
    // Ports that could not be opened are the more useful reason. For a named port they replace the
    // generic message, and substr(2) drops the leading "; ".
    for (const PortStatus &p : linkops::portsTried(port))
        if (p.access == PortStatus::Denied || p.access == PortStatus::Busy)
            why += "; cannot open " + describe(p) + ": " + p.detail;
    if (!search && !why.empty())
        throw Failure(why.substr(2));
    throw Failure("no reader answered on " + e_.describe() + ": " + str(r.text.trimmed()) + why);
}

void Link::close()
{
    // Idempotent, so an explicit close followed by the destructor closes the link once.
    if (!open_)
        return;
    // Nothing is left to do with a close that fails: the process is ending.
    if (e_.kind == Endpoint::Tcp)
        static_cast<void>(linkops::closeNet(l_, l_.PortHandle));
    else
        static_cast<void>(linkops::closeSerial(l_, l_.PortHandle));
    open_ = false;
}

Link::~Link() { close(); }

LinkState &Link::reconnect(uint8_t address, std::optional<uint8_t> baud)
{
    // Read before close(), because it is the only record of the port a search found.
    const int32_t port = l_.PortHandle;
    close();
    e_.address = address;
    if (e_.kind != Endpoint::Tcp) {
        // Only a serial link keeps a rate; for TCP the baud argument is ignored.
        e_.baud = baud;
        // The port found stays the one to use.
        if (e_.kind == Endpoint::Search) {
            // Turning a search into a fixed COM port makes the reopen go straight to the port
            // already found instead of searching again.
            e_.kind = Endpoint::Com;
            e_.port = port;
        }
    }
    return open();
}

// --- Commands -------------------------------------------------------------------------

Run::Run(std::string name, Format format, std::optional<Endpoint> endpoint)
    : out(std::cout), err(std::cerr), name_(std::move(name)), format_(format)
{
    // Only reader commands get a Link. Its notes go through this Run's note(), so they carry the
    // command's name.
    if (endpoint)
        link_ = std::make_unique<Link>(std::move(*endpoint), [this](const std::string &text) { note(text); });
}

LinkState &Run::link()
{
    // A command registered without a reader that still asks for one is a programming error, not a
    // user error.
    if (!link_)
        throw std::logic_error(name_ + " has no reader link");
    return link_->open();
}

LinkState &Run::reconnect(uint8_t address, std::optional<uint8_t> baud)
{
    // The link is opened first, so PortHandle holds a real port before reconnect reads and closes
    // it.
    link();
    return link_->reconnect(address, baud);
}

void Run::note(const std::string &text) { err << "orvane " << name_ << ": " << text << std::endl; }

Registry::Registry(CLI::App &app) : app_(app)
{
    formatOption_ = app.add_option("--format", format_, "Output of the command: an aligned table, CSV or JSON")
                        ->check(CLI::IsMember(kFormatNames))
                        ->default_str("table");
    app.add_flag("-j,--json", json_, "The same as --format json");
}

CLI::App *Registry::add(CLI::App &parent, const std::string &name, const std::string &description, Body body,
                        bool reader)
{
    auto entry = std::make_unique<Registered>();
    Registered *s = entry.get();
    s->name = name;
    // The name gathers the parents up to the top app: a "read" under "tag" becomes "tag read", as
    // printed before each error.
    for (CLI::App *p = &parent; p && p != &app_; p = p->get_parent())
        s->name = p->get_name() + " " + s->name;
    s->body = std::move(body);
    s->reader = reader;
    registered_.push_back(std::move(entry));

    CLI::App *cmd = parent.add_subcommand(name, description);
    // Each subcommand has its own --format and -j, so they can follow the command's name; run()
    // weighs them against the top-level ones.
    s->formatOption = cmd->add_option("--format", s->format, "Output: an aligned table, CSV or JSON")
                          ->check(CLI::IsMember(kFormatNames))
                          ->default_str("table");
    cmd->add_flag("-j,--json", s->json, "The same as --format json");
    if (reader) {
        addValue(cmd, "--tcp", s->link.tcp, "The reader at this IPv4 address, TCP port 6000 unless given",
                 "HOST[:PORT]");
        addValue(cmd, "--serial", s->link.serial,
                 "COM1..COM12 through the library's port map, a device path (it becomes COM1 of this "
                 "process's map, NORVEX_PORTS), or auto: search the map's ports (also without --tcp and --serial)",
                 "PORT");
        addValue(cmd, "--baud", s->link.baud,
                 "Serial rate: 9600, 19200, 38400, 57600 or 115200. Without it the rates are tried in turn "
                 "(115200 first), about 0.1 s for each rate the reader does not use: give it to save that",
                 "RATE");
        addValue(cmd, "--address", s->link.address, "Reader address, hexadecimal 00 to FF; FF reaches any reader",
                 "HEX")
            ->default_str("FF");
        addValue(cmd, "--timeout", s->link.timeout,
                 "How long the library waits for the reader, 1 to 60000 ms (as NORVEX_TIMEOUT_MS, which it "
                 "overrides; 1000 unless either is given)",
                 "MS");
    }
    // Parsing a subcommand runs this callback, and the Registered it stores is what run() later
    // executes.
    cmd->callback([this, s] { chosen_ = s; });
    return cmd;
}

CLI::App *Registry::reader(CLI::App &parent, const std::string &name, const std::string &description, Body body)
{
    return add(parent, name, description, std::move(body), true);
}

CLI::App *Registry::command(CLI::App &parent, const std::string &name, const std::string &description, Body body)
{
    return add(parent, name, description, std::move(body), false);
}

CLI::App *Registry::group(CLI::App &parent, const std::string &name, const std::string &description)
{
    CLI::App *cmd = parent.add_subcommand(name, description);
    // A group has no body of its own, so one of its subcommands must be given.
    cmd->require_subcommand(1);
    return cmd;
}

std::string unexpected()
{
    // What a library's exception says is no message for the user.
    try {
        // Rethrows the exception being handled, so this must be called only from inside a catch
        // block.
        throw;
    } catch (const std::bad_alloc &) {
        return "out of memory";
    } catch (...) {
        return "internal error: the command stopped at a fault of orvane; please report it with the command line";
    }
}

int Registry::run()
{
    // No command was chosen on the command line.
    if (!chosen_)
        return kUsage;
    const Registered &s = *chosen_;
    const auto fail = [&](const std::string &text, int status) {
        std::cerr << "orvane " << s.name << ": " << text << std::endl;
        return status;
    };
    try {
        // After the command wins over before it; -j is --format json.
        const std::string name = s.formatOption->count() ? s.format
            : s.json || json_                            ? "json"
            : formatOption_->count()                     ? format_
                                                         : "table";
        const auto format = Format(std::find(kFormatNames.begin(), kFormatNames.end(), name) - kFormatNames.begin());
        // The endpoint is parsed inside the try, so a bad --tcp or --serial ends with the usage
        // status like any other usage error.
        Run run(s.name, format, s.reader ? std::optional<Endpoint>(Endpoint::parse(s.link)) : std::nullopt);
        s.body(run);
        // Output is flushed before success is reported, so a write failure still ends the command
        // through one of the handlers below.
        flushChecked(run.out);
        return kOk;
    } catch (const OutputLost &e) {
        return fail(e.what(), kFailed);
    } catch (const UsageError &e) {
        return fail(e.what(), kUsage);
    } catch (const ops::Refusal &e) {
        return fail(str(e.message()), kUsage);
    } catch (const EConvertError &e) {
        return fail(str(e.message()), kUsage);
    } catch (const Failure &e) {
        return fail(e.what(), kFailed);
    } catch (const Interrupted &e) {
        return fail(e.what(), kInterrupted);
    } catch (...) {
        return fail(unexpected(), kFailed);
    }
}

// --- Ctrl-C ----------------------------------------------------------------------------

namespace {
volatile std::sig_atomic_t stopFlag = 0;
// The handler only stores the number in a volatile sig_atomic_t; the running command polls
// requested() and winds down itself.
extern "C" void raiseStop(int sig) { stopFlag = sig; }
} // namespace

namespace {
// The signals a command ends on cleanly.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
} // namespace

StopSignal::StopSignal()
{
    // Cleared so that a signal from an earlier StopSignal's lifetime does not stop this command.
    stopFlag = 0;
    struct sigaction a {};
    a.sa_handler = raiseStop;
    // sa_flags stays zero, so SA_RESTART is not set, and a blocking system call interrupted by one
    // of these signals returns EINTR.
    sigemptyset(&a.sa_mask);
    // old_[i] keeps the handler that was installed for kStopSignals[i], so the destructor can put
    // each one back.
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &a, &old_[i]);
}

StopSignal::~StopSignal()
{
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &old_[i], nullptr);
}

bool StopSignal::requested() { return stopFlag != 0; }

std::string StopSignal::name()
{
    // The last signal received decides the name; SIGINT, and a flag of 0, both give "Ctrl-C".
    switch (stopFlag) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "Ctrl-C";
    }
}

// --- Changes that cannot be undone --------------------------------------------------------

CLI::Option *addYesOption(CLI::App *cmd, bool &yes)
{
    return cmd->add_flag("-y,--yes", yes, "Go ahead with a change that cannot be undone, without asking");
}

bool confirmed(const std::string &what, bool yes, bool interactive, std::istream &in, std::ostream &err)
{
    // --yes wins, and without a terminal there is no prompt at all. End of input counts as no.
    if (yes)
        return true;
    if (!interactive)
        return false;
    err << what << " cannot be undone. Go ahead? [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in, answer))
        return false;
    answer = lower(answer);
    // Only "y" or "yes", in any case, agree; an empty line refuses.
    return answer == "y" || answer == "yes";
}

void confirmPermanent(const std::string &what, bool yes)
{
    // The refusal names what to do: at a terminal the user said no, without one the only way on is
    // --yes.
    const bool interactive = isatty(STDIN_FILENO);
    if (!confirmed(what, yes, interactive, std::cin, std::cerr))
        throw UsageError(interactive ? "not confirmed: nothing was changed"
                                     : what + " cannot be undone: give --yes to go ahead");
}

} // namespace cli
