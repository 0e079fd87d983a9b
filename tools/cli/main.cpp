// orvane: the reader, tag and module operations of the configuration tool, from the command line.
#include "Commands.h"
#include "PackageVersion.h"
#include "Reference.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char *const kFooter = R"(Reader commands take the link options --tcp HOST[:PORT] (port 6000 unless
given) or --serial PORT (COM1..COM12 of the library's port map, a device path,
or auto, which is also what happens without either), --baud RATE (without it
the rates are tried in turn, about 0.1 s for each rate the reader does not
use) and --address HEX (FF, any reader, by default).

Every command takes --format table|csv|json, or -j for JSON, before or after
the command. Data goes to standard output, progress and diagnostics to
standard error.

Exit status: 0 success; 1 the reader, a tag or a module answered with an error
or did not answer (the message is the result text the configuration tool
shows), or the output could not be written (also a closed pipe); 2 a usage
error or bad input (nothing was sent); 130 an analysis or a module command
ended by Ctrl-C, SIGTERM, SIGHUP or SIGQUIT (an analysis puts the reader's
channel range back first; only SIGKILL can leave it changed).

Operations that change a tag for good (lock to permanent or never, kill,
user-lock, 6b lock) need --yes, or a confirmation when standard input is a
terminal.

Run orvane help COMMAND (or orvane COMMAND --help) for a command's options.)";

// Output that did not reach standard output is a failure, also after --help.
int finished(int status)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    // An earlier write failed (a help longer than the buffer): once more, to learn why.
    if (!errno) {
        std::clearerr(stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (status == cli::kOk) {
        std::fprintf(stderr, "orvane: write error: %s\n", errno ? std::strerror(errno) : "the output was not written");
        return cli::kFailed;
    }
    return status;
}

// The word given where `at` expects one of its commands, if it is none.
std::string unknownCommand(CLI::App &at, const CLI::App *top, int argc, char **argv)
{
    int i = 1;
    if (&at != top) {
        while (i < argc && at.get_name() != argv[i])
            ++i;
        ++i;
    }
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.empty() || word[0] == '-' || std::string(argv[i - 1]) == "--format")
            continue;
        for (CLI::App *sub : at.get_subcommands({}))
            if (sub->get_name() == word)
                return {};
        return word;
    }
    return {};
}

// "orvane modules config": the command with the ones above it.
std::string fullName(const CLI::App &at)
{
    std::string name = at.get_name();
    for (const CLI::App *p = at.get_parent(); p; p = p->get_parent())
        name = p->get_name() + " " + name;
    return name;
}

// Edits (insert, delete, change, swap two neighbours) from a to b.
size_t distance(const std::string &a, const std::string &b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        for (size_t j = 0; j <= b.size(); ++j) {
            if (!i || !j) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// "'x' is not a command of orvane modules", with the nearest command or the
// list to choose from.
std::string notACommand(CLI::App &at, const std::string &word)
{
    std::string list, nearest;
    size_t best = 3; // more edits than this is no typing slip
    for (CLI::App *sub : at.get_subcommands({})) {
        const std::string name = sub->get_name();
        list += (list.empty() ? "" : ", ") + name;
        const size_t d = name.rfind(word, 0) == 0 && word.size() >= 2 ? 1 : distance(word, name);
        if (d < best) {
            best = d;
            nearest = name;
        }
    }
    const std::string what = "'" + word + "' is not a command";
    if (!nearest.empty())
        return what + "; did you mean '" + nearest + "'?";
    return what + " of " + fullName(at) + ": " + list;
}

// `orvane help COMMAND...`: the help of that command on standard output.
int help(CLI::App &app, const std::vector<std::string> &words)
{
    CLI::App *at = &app;
    for (const std::string &w : words) {
        CLI::App *next = nullptr;
        for (CLI::App *sub : at->get_subcommands({}))
            if (sub->get_name() == w)
                next = sub;
        if (!next) {
            std::fprintf(stderr, "%s: %s\n", fullName(*at).c_str(), notACommand(*at, w).c_str());
            return cli::kUsage;
        }
        at = next;
    }
    // Not at->help(): that shows the help of the command chosen, "help" itself.
    std::fputs(at->get_formatter()->make_help(at, fullName(*at), CLI::AppFormatMode::Normal).c_str(), stdout);
    return cli::kOk;
}

int parseAndRun(CLI::App &app, cli::Registry &registry, CLI::App &helpCommand,
                const std::vector<std::string> &helpWords, int argc, char **argv)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        if (e.get_exit_code() == 0)
            return app.exit(e) == 0 ? cli::kOk : cli::kUsage;
        CLI::App *at = &app;
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (CLI::App *sub : at->get_subcommands())
                if (sub->parsed()) {
                    at = sub;
                    deeper = true;
                    break;
                }
        }
        const std::string name = fullName(*at);
        const bool choosing = !at->get_subcommands({}).empty() && at->get_subcommands().empty();
        if (!choosing) {
            // The parser's own words, under the command they concern.
            std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
            return cli::kUsage;
        }
        const std::string unknown = unknownCommand(*at, &app, argc, argv);
        if (!unknown.empty()) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), notACommand(*at, unknown).c_str());
            return cli::kUsage;
        }
        // No command given: the list to choose from.
        std::fprintf(stderr, "%s: %s\n\n", name.c_str(), e.what());
        std::fputs(at->help("", CLI::AppFormatMode::Normal).c_str(), stderr);
        if (at != &app)
            std::fputs("\n", stderr);
        return cli::kUsage;
    }
    if (helpCommand.parsed())
        return help(app, helpWords);
    return registry.run();
}

} // namespace

int main(int argc, char **argv)
{
    // A reader of the output that went away: the write fails (EPIPE) and the
    // command ends as after any write error, cleaned up (an analysis puts the
    // reader's range back), instead of being killed in the middle.
    std::signal(SIGPIPE, SIG_IGN);
    CLI::App app{"orvane does from a shell what the configuration tool does: reads the reader's information, "
                 "writes its parameters, reads and sets the work mode and outputs, prints active-mode reports, "
                 "sets the frequency hopping and measures a band; runs the Gen-2 and 18000-6B tag operations; "
                 "finds and configures the network modules. It uses the same library, rules and result texts.",
                 "orvane"};
    app.set_version_flag("--version", std::string("orvane ") + packageVersion());
    app.require_subcommand(1);
    cli::Registry registry(app);
    cli::addAllCommands(registry);
    std::vector<std::string> helpWords;
    CLI::App *helpCommand = app.add_subcommand("help", "Print the help of a command: orvane help modules config set");
    helpCommand->add_option("COMMAND", helpWords, "The command, its words as on the command line");
    // Set after the commands are added, which would each inherit it.
    app.footer(kFooter);
    // Not in the help: what the build installs beside the program.
    const std::string only = argc == 2 || argc == 3 ? argv[1] : "";
    if (only == "--completion" && argc == 3 && std::string(argv[2]) == "bash") {
        cli::writeBashCompletion(app, std::cout);
        return finished(std::cout.flush() ? cli::kOk : cli::kFailed);
    }
    if (only == "--manual") {
        cli::writeManual(app, packageVersion(), argc == 3 ? argv[2] : "", kFooter, std::cout);
        return finished(std::cout.flush() ? cli::kOk : cli::kFailed);
    }
    try {
        return finished(parseAndRun(app, registry, *helpCommand, helpWords, argc, argv));
    } catch (...) {
        std::fprintf(stderr, "orvane: %s\n", cli::unexpected().c_str());
        return finished(cli::kFailed);
    }
}
