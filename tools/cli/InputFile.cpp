/*
 * Reads a file, FIFO, device or standard input into a string without ever going past a caller's
 * byte bound, and turns every failure into a UsageError that starts with the input's name from
 * inputName. Input opens the path without blocking so that a FIFO with no writer cannot hang the
 * open, rejects directories, and then makes its reads blocking again. readWhole and readFirstLine
 * each build one Input and append to a string through Input::read, calling Input::fail when the
 * bound is crossed.
 */
#include "InputFile.h"

#include "Cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

namespace {

// A descriptor that closes itself; standard input stays open.
class Input {
public:
    explicit Input(const std::string &path) : name_(inputName(path))
    {
        if (path == "-") {
            fd_ = STDIN_FILENO;
        } else {
            // Without O_NONBLOCK a FIFO nobody writes to would hold the open;
            // reads block again below, as for any file.
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            if (fd_ < 0)
                fail(std::strerror(errno));
            own_ = true;
        }
        struct stat st {};
        // Opening a directory read-only succeeds, so its type is checked here instead; if fstat
        // itself fails, this check is skipped and the first read reports the error.
        if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode))
            fail("is a directory, not a file");
        const int flags = fcntl(fd_, F_GETFL);
        // Blocking is turned back on only for descriptors opened here, so standard input keeps the
        // flags the caller gave it.
        if (own_ && flags >= 0)
            fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
    ~Input()
    {
        if (own_)
            ::close(fd_);
    }
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;

    // Up to `n` bytes appended to `to`; 0 at the end.
    size_t read(std::string &to, size_t n)
    {
        const size_t had = to.size();
        // The string grows by n first so that read can write straight into it; after an error it
        // shrinks back, and after a short read it is cut down to the bytes that arrived.
        to.resize(had + n);
        ssize_t got;
        do
            got = ::read(fd_, &to[had], n);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int e = errno;
            to.resize(had);
            fail(e == EISDIR ? "is a directory, not a file" : std::string("cannot be read: ") + std::strerror(e));
        }
        to.resize(had + size_t(got));
        return size_t(got);
    }
    [[noreturn]] void fail(const std::string &why) const { throw UsageError(name_ + ": " + why); }

private:
    std::string name_;
    int fd_ = -1;
    bool own_ = false;
};

std::string bytes(size_t n)
{
    // n = 2097152 gives "2 MiB", 3072 gives "3 KiB" and 1000 gives "1000 bytes"; 0 gives "0 MiB".
    if (n % (1024 * 1024) == 0)
        return std::to_string(n / (1024 * 1024)) + " MiB";
    return n % 1024 == 0 ? std::to_string(n / 1024) + " KiB" : std::to_string(n) + " bytes";
}

} // namespace

std::string inputName(const std::string &path) { return path == "-" ? "standard input" : path; }

std::string readWhole(const std::string &path, size_t limit)
{
    Input in(path);
    std::string content;
    // Each read asks only for enough bytes to bring the total to limit + 1, so one byte past the
    // bound is enough to show that the input is too long: with limit 10, an 11-byte file fails,
    // while a 10-byte file ends when the next read returns 0.
    while (in.read(content, limit + 1 - content.size()) > 0)
        if (content.size() > limit)
            in.fail("larger than " + bytes(limit) + ", more than such a file holds");
    return content;
}

std::string readFirstLine(const std::string &path, size_t limit)
{
    Input in(path);
    std::string content;
    // A byte at a time: what follows the line break stays unread.
    while (content.size() <= limit + 1 && in.read(content, 1) > 0)
        if (content.back() == '\n')
            break;
    // Up to limit + 2 bytes can be read, so a line of exactly `limit` bytes that ends in "\r\n"
    // still fits; when no line break has been found, more than `limit` bytes means the line goes
    // on.
    if (!content.empty() && content.back() == '\n')
        content.pop_back();
    else if (content.size() > limit)
        in.fail("the first line is longer than " + bytes(limit));
    if (!content.empty() && content.back() == '\r')
        content.pop_back();
    // Even after its line end is removed, a line can still be too long: with limit 4, "abcde\n"
    // stops at the break but leaves 5 bytes.
    if (content.size() > limit)
        in.fail("the first line is longer than " + bytes(limit));
    return content;
}

} // namespace cli
