// The base timeout T of every library wait, from NORVEX_TIMEOUT_MS.
#pragma once

#include <cerrno>
#include <cstdlib>

namespace norvex {

constexpr int kDefaultTimeoutMs = 1000;
constexpr int kMaxTimeoutMs = 60000;

// Whole milliseconds 1..60000. A larger number is taken as 60000; anything
// else (unset, empty, not a whole number, zero or negative) gives 1000.
inline int timeoutFromText(const char *text)
{
    if (!text || !*text)
        return kDefaultTimeoutMs;
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < 1)
        return kDefaultTimeoutMs;
    if (errno == ERANGE || v > kMaxTimeoutMs)
        return kMaxTimeoutMs;
    return static_cast<int>(v);
}

}  // namespace norvex
