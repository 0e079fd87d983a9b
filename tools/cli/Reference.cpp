/*
 * Writes the bash completion script and the roff manual page from a CLI11 App tree. walk visits a
 * command before its subcommands. The filters keep only subcommands and options with a non-empty
 * group, the ones CLI11 treats as shown. The completion writer flattens the tree into four bash
 * associative arrays keyed by command path and then appends a fixed shell function that reads
 * them. The manual writer first finds the options every leaf command shares and those every reader
 * command (one taking --tcp) shares. It prints each shared option once and lists under each
 * command only its other options.
 */
#include "Reference.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace cli {

namespace {

using Options = std::vector<const CLI::Option *>;

// Commands in the order --help lists them, each with its words after "orvane".
void walk(const CLI::App &cmd, const std::string &path,
          const std::function<void(const CLI::App &, const std::string &)> &visit)
{
    // The parent is visited first, so tables and manual sections list a command before its
    // children.
    visit(cmd, path);
    for (const CLI::App *sub : cmd.get_subcommands([](const CLI::App *a) { return !a->get_group().empty(); }))
        walk(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), visit);
}

std::vector<const CLI::App *> subcommandsOf(const CLI::App &cmd)
{
    return cmd.get_subcommands([](const CLI::App *a) { return !a->get_group().empty(); });
}

Options optionsOf(const CLI::App &cmd)
{
    // An option with both a flag and a positional name counts here, not among the positionals.
    return cmd.get_options([](const CLI::Option *o) { return !o->get_group().empty() && o->nonpositional(); });
}

Options positionalsOf(const CLI::App &cmd)
{
    return cmd.get_options([](const CLI::Option *o) { return !o->get_group().empty() && !o->nonpositional(); });
}

std::vector<std::string> flagsOf(const CLI::Option *o)
{
    std::vector<std::string> names;
    for (const std::string &s : o->get_snames())
        names.push_back("-" + s);
    for (const std::string &l : o->get_lnames())
        names.push_back("--" + l);
    return names;
}

// A pure flag expects no items; anything expecting at least one value counts.
bool takesValue(const CLI::Option *o) { return o->get_items_expected_max() > 0; }

// The value's name and, for an option checked against a set, the set:
// "TEXT:{table,csv,json}" is TEXT with table, csv and json.
std::pair<std::string, std::vector<std::string>> valueOf(const CLI::Option *o)
{
    // A positional shows its usage name instead of a type, since that is what the usage line and
    // completion key on.
    const std::string type = o->get_positional() && !o->nonpositional() ? o->get_name(true) : o->get_type_name();
    const auto set = type.find(":{");
    // Text with no set, such as "INT", is returned whole as the name.
    if (set == std::string::npos || type.back() != '}')
        return {type, {}};
    std::vector<std::string> members;
    // For "TEXT:{table,csv,json}" (21 characters), set is 4, so the substring from 6, 14 long, is
    // "table,csv,json".
    std::stringstream list(type.substr(set + 2, type.size() - set - 3));
    for (std::string m; std::getline(list, m, ',');)
        members.push_back(m);
    return {type.substr(0, set), members};
}

// The options (by their first flag) that every one of `commands` takes alike.
std::set<std::string> sharedBy(const std::vector<const CLI::App *> &commands)
{
    std::map<std::string, std::pair<std::string, size_t>> seen; // flag -> description, how many
    for (const CLI::App *c : commands)
        for (const CLI::Option *o : optionsOf(*c)) {
            // The key is the last flag, which is a long name whenever the option has one. After
            // the first command, a command counts only if its description matches the first one
            // seen. So a flag described differently somewhere never reaches commands.size() and
            // stays listed per command: --format alike in 3 of 3 leaves is shared, but in 2 of 3
            // it is not.
            auto &[description, count] = seen[flagsOf(o).back()];
            if (count == 0 || description == o->get_description()) {
                description = o->get_description();
                ++count;
            }
        }
    std::set<std::string> shared;
    // With no commands, seen stays empty and so does the result.
    for (const auto &[flag, seenAs] : seen)
        if (seenAs.second == commands.size())
            shared.insert(flag);
    return shared;
}

std::vector<const CLI::App *> leavesOf(const CLI::App &app)
{
    std::vector<const CLI::App *> leaves;
    walk(app, "", [&](const CLI::App &c, const std::string &path) {
        // The root is left out by its empty path even when it has no subcommands.
        if (!path.empty() && subcommandsOf(c).empty())
            leaves.push_back(&c);
    });
    return leaves;
}

