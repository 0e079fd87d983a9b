// Files and streams orvane reads, each read to a bound, so that /dev/zero,
// an endless pipe or a directory ends in a message instead of a hang or a
// machine without memory.
#pragma once
#include <cstddef>
#include <string>

namespace cli {

// How messages name a file: "standard input" for "-".
std::string inputName(const std::string &path);

// The whole of `path` ("-": standard input): a file, a FIFO or a device that
// ends within `limit` bytes. UsageError naming `path` for a directory, one
// that cannot be opened or read, or one longer than `limit`.
std::string readWhole(const std::string &path, size_t limit);

// The first line of `path` without its line end ("\n", "\r\n"), read no
// further than the line break, so a pipe that stays open does not hold it
// up; what follows is not read. UsageError when the first `limit` bytes hold
// no line break and the file goes on.
std::string readFirstLine(const std::string &path, size_t limit);

} // namespace cli
