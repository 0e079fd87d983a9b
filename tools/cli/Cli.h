// The frame every orvane command runs in: exit statuses and the errors that
// lead to them, option values, the reader link, the output formats, Ctrl-C,
// and the confirmation of changes that cannot be undone.
#pragma once
#include "Output.h"
#include "ops/CommandResult.h"
#include "ops/LinkState.h"

#include <CLI/CLI.hpp>
#include <QString>

#include <csignal>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

enum Exit : int {
    kOk = 0,
    kFailed = 1,       // the reader (tag, module) answered with an error
    kUsage = 2,        // a usage error or bad input; nothing was sent
    kInterrupted = 130 // Ctrl-C ended a command that had more to do
};

// Bad input: exit 2. Thrown before the first library call that it concerns.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The reader answered with an error, or did not answer: exit 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Ctrl-C or a termination request ended the command after it cleaned up.
struct Interrupted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Inside a catch block: the exception being handled in the program's own
// words (no library's message reaches the user).
std::string unexpected();

// The command-log text the window shows for a call, without the time:
// “GetReaderInformation” Command Response=0x30(Communication error).
std::string resultText(const QString &command, int32_t result, int32_t tagError = -1);
// Failure with that text unless the result's low byte is 0.
void check(const QString &command, int32_t result, int32_t tagError = -1);
// An operation's result, under the name the operation gave it.
void check(const ops::CommandResult &r);

std::string str(const QString &s);
// "1 tag", "2 tags": the count and the word, plural with an s.
std::string counted(long n, const std::string &word);

// --- Option values ------------------------------------------------------------

// An option's text, and whether it was given at all (an empty text may be
// given on purpose).
struct Value {
    std::string text;
    CLI::Option *option = nullptr;

    bool given() const { return option && option->count() > 0; }
    std::string name() const; // "--power"
};
CLI::Option *addValue(CLI::App *cmd, const std::string &flags, Value &v, const std::string &help,
                      const std::string &typeName = "");

// A decimal number from min to max, or UsageError naming the option.
int number(const Value &v, int min, int max);
// One of `names` (case does not matter): its index, or UsageError.
int choice(const Value &v, const std::vector<std::string> &names);
// Runs a rule of the core; its refusals and conversion errors name the option.
template <class F> auto rule(const Value &v, F &&f) -> decltype(f());

// --- The reader link ------------------------------------------------------------

struct LinkOptions {
    Value tcp, serial, baud, address, timeout;
};

// Where the link goes, checked without any library call.
struct Endpoint {
    enum Kind { Tcp, Com, Path, Search } kind = Search;
    std::string host;            // Tcp
    int port = 6000;             // Tcp: the TCP port; Com: the COM number
    std::string path;            // Path: the device
    std::optional<uint8_t> baud; // nothing: try the rates in turn
    uint8_t address = 0xFF;
    std::optional<int> timeoutMs; // NORVEX_TIMEOUT_MS for this process

    static Endpoint parse(const LinkOptions &o);
    std::string describe() const;
};

// The link of one command, opened on first use and closed at the end.
class Link {
public:
    // `note` tells the user which port a search found.
    Link(Endpoint e, std::function<void(const std::string &)> note) : e_(std::move(e)), note_(std::move(note)) {}
    ~Link();
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    LinkState &open();
    bool tcp() const { return e_.kind == Endpoint::Tcp; }
    // Closes the link and opens it again to the reader at `address`, at the
    // rate `baud` on a serial line: after the reader's own have changed.
    LinkState &reconnect(uint8_t address, std::optional<uint8_t> baud);

private:
    void openSerial(int32_t port);
    void close();

    Endpoint e_;
    std::function<void(const std::string &)> note_;
    LinkState l_;
    bool open_ = false;
};

// --- Commands -------------------------------------------------------------------

// What a command's body gets: where to write, and the link.
class Run {
public:
    Run(std::string name, Format format, std::optional<Endpoint> endpoint);

    const std::string &name() const { return name_; }
    Format format() const { return format_; }
    std::ostream &out; // data
    std::ostream &err; // progress and diagnostics

    // Opens the link on first use: check every input before calling it.
    LinkState &link();
    // Whether the link goes over a serial line.
    bool serial() const { return link_ && !link_->tcp(); }
    // Link::reconnect.
    LinkState &reconnect(uint8_t address, std::optional<uint8_t> baud);

    void print(const Json &record) { printRecord(out, format_, record); }
    void print(const std::vector<Json> &records, const std::vector<std::string> &columns)
    {
        printRecords(out, format_, records, columns);
    }
    // A note on standard error: "orvane NAME: text".
    void note(const std::string &text);

private:
    std::string name_;
    Format format_;
    std::unique_ptr<Link> link_;
};

class Registry {
public:
    using Body = std::function<void(Run &)>;

    // Adds --format and -j to the program itself, so they may also stand
    // before the command.
    explicit Registry(CLI::App &app);
    CLI::App &app() { return app_; }

    // A command that talks to a reader: the link options and --format are
    // added to it.
    CLI::App *reader(CLI::App &parent, const std::string &name, const std::string &description, Body body);
    // A command without a reader link: --format only.
    CLI::App *command(CLI::App &parent, const std::string &name, const std::string &description, Body body);
    // A command that only holds others ("workmode get|set").
    CLI::App *group(CLI::App &parent, const std::string &name, const std::string &description);

    // After a successful parse: runs the chosen command; its exit status.
    int run();

private:
    struct Registered {
        std::string name;
        Body body;
        bool reader = false;
        LinkOptions link;
        std::string format = "table";
        CLI::Option *formatOption = nullptr;
        bool json = false;
    };
    CLI::App *add(CLI::App &parent, const std::string &name, const std::string &description, Body body, bool reader);

    CLI::App &app_;
    std::string format_ = "table"; // given before the command
    CLI::Option *formatOption_ = nullptr;
    bool json_ = false;
    std::vector<std::unique_ptr<Registered>> registered_;
    Registered *chosen_ = nullptr;
};

// --- Ctrl-C ------------------------------------------------------------------------

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT only raise a flag that
// the command reads between library calls, so it can end cleanly. (SIGPIPE
// is ignored for the whole program: a closed pipe is a write error.)
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal &) = delete;
    StopSignal &operator=(const StopSignal &) = delete;

    static bool requested();
    // What asked: "Ctrl-C" (SIGINT), "SIGTERM", "SIGHUP" or "SIGQUIT".
    static std::string name();

private:
    struct sigaction old_[4]{};
};

// --- Changes that cannot be undone ----------------------------------------------------

// Adds --yes (-y) to a command.
CLI::Option *addYesOption(CLI::App *cmd, bool &yes);
// Goes on with --yes, or when the user answers yes at a terminal; otherwise
// UsageError, and nothing has been sent. `what` names the change
// ("Killing the tag").
void confirmPermanent(const std::string &what, bool yes);
// The same with the terminal test and the streams given: true to go on.
bool confirmed(const std::string &what, bool yes, bool interactive, std::istream &in, std::ostream &err);

} // namespace cli

#include "ops/Convert.h"
#include "ops/Refusal.h"

template <class F> auto cli::rule(const Value &v, F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const ops::Refusal &r) {
        throw UsageError(v.name() + ": " + str(r.message()));
    } catch (const EConvertError &e) {
        throw UsageError(v.name() + ": " + str(e.message()));
    }
}