bool isReader(const CLI::App &cmd)
{
    const Options o = optionsOf(cmd);
    // A command counts as talking to a reader exactly when one of its options has --tcp as its
    // last flag.
    return std::any_of(o.begin(), o.end(), [](const CLI::Option *x) { return flagsOf(x).back() == "--tcp"; });
}

// --- bash ----------------------------------------------------------------------------

std::string quoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string joinedBy(const std::vector<std::string> &words, const std::string &between)
{
    std::string s;
    for (const std::string &w : words)
        s += (s.empty() ? "" : between) + w;
    return s;
}

// What completes a value: its set, a file, a serial port.
std::string completionOf(const CLI::Option *o)
{
    const auto [name, members] = valueOf(o);
    if (!members.empty())
        return joinedBy(members, " ");
    if (name == "FILE" || name == "PATH")
        return "<file>";
    if (name == "PORT")
        return "<port>";
    return "";
}

// At each completion the function replays the words typed so far. A word in the current path's
// valued list also skips the word after it, and a word that extends a known command path descends
// into it. Other non-option words count as positionals, and their count picks the _orvane_values
// entry path|#N. A port value holding a slash completes as a file path.
const char *const kBashFunction = R"(_orvane()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local path=orvane word key i positional=0 values
    # The command named so far; an option's value is skipped with it.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        key="$path $word"
        if [[ " ${_orvane_valued[$path]} " == *" $word "* ]]; then
            ((i++))
        elif [[ $word != -* && -n ${_orvane_options[$key]+set} ]]; then
            path=$key
        elif [[ $word != -* ]]; then
            ((positional++))
        fi
    done
    if [[ $COMP_CWORD -gt 1 && " ${_orvane_valued[$path]} " == *" $prev "* ]]; then
        values=${_orvane_values[$path|$prev]}
    elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${_orvane_options[$path]}" -- "$cur"))
        return
    elif [[ -n ${_orvane_commands[$path]} ]]; then
        COMPREPLY=($(compgen -W "${_orvane_commands[$path]}" -- "$cur"))
        return
    else
        values=${_orvane_values[$path|#$positional]}
    fi
    case $values in
        "<file>") COMPREPLY=($(compgen -f -- "$cur")); compopt -o filenames 2>/dev/null ;;
        "<port>") if [[ $cur == */* ]]; then COMPREPLY=($(compgen -f -- "$cur")); compopt -o filenames 2>/dev/null
                  else COMPREPLY=($(compgen -W "COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8 COM9 COM10 COM11 COM12 auto" -- "$cur")); fi ;;
        *) COMPREPLY=($(compgen -W "$values" -- "$cur")) ;;
    esac
}
complete -F _orvane orvane
)";

// --- roff ----------------------------------------------------------------------------

// Text as roff reads it: backslashes kept, no line taken for a request, and
// the hyphens of an option named in it (--serial, --kill-password-file) are
// minus signs, at which roff does not break a line.
std::string roff(const std::string &text)
{
    std::string out;
    bool option = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A run that looks like an option begins at a hyphen that starts the text or follows a
        // space, a parenthesis or a quote, and is followed by a hyphen or a letter. The run ends
        // at the first character that is not a hyphen, an underscore or alphanumeric. So "use
        // --kill-password-file" marks all three hyphens, while "read-only" keeps its hyphen.
        if (c == '-' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '(' || text[i - 1] == '"')
            && i + 1 < text.size() && (text[i + 1] == '-' || std::isalpha(static_cast<unsigned char>(text[i + 1]))))
            option = true;
        else if (!(c == '-' || c == '_' || std::isalnum(static_cast<unsigned char>(c))))
            option = false;
        // A backslash becomes \e so roff prints it instead of reading an escape.
        out += c == '\\' ? std::string("\\e") : c == '-' && option ? std::string("\\-") : std::string(1, c);
    }
    // A leading dot or apostrophe would make roff read the line as a request; the zero-width \& in
    // front prevents it.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

// A name to type as it is: hyphens are minus signs.
std::string typed(const std::string &text)
{
    std::string out;
    // Unlike roff, this marks every hyphen, not only those in option-like runs, as headings and
    // usage lines name commands whole.
    for (char c : roff(text))
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

std::string optionTerm(const CLI::Option *o)
{
    std::vector<std::string> flags;
    for (const std::string &f : flagsOf(o))
        flags.push_back("\\fB" + typed(f) + "\\fR");
    std::string term = joinedBy(flags, ", ");
    if (takesValue(o)) {
        const auto [name, members] = valueOf(o);
        // A value with a set shows its members joined by |, e.g. table|csv|json, in place of the
        // type name.
        term += " \\fI" + typed(members.empty() ? name : joinedBy(members, "|")) + "\\fR";
    }
    return term;
}

void writeOption(std::ostream &out, const CLI::Option *o)
{
    out << ".TP\n" << optionTerm(o) << "\n" << roff(o->get_description());
    // The default is printed only for options that take a value, so a flag's default string never
    // appears.
    if (takesValue(o) && !o->get_default_str().empty())
        out << " (default: " << roff(o->get_default_str()) << ")";
    out << "\n";
}

std::vector<std::string> paragraphsOf(const std::string &text)
{
    std::vector<std::string> paragraphs;
    std::string current;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Runs of empty lines, and empty lines at the start, produce no empty paragraph; the lines
        // of a paragraph are joined with single spaces.
        if (line.empty()) {
            if (!current.empty())
                paragraphs.push_back(current);
            current.clear();
        } else {
            current += (current.empty() ? "" : " ") + line;
        }
    }
    if (!current.empty())
        paragraphs.push_back(current);
    return paragraphs;
}

// "0 success; 1 ...; 2 ..." as one item a status.
std::vector<std::pair<std::string, std::string>> statusesOf(const std::string &text)
{
    std::vector<std::pair<std::string, std::string>> items;
    size_t at = 0;
    while (at < text.size()) {
        size_t digits = at;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
            ++digits;
        // Any item that does not start with digits and a space empties the whole result, so the
        // caller prints the text as it is.
        if (digits == at || digits >= text.size() || text[digits] != ' ')
            return {};
        size_t end = digits;
        for (;; ++end) {
            end = text.find("; ", end);
            // A "; " followed by a non-digit stays inside the meaning. For example, "1 bad; see
            // help; 2 failed" gives ("1", "bad; see help") and ("2", "failed").
            if (end == std::string::npos || std::isdigit(static_cast<unsigned char>(text[end + 2])))
                break;
        }
        items.emplace_back(text.substr(at, digits - at),
                           text.substr(digits + 1, end == std::string::npos ? std::string::npos : end - digits - 1));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return items;
}

} // namespace

void writeBashCompletion(const CLI::App &app, std::ostream &out)
{
    // commands, options and valued are keyed by command path, while values is keyed by "path|flag"
    // for an option and "path|#N" for the Nth positional.
    std::map<std::string, std::string> commands, options, valued, values;
    std::vector<std::string> order;
    // Keyed by the command's words, "orvane" first (bash has no empty key).
    walk(app, "", [&](const CLI::App &cmd, const std::string &words) {
        const std::string path = "orvane" + (words.empty() ? "" : " " + words);
        order.push_back(path);
        std::vector<std::string> subs, flags, withValue;
        for (const CLI::App *s : subcommandsOf(cmd))
            subs.push_back(s->get_name());
        for (const CLI::Option *o : optionsOf(cmd)) {
            for (const std::string &f : flagsOf(o)) {
                flags.push_back(f);
                if (takesValue(o)) {
                    withValue.push_back(f);
                    // Every flag of an option gets its own entry, so -f and --format complete the
                    // same values.
                    values[path + "|" + f] = completionOf(o);
                }
            }
        }
        int index = 0;
        for (const CLI::Option *p : positionalsOf(cmd))
            values[path + "|#" + std::to_string(index++)] = completionOf(p);
        commands[path] = joinedBy(subs, " ");
        options[path] = joinedBy(flags, " ");
        valued[path] = joinedBy(withValue, " ");
    });
    out << "# bash completion for orvane: its commands, their options and the values\n"
           "# of some, written by `orvane --completion bash` from the program's own\n"
           "# command table.\n";
    // The per-command tables are printed in walk order; m.at cannot fail because the visitor set
    // every path in all three. values is printed in key order with empty entries left out.
    const auto table = [&](const char *name, const std::map<std::string, std::string> &m, bool byCommand) {
        out << "declare -gA " << name << "=(\n";
        if (byCommand) {
            for (const std::string &path : order)
                out << "    [" << quoted(path) << "]=" << quoted(m.at(path)) << "\n";
        } else {
            for (const auto &[key, value] : m)
                if (!value.empty())
                    out << "    [" << quoted(key) << "]=" << quoted(value) << "\n";
        }
        out << ")\n";
    };
    table("_orvane_commands", commands, true);
    table("_orvane_options", options, true);
    table("_orvane_valued", valued, true);
    table("_orvane_values", values, false);
    out << kBashFunction;
}

void writeManual(const CLI::App &app, const std::string &version, const std::string &date, const std::string &notes,
                 std::ostream &out)
{
    const auto leaves = leavesOf(app);
    std::vector<const CLI::App *> readers;
    std::copy_if(leaves.begin(), leaves.end(), std::back_inserter(readers),
                 [](const CLI::App *c) { return isReader(*c); });
    const std::set<std::string> everywhere = sharedBy(leaves);
    // link holds the options every reader shares, minus those every command shares, so no option
    // is printed twice in OPTIONS.
    std::set<std::string> link = sharedBy(readers);
    for (const std::string &f : everywhere)
        link.erase(f);
    // Shared options have the same description in every command that has them, so the first
    // command's copies, in its own order, stand for all.
    const auto firstWith = [](const std::vector<const CLI::App *> &among, const std::set<std::string> &flags) {
        Options found;
        if (!among.empty())
            for (const CLI::Option *o : optionsOf(*among.front()))
                if (flags.count(flagsOf(o).back()))
                    found.push_back(o);
        return found;
    };

    out << ".\\\" Written by `orvane --manual` from the program's own help, with\n"
           ".\\\" tools/cli/manual-sections.roff after it: edit those, not this.\n"
        << ".TH ORVANE 1 \"" << roff(date) << "\" \"orvane " << roff(version)
        << "\" \"User Commands\"\n"
        // No word is hyphenated: an option broken across lines could not be typed as read.
        << ".nh\n"
        << ".SH NAME\norvane \\- configure and test UHF RFID readers from the command line\n"
        << ".SH SYNOPSIS\n.B orvane\n\\fICOMMAND\\fR [\\fIOPTIONS\\fR]\n.br\n.B orvane\n"
           "\\fICOMMAND\\fR \\fB\\-\\-help\\fR\n.br\n.B orvane \\-\\-version\n"
        << ".SH DESCRIPTION\n"
        << roff(app.get_description()) << "\n";
    std::string exitStatus;
    for (const std::string &p : paragraphsOf(notes)) {
        // "Exit status: " is 13 characters; the rest of that paragraph becomes the EXIT STATUS
        // section instead of a DESCRIPTION paragraph.
        if (p.rfind("Exit status: ", 0) == 0)
            exitStatus = p.substr(13);
        else
            out << ".PP\n" << roff(p) << "\n";
    }

    out << ".SH OPTIONS\nBefore the command:\n";
    for (const CLI::Option *o : optionsOf(app))
        writeOption(out, o);
    out << ".PP\nEvery command takes:\n";
    for (const CLI::Option *o : firstWith(leaves, everywhere))
        writeOption(out, o);
    if (!link.empty()) {
        out << ".SS \"Link options\"\nEvery command that talks to a reader takes:\n";
        for (const CLI::Option *o : firstWith(readers, link))
            writeOption(out, o);
    }

    out << ".SH COMMANDS\n";
    walk(app, "", [&](const CLI::App &cmd, const std::string &path) {
        if (path.empty())
            return;
        out << ".SS \"" << typed("orvane " + path) << "\"\n";
        const auto subs = subcommandsOf(cmd);
        // A command with subcommands gets only its description and their names; its options are
        // listed under its leaves.
        if (!subs.empty()) {
            std::vector<std::string> names;
            for (const CLI::App *s : subs)
                names.push_back("\\fB" + typed(s->get_name()) + "\\fR");
            out << roff(cmd.get_description()) << ".\nIts commands: " << joinedBy(names, ", ") << ".\n";
            return;
        }
        out << ".B " << typed("orvane " + path) << "\n";
        std::string usage = isReader(cmd) ? "[\\fILINK OPTIONS\\fR] [\\fIOPTIONS\\fR]" : "[\\fIOPTIONS\\fR]";
        for (const CLI::Option *p : positionalsOf(cmd))
            usage += " \\fI" + typed(p->get_name(true)) + "\\fR";
        out << usage << "\n.PP\n" << roff(cmd.get_description()) << "\n";
        for (const CLI::Option *p : positionalsOf(cmd))
            out << ".TP\n\\fI" << typed(p->get_name(true)) << "\\fR\n" << roff(p->get_description()) << "\n";
        for (const CLI::Option *o : optionsOf(cmd)) {
            const std::string flag = flagsOf(o).back();
            // Options already printed above are skipped. Link options are skipped only under
            // reader commands, so a non-reader with the same flag still lists it.
            if (!everywhere.count(flag) && !(isReader(cmd) && link.count(flag)))
                writeOption(out, o);
        }
    });

    if (!exitStatus.empty()) {
        out << ".SH \"EXIT STATUS\"\n";
        const auto statuses = statusesOf(exitStatus);
        // Text statusesOf cannot split is printed as one paragraph.
        if (statuses.empty())
            out << roff(exitStatus) << "\n";
        for (const auto &[status, meaning] : statuses)
            out << ".TP\n.B " << status << "\n" << roff(meaning) << "\n";
    }
}

} // namespace cli
