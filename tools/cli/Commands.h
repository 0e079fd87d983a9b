// The command groups of orvane (Commands.cpp says how to add one).
#pragma once
#include "Cli.h"

namespace cli {

void addAllCommands(Registry &r);

void addReaderCommands(Registry &r);
void addWorkModeCommands(Registry &r);
void addAnalysisCommands(Registry &r);
void addGen2Commands(Registry &r);
void addIso6BCommands(Registry &r);
void addModuleCommands(Registry &r);
void addEncodeCommands(Registry &r);
void addPortCommands(Registry &r);
void addConfigCommands(Registry &r);

} // namespace cli
