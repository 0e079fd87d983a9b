// Millisecond settings of the library: the base timeout T of every wait
// (NORVEX_TIMEOUT_MS) and the gap allowed inside a frame over TCP.
#pragma once

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace norvex {

constexpr int kDefaultTimeoutMs = 1000;
constexpr int kDefaultTcpGapMs = 300;
constexpr int kMaxTimeoutMs = 60000;

// Whole milliseconds 1..60000, blanks before and after allowed. A larger
// number is taken as 60000; anything else (unset, empty, not a whole number,
// zero or negative) gives the default.
inline int msFromText(const char *text, int fallback)
{
    if (!text)
        return fallback;
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text, &end, 10); // skips leading blanks
    if (end == text)
        return fallback;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0' || v < 1)
        return fallback;
    if (errno == ERANGE || v > kMaxTimeoutMs)
        return kMaxTimeoutMs;
    return static_cast<int>(v);
}

// NORVEX_TIMEOUT_MS: the base timeout T, default 1000.
inline int timeoutFromText(const char *text) { return msFromText(text, kDefaultTimeoutMs); }

} // namespace norvex
