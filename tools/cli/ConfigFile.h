// The JSON file `modules config set` reads, apart from the command so that
// it can be fed any bytes (fuzz/cli).
#pragma once
#include "Output.h"
#include "ops/DeviceConfig.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace cli {

// The JSON object in `bytes`; UsageError naming `path` for anything else
// (`example` names a command that prints such an object), a NUL byte, or a
// name given twice in one object.
Json parseJsonObject(const QByteArray &bytes, const std::string &path, const std::string &example);

using GivenSettings = std::vector<std::pair<const ConfigField *, QString>>;

// The fields the file's bytes give, each checked as the Property Setting "OK"
// checks it; UsageError (naming `path`) for anything else, a name given twice
// too (which of the two would count is nowhere said).
GivenSettings parseConfigFile(const QByteArray &bytes, const std::string &path);

// The most a configuration file may hold: far more than 21 fields need.
inline constexpr size_t kConfigFileLimit = 64 * 1024;

// The file at `path`, or standard input for "-", read (kConfigFileLimit
// bytes at most) and parsed.
GivenSettings readConfigFile(const std::string &path);
// How messages name it: "standard input" for "-".
std::string configFileName(const std::string &path);

} // namespace cli
