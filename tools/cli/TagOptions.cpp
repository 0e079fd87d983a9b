#include "TagOptions.h"

#include "ops/HexText.h"

#include <unistd.h>

#include <cmath>
#include <ostream>

namespace cli {

QString qtext(const Value &v) { return QString::fromStdString(v.text); }

std::string hexText(const uint8_t *data, int count) { return str(hextext::getHexStr(hextext::getStr(data, count))); }

const std::vector<std::string> kBankNames = {"reserved", "epc", "tid", "user"};

void addTagOptions(CLI::App *cmd, TagOptions &o)
{
    addValue(cmd, "--epc", o.epc, "The tag's EPC in hexadecimal, as orvane inventory lists it", "HEX")->required();
    addValue(cmd, "--mask", o.mask,
             "Name the tag by the EPC bytes from ADR on, LEN of them (hexadecimal; the mask flag on)", "ADR:LEN");
}

tagcore::TagSelector tagSelector(const TagOptions &o)
{
    tagcore::TagSelector t;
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

void addPassword(CLI::App *cmd, Value &v, const std::string &flags, const std::string &help, bool required)
{
    CLI::Option *opt = addValue(cmd, flags, v, help, "HEX8");
    if (required)
        opt->required();
    else
        opt->default_str("00000000");
}

std::array<uint8_t, 4> accessPassword(const Value &v)
{
    return rule(v, [&] { return tagcore::password(v.given() ? qtext(v) : QStringLiteral("00000000")); });
}

// --- Repetition ----------------------------------------------------------------------

void addRepeatOptions(CLI::App *cmd, RepeatOptions &o, const std::string &roundName)
{
    addValue(cmd, "--duration", o.duration, "Stop after this many seconds (without it and --rounds: at Ctrl-C)",
             "SECONDS");
    addValue(cmd, "--rounds", o.rounds, "Stop after this many " + roundName, "N");
    cmd->add_flag("-q,--quiet", o.quiet, "No status line on standard error");
    cmd->add_flag("--progress", o.progress,
                  "A status line on standard error also when it is no terminal (a line a second; at a terminal "
                  "it is rewritten in place anyway)");
}

Limits limitsOf(const RepeatOptions &o)
{
    Limits l;
    if (o.duration.given())
        l.seconds = number(o.duration, 1, 100000000);
    if (o.rounds.given())
        l.rounds = number(o.rounds, 1, 1000000000);
    l.quiet = o.quiet;
    l.progress = o.progress;
    return l;
}

Repeat::Repeat(Run &run, const Limits &limits)
    : err_(run.err), limits_(limits), tty_(isatty(STDERR_FILENO) != 0),
      on_(!limits.quiet && (tty_ || limits.progress)), statusEvery_(tty_ ? std::chrono::milliseconds(250) : std::chrono::milliseconds(1000))
{
}

Repeat::~Repeat() { end(); }

bool Repeat::next()
{
    if (StopSignal::requested() || (limits_.rounds && rounds_ >= limits_.rounds)
        || (limits_.seconds > 0 && seconds() >= limits_.seconds))
        return false;
    ++rounds_;
    return true;
}

double Repeat::seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

void Repeat::show(const std::string &text)
{
    shown_ = Clock::now();
    redraw_ = false;
    if (tty_) {
        err_ << '\r' << text << "\x1b[K" << std::flush;
        lineOpen_ = true;
    } else {
        err_ << text << std::endl;
    }
}

void Repeat::clear()
{
    redraw_ = redraw_ || lineOpen_;
    end();
}

std::string Repeat::stopName() { return StopSignal::name(); }

void Repeat::end()
{
    if (lineOpen_)
        err_ << "\r\x1b[K" << std::flush;
    lineOpen_ = false;
}

double roundedSeconds(double s) { return std::round(s * 1000) / 1000; }

} // namespace cli
