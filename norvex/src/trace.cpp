/*
 * Writes one line per traced event, timestamped to the millisecond, to stderr or appended to a
 * file, as NORVEX_TRACE says at that moment. Every write holds traceMutex, which also guards the
 * open file shared between calls.
 */
#include "trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace norvex {

namespace {
std::mutex traceMutex;
std::string openedFor;
FILE *out = nullptr;

FILE *sink()
{
    const char *v = std::getenv("NORVEX_TRACE");
    if (!v || !*v || std::strcmp(v, "0") == 0)
        return nullptr;
    if (std::strcmp(v, "1") == 0)
        return stderr;
    // The variable is read on each call; the file is reopened only when its value changes. If the
    // open fails, openedFor is still updated, so tracing stays silent until the value changes.
    if (openedFor != v) {
        if (out)
            std::fclose(out);
        out = std::fopen(v, "a");
        openedFor = v;
    }
    return out;
}
} // namespace

bool traceOn()
{
    const char *v = std::getenv("NORVEX_TRACE");
    return v && *v && std::strcmp(v, "0") != 0;
}

void trace(const std::string &link, char dir, const uint8_t *data, size_t len, const char *note)
{
    std::lock_guard<std::mutex> lock(traceMutex);
    FILE *f = sink();
    if (!f)
        return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Milliseconds within the second: an epoch count ending in 123456 gives 456.
    const long ms =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    std::fprintf(f, "%02d:%02d:%02d.%03ld %s %c", tm.tm_hour, tm.tm_min, tm.tm_sec, ms, link.c_str(), dir);
    for (size_t i = 0; i < len; ++i)
        std::fprintf(f, " %02X", data[i]);
    // Two spaces set a note apart from hex bytes, one when there are none.
    if (note)
        std::fprintf(f, "%s%s", len ? "  " : " ", note);
    std::fputc('\n', f);
    std::fflush(f);
}

} // namespace norvex
