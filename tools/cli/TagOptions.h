// Options the tag commands share: the Gen-2 tag selector (--epc, --mask),
// passwords, memory banks, and the loop of a command that repeats until its
// time, its rounds or Ctrl-C end it.
#pragma once
#include "Cli.h"

#include "ops/CommandResult.h"
#include "ops/TagCore.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace cli {

QString qtext(const Value &v);
// Bytes as the pages show them: two upper-case hexadecimal digits a byte.
std::string hexText(const uint8_t *data, int count);
template <class C> std::string hexText(const C &bytes) { return hexText(bytes.data(), int(bytes.size())); }

// The layer's result of a tag operation, or the failure orvane ends with (its
// command-log text).
template <class R> const R &checked(const R &r)
{
    if (!r.ok())
        throw Failure(str(r.text.trimmed()));
    return r;
}

// --- The Gen-2 tag selector -----------------------------------------------------

struct TagOptions {
    Value epc, mask;
};
void addTagOptions(CLI::App *cmd, TagOptions &o);
// The selector from --epc and --mask ADR:LEN (the mask flag on when given,
// else address 00, length 00, flag off, as the page starts). A mask of
// length 00 is refused: it would name whichever tag answers first.
tagcore::TagSelector tagSelector(const TagOptions &o);

// --password HEX8 (access, 00000000 unless given) or --kill-password, and
// beside it --password-file FILE (--kill-password-file), "-" for standard
// input, so the password need not stand in `ps`.
struct PasswordOption {
    Value text, file;
    bool required = false;
};
void addPassword(CLI::App *cmd, PasswordOption &o, const std::string &flag, const std::string &help, bool required);
// The password by the layer's rule (exactly 8 hexadecimal digits), from the
// option or the file's first line; UsageError saying what is wrong with it
// (without repeating it), for a file that cannot be read, or both options
// given. `shortMessage` is the window's text for the same fault.
std::array<uint8_t, 4> passwordOf(const PasswordOption &o, const QString &shortMessage = tagcore::kAccessPasswordShort);
inline std::array<uint8_t, 4> accessPassword(const PasswordOption &o) { return passwordOf(o); }
// A password file is read to its first line break, at most this many bytes.
inline constexpr size_t kPasswordLineLimit = 64;

extern const std::vector<std::string> kBankNames;  // reserved, epc, tid, user: the bank codes
extern const std::vector<std::string> kLockStates; // open, permanent, secured, never: the lock codes

// --tid ADDR:LEN, the TID part of an inventory (TID mode); none when not given.
tagcore::Tid tidOption(const Value &v);

// --- Repetition ------------------------------------------------------------------

struct RepeatOptions {
    Value duration, rounds;
    bool quiet = false, progress = false;
};
void addRepeatOptions(CLI::App *cmd, RepeatOptions &o, const std::string &roundName);
// The options checked, before the link is opened.
struct Limits {
    long rounds = 0; // 0: no limit
    double seconds = 0;
    bool quiet = false, progress = false;
};
Limits limitsOf(const RepeatOptions &o);

// -q/--quiet and --progress, for the status line (StatusLine) of a command.
void addStatusOptions(CLI::App *cmd, bool &quiet, bool &progress);

// Counts rounds and time for a repeating command, and shows its status line
// (StatusLine). Ctrl-C (SIGINT, SIGTERM) ends it between two library calls.
class Repeat {
public:
    Repeat(Run &run, const Limits &limits);
    Repeat(const Repeat &) = delete;
    Repeat &operator=(const Repeat &) = delete;

    // True while another round may start; counts it.
    bool next();
    long rounds() const { return rounds_; }
    double seconds() const;
    bool interrupted() const { return StopSignal::requested(); }
    // The status line `text()` gives, when one is due.
    template <class F> void status(F &&text) { line_.show(std::forward<F>(text)); }
    // Takes the status line off the terminal before a record is printed.
    void clear() { line_.clear(); }
    // Clears a status line left at the terminal.
    void end() { line_.end(); }
    // "Ctrl-C" or "SIGTERM", after interrupted().
    static std::string stopName();

private:
    using Clock = std::chrono::steady_clock;

    StopSignal stop_;
    Clock::time_point start_ = Clock::now();
    Limits limits_;
    long rounds_ = 0;
    StatusLine line_;
};

// Seconds for output: milliseconds are enough.
double roundedSeconds(double s);

void addInventoryCommand(Registry &r);

} // namespace cli
