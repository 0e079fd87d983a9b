// Every command group of orvane is registered here, in the order --help lists
// them. A group is one file, tools/cli/<Group>Commands.cpp (the build picks it
// up by itself), with one function
//
//     void cli::addXxxCommands(cli::Registry &r);
//
// that adds its commands with r.reader(parent, name, description, body) for
// commands that talk to a reader (the link options and --format come with
// it), r.command(...) for those that do not, and r.group(...) for a command
// that only holds others. A body gets a cli::Run: check every input first
// (throw cli::UsageError, or let the shared rules throw), then take
// run.link(), call the library, pass each result to cli::check and print with
// run.print. Operations that change a tag for good add cli::addYesOption and
// call cli::confirmPermanent before their call. To add a group, declare its
// function in Commands.h and call it below.
#include "Commands.h"

namespace cli {

void addAllCommands(Registry &r)
{
    addReaderCommands(r);
    addWorkModeCommands(r);
    addConfigCommands(r);
    addAnalysisCommands(r);
    addGen2Commands(r);
    addEncodeCommands(r);
    addIso6BCommands(r);
    addModuleCommands(r);
    addPortCommands(r);
}

} // namespace cli
