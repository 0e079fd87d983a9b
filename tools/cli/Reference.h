// What is installed beside orvane, written from its own command table so it
// cannot fall behind the commands: the bash completion and the manual's
// command sections.
#pragma once
#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace cli {

// A bash script that completes orvane's commands, their options and the
// values of options with a fixed set (--format) or a file.
void writeBashCompletion(const CLI::App &app, std::ostream &out);

// The manual page orvane(1) in roff, from NAME to EXIT STATUS: the program's
// description, its notes (the help's footer: one paragraph a topic, the one
// that begins "Exit status:" becomes that section), the options every command
// takes, the link options of the reader commands, and a section for each
// command with its own options, dated `date` (2026-12-16, the commit's day).
// The sections written by hand follow it.
void writeManual(const CLI::App &app, const std::string &version, const std::string &date, const std::string &notes,
                 std::ostream &out);

} // namespace cli
