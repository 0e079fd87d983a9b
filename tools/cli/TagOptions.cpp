/*
 * Declares and reads the options that name a tag, carry a password, and limit a repeated run, and
 * turns their text into tagcore values or UsageError messages. The add functions register options
 * into structs the caller owns. After CLI11 has parsed, tagSelector, passwordOf and limitsOf
 * convert those structs. Repeat then drives a loop in which each next() call counts a round until
 * Ctrl-C, the round limit or the time limit ends it.
 */
#include "TagOptions.h"

#include "InputFile.h"

#include "ops/HexText.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <ostream>

namespace cli {

QString qtext(const Value &v) { return QString::fromStdString(v.text); }

std::string hexText(const uint8_t *data, int count) { return str(hextext::getHexStr(hextext::getStr(data, count))); }

const std::vector<std::string> kBankNames = {"reserved", "epc", "tid", "user"};
const std::vector<std::string> kLockStates = {"open", "permanent", "secured", "never"};

tagcore::Tid tidOption(const Value &v)
{
    // An absent option gives a default-constructed Tid.
    if (!v.given())
        return {};
    const auto colon = v.text.find(':');
    const auto tid = rule(v, [&] {
        // Text without a colon yields nullopt and so meets the same error as malformed digits.
        return colon == std::string::npos ? std::nullopt
                                          : tagcore::tidParameters(QString::fromStdString(v.text.substr(0, colon)),
                                                                   QString::fromStdString(v.text.substr(colon + 1)));
    });
    if (!tid)
        throw UsageError(v.name() + ": " + str(tagcore::kTidParameterError)
                         + ": give the start address and the length as two hexadecimal digits each, e.g. 00:06");
    return *tid;
}

void addTagOptions(CLI::App *cmd, TagOptions &o)
{
    addValue(cmd, "--epc", o.epc, "The tag's EPC in hexadecimal, as orvane inventory lists it", "HEX")->required();
    addValue(cmd, "--mask", o.mask,
             "Name the tag by the EPC bytes from ADR on, LEN of them (hexadecimal; the mask flag on)", "ADR:LEN");
}

tagcore::TagSelector tagSelector(const TagOptions &o)
{
    tagcore::TagSelector t;
    // The mask is optional. A missing colon is caught before parsing, so it gets the format
    // message rather than a parser's.
    if (o.mask.given()) {
        const auto colon = o.mask.text.find(':');
        if (colon == std::string::npos)
            throw UsageError(o.mask.name() + ": give the address and the length as ADR:LEN, e.g. 04:08");
        const auto mask = rule(o.mask, [&] {
            return tagcore::maskPart(QString::fromStdString(o.mask.text.substr(0, colon)),
                                     QString::fromStdString(o.mask.text.substr(colon + 1)), true);
        });
        if (!mask)
            throw UsageError(o.mask.name() + ": give the address and the length as ADR:LEN, e.g. 04:08");
        t.mask = *mask;
    }
    auto epc = rule(o.epc, [&] { return tagcore::epcOfChoice(qtext(o.epc)); });
    if (!epc)
        throw UsageError(o.epc.name() + ": no tag named: give its EPC (orvane inventory lists them)");
    t.epc = std::move(*epc);
    return t;
}

void addPassword(CLI::App *cmd, PasswordOption &o, const std::string &flag, const std::string &help, bool required)
{
    CLI::Option *opt = addValue(cmd, flag, o.text, help, "HEX8");
    // The shown default matches the text passwordOf uses when neither option is given.
    if (!required)
        opt->default_str("00000000");
    addValue(cmd, flag + "-file", o.file,
             "Read the password from the first line of FILE, or from standard input for - (asked without echo "
             "at a terminal), so it does not stand in the process list",
             "FILE")
        ->excludes(opt);
    o.required = required;
}

namespace {

// At a terminal: asked on standard error with the echo off.
std::string askPassword(const std::string &prompt)
{
    std::cerr << prompt << std::flush;
    termios was{};
    // tcgetattr fails when standard input is no terminal, and then echo is left untouched and
    // never restored.
    const bool quiet = tcgetattr(STDIN_FILENO, &was) == 0;
    if (quiet) {
        termios silent = was;
        silent.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also drops input typed before the prompt, so it cannot end up in the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    std::getline(std::cin, line);
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &was);
    // The user's Enter was not echoed, so a newline is written to keep later output off the prompt
    // line.
    std::cerr << std::endl;
    return line;
}

std::string readPasswordFile(const Value &file)
{
    if (file.text == "-" && isatty(STDIN_FILENO))
        return askPassword("Password: ");
    try {
        return readFirstLine(file.text, kPasswordLineLimit);
    } catch (const UsageError &e) {
        // The file reader's message is prefixed with the option's name.
        throw UsageError(file.name() + ": " + e.what());
    }
}

} // namespace

namespace {

// What keeps `text` from being a password, without repeating it: a password
// stays out of logs.
std::string passwordProblem(const std::string &text)
{
    // all_of is true on empty text, which the "nothing" case below covers. For example, "12ab"
    // gives "got 4", while "12zz" adds that not all are hexadecimal digits.
    const bool hex = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (text.size() == 8 && hex)
        return {};
    const std::string got = text.empty() ? "nothing"
        : hex                            ? std::to_string(text.size())
                                         : counted(long(text.size()), "character") + ", not all hexadecimal digits";
    return "must be exactly 8 hexadecimal digits, got " + got;
}

std::array<uint8_t, 4> checkedPassword(const Value &v, const std::string &text, const QString &shortMessage)
{
    // The text is checked here first, so no message reaches tagcore with the password in it.
    if (const std::string problem = passwordProblem(text); !problem.empty())
        throw UsageError(v.name() + ": " + problem);
    return rule(v, [&] { return tagcore::password(QString::fromStdString(text), shortMessage); });
}

} // namespace

std::array<uint8_t, 4> passwordOf(const PasswordOption &o, const QString &shortMessage)
{
    // The file option wins; CLI11 already refuses it together with the text option.
    if (o.file.given())
        return checkedPassword(o.file, readPasswordFile(o.file), shortMessage);
    if (o.required && !o.text.given())
        throw UsageError(o.text.name() + " or " + o.file.name() + " is required");
    return checkedPassword(o.text, o.text.given() ? o.text.text : "00000000", shortMessage);
}

// --- Repetition ----------------------------------------------------------------------

void addRepeatOptions(CLI::App *cmd, RepeatOptions &o, const std::string &roundName)
{
    addValue(cmd, "--duration", o.duration, "Stop after this many seconds (without it and --rounds: at Ctrl-C)",
             "SECONDS");
    addValue(cmd, "--rounds", o.rounds, "Stop after this many " + roundName, "N");
    addStatusOptions(cmd, o.quiet, o.progress);
}

void addStatusOptions(CLI::App *cmd, bool &quiet, bool &progress)
{
    cmd->add_flag("-q,--quiet", quiet, "No status line on standard error");
    cmd->add_flag("--progress", progress,
                  "A status line on standard error also when it is no terminal (a line a second; at a terminal "
                  "it is rewritten in place anyway)");
}

Limits limitsOf(const RepeatOptions &o)
{
    Limits l;
    // An absent limit keeps the Limits default, which next() reads as no limit.
    if (o.duration.given())
        l.seconds = number(o.duration, 1, 100000000);
    if (o.rounds.given())
        l.rounds = number(o.rounds, 1, 1000000000);
    l.quiet = o.quiet;
    l.progress = o.progress;
    return l;
}

Repeat::Repeat(Run &run, const Limits &limits) : limits_(limits), line_(run.err, limits.quiet, limits.progress) {}

bool Repeat::next()
{
    // The limits are tested before counting, so with rounds set to 3, next() returns true three
    // times and then false. The time limit is measured from start_.
    if (StopSignal::requested() || (limits_.rounds && rounds_ >= limits_.rounds)
        || (limits_.seconds > 0 && seconds() >= limits_.seconds))
        return false;
    ++rounds_;
    return true;
}

double Repeat::seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

std::string Repeat::stopName() { return StopSignal::name(); }

// For example, 1.23456 becomes 1.235.
double roundedSeconds(double s) { return std::round(s * 1000) / 1000; }

} // namespace cli
