// What the faces tables share: orvane run in this process on the recording
// library, and the tag calls either face made.
#pragma once
#include "Cli.h"
#include "Commands.h"
#include "FakeNorvex.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace faces {

// The calls made since the last clear, the link's open and close left out.
inline std::vector<std::string> tagCalls()
{
    std::vector<std::string> out;
    for (const fake::Call &call : fake::calls)
        if (call.fn != "OpenNetPort" && call.fn != "CloseNetPort")
            out.push_back(call.str());
    return out;
}

// What orvane did with `args`, its link options included: its status, what
// it printed and what it said on standard error.
struct Run {
    int status = cli::kUsage;
    std::string out, err;
};
inline Run orvaneAsGiven(std::vector<std::string> args)
{
    fake::calls.clear();
    args.insert(args.begin(), "orvane");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    std::ostringstream out, err;
    auto *oldOut = std::cout.rdbuf(out.rdbuf());
    auto *oldErr = std::cerr.rdbuf(err.rdbuf());
    CLI::App app{"orvane"};
    app.require_subcommand(1);
    cli::Registry registry(app);
    cli::addAllCommands(registry);
    Run r;
    try {
        app.parse(int(argv.size()), argv.data());
        r.status = registry.run();
    } catch (const CLI::ParseError &e) {
        err << e.what();
    }
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The same as a JSON run over TCP, whose link opens on handle 7.
inline Run orvane(std::vector<std::string> args)
{
    fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
        *handle = 7;
        return 0;
    };
    args.insert(args.end(), {"--tcp", "127.0.0.1:6000", "--format", "json"});
    return orvaneAsGiven(std::move(args));
}

// What a face did: the tag calls it made, what it showed (the bytes read, the
// IDs found...) and every text it reported.
struct Outcome {
    std::vector<std::string> calls;
    std::string data;
    std::string texts;
};

// Both faces made the same calls, none for a refused input (status 2), showed
// the same and said `words`.
inline void expectAgree(const Outcome &page, const Outcome &cli, int status, int expected, const std::string &words)
{
    EXPECT_EQ(status, expected);
    EXPECT_EQ(page.calls, cli.calls);
    EXPECT_EQ(page.calls.empty(), expected == cli::kUsage) << "a refused input sends nothing";
    EXPECT_EQ(page.data, cli.data);
    EXPECT_NE(page.texts.find(words), std::string::npos) << page.texts;
    EXPECT_NE(cli.texts.find(words), std::string::npos) << cli.texts;
}

} // namespace faces
