// COM number -> device path (docs/ports.md).
#pragma once

#include <map>
#include <string>

namespace norvex {

constexpr int kFirstCom = 1;
constexpr int kLastCom = 12;

// The map in force now: NORVEX_PORTS, else the file named by NORVEX_PORTS_FILE
// or $XDG_CONFIG_HOME/norvex/ports (~/.config/norvex/ports), else the default.
std::map<int, std::string> currentPortMap();
// "COM1=/dev/ttyS0;COM3=/tmp/x" (';', ',' or newlines between entries).
std::map<int, std::string> parsePortMap(const std::string &text);
std::map<int, std::string> defaultPortMap();

} // namespace norvex
