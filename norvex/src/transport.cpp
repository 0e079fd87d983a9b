#include "transport.h"

#include "../proto/line_speed.h"
#include "../proto/timeout.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace norvex {

Transport::~Transport()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {
Clock::time_point steadyNow() { return Clock::time_point(std::chrono::steady_clock::now().time_since_epoch()); }
std::atomic<Clock::time_point (*)()> clockSource{steadyNow};
} // namespace

Clock::time_point Clock::now() { return clockSource.load(std::memory_order_relaxed)(); }

void setClockSource(Clock::time_point (*now)()) { clockSource = now ? now : steadyNow; }

static int msUntil(Clock::time_point t)
{
    const auto d = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return d < 0 ? 0 : static_cast<int>(std::min<long long>(d, 1 << 30));
}

// What is left until t, to the nanosecond, for ppoll.
static timespec left(Clock::time_point t)
{
    const auto ns =
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(t - Clock::now()).count());
    return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

bool Transport::writeAll(const uint8_t *data, size_t len, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < len) {
        const long w = rawWrite(data + done, len - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        pollfd p{fd_, POLLOUT, 0};
        const int left = msUntil(deadline);
        if (left == 0 || ::poll(&p, 1, left) <= 0)
            return false;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
    }
    return true;
}

long Transport::rawWrite(const uint8_t *data, size_t len) { return ::write(fd_, data, len); }

long Transport::rawRead(uint8_t *buf, size_t cap) { return ::read(fd_, buf, cap); }

long Transport::readSome(uint8_t *buf, size_t cap, Clock::time_point until)
{
    pollfd p{fd_, POLLIN, 0};
    int r;
    do {
        // To the nanosecond: a wait rounded up to whole milliseconds would
        // end past the deadline it was given.
        const timespec ts = left(until);
        r = ::ppoll(&p, 1, &ts, nullptr);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return 0;
    if (r < 0 || (p.revents & POLLNVAL))
        return -1;
    return readResult(rawRead(buf, cap));
}

long Transport::readResult(long n)
{
    if (n > 0)
        return n;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return -1; // EOF or error
}

long Transport::waiting() const
{
    int n = 0;
    return ::ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
}

namespace {

class SerialTransport : public Transport {
public:
    using Transport::Transport;
    // The exclusive flag outlives our descriptor while anyone else holds the
    // line (a simulator does), so give it back.
    ~SerialTransport() override { ::ioctl(fd_, TIOCNXCL); }
    void discardInput() override { ::tcflush(fd_, TCIFLUSH); }
    bool setBaud(int baud) override
    {
        termios t{};
        const speed_t s = termiosSpeed(baud);
        if (s == B0 || ::tcgetattr(fd_, &t) != 0)
            return false;
        ::cfsetispeed(&t, s);
        ::cfsetospeed(&t, s);
        if (::tcsetattr(fd_, TCSADRAIN, &t) != 0)
            return false;
        baud_ = baud;
        return true;
    }
    // Ten bit times per byte, with room for the scheduler.
    int interByteMs() const override { return std::max(50, 30 * 10000 / std::max(baud_, 1)); }
    int lineMs(size_t bytes) const override
    {
        return static_cast<int>((bytes * 10000 + static_cast<size_t>(baud_) - 1)
                                / static_cast<size_t>(std::max(baud_, 1)));
    }
    int baud_ = 57600;
};

// The socket blocks, and every call but the long waits says it must not. A
// long wait is one receive under a receive timeout (SO_RCVTIMEO), where poll
// and read would take two system calls: an answer costs a call less. That
// timer is coarse (jiffies, and a timer wheel that may fire an eighth of the
// timeout late), so the receive ends well short of `until` and the rest is
// waited exactly, as on any line. The timeout set is kept while it stays in
// that range, so a run of requests with the same deadline sets it once.
class TcpTransport : public Transport {
public:
    using Transport::Transport;
    int interByteMs() const override { return gapMs_; }
    int gapMs_ = tcpGapMs();
    long rawWrite(const uint8_t *data, size_t len) override
    {
        return ::send(fd_, data, len, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    long rawRead(uint8_t *buf, size_t cap) override { return ::recv(fd_, buf, cap, MSG_DONTWAIT); }
    long readSome(uint8_t *buf, size_t cap, Clock::time_point until) override
    {
        using std::chrono::microseconds;
        const long long leftUs = std::chrono::duration_cast<microseconds>(until - Clock::now()).count();
        // What the coarse timer may overshoot by: an eighth, and two jiffies at 100 Hz.
        const long long latestUs = std::min(leftUs - leftUs / 8, leftUs - kCoarseSlackUs);
        if (latestUs < kCoarseSlackUs)
            return Transport::readSome(buf, cap, until);
        if (timeoutUs_ > latestUs || timeoutUs_ < latestUs * 3 / 4) {
            const long long us = latestUs * 7 / 8;
            const timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
            if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
                return Transport::readSome(buf, cap, until);
            timeoutUs_ = us;
        }
        return readResult(::recv(fd_, buf, cap, 0));
    }
    void discardInput() override
    {
        uint8_t scratch[512];
        while (::recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
        }
    }

private:
    static constexpr long long kCoarseSlackUs = 20000;
    long long timeoutUs_ = 0; // SO_RCVTIMEO as set; 0 (none set: no timeout at all) is never kept
};

} // namespace

static DeviceId idOf(const struct stat &st)
{
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_rdev)};
}

bool serialDevice(const std::string &path, DeviceId &id, int *err)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        *err = errno;
        return false;
    }
    // A file, directory or FIFO is never opened: it is no line at all.
    if (!S_ISCHR(st.st_mode)) {
        *err = ENOTTY;
        return false;
    }
    id = idOf(st);
    return true;
}

std::unique_ptr<Transport> openSerial(const std::string &path, const DeviceId &id, int baud, std::string name, int *err)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        return nullptr;
    }
    // Nothing is set or flushed before this: the device may be another
    // link's line, and a second descriptor's settings would be that link's.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd) || !idOf(st).same(id)) {
        *err = ::isatty(fd) ? EAGAIN : ENOTTY;
        ::close(fd);
        return nullptr;
    }
    termios t{};
    if (::ioctl(fd, TIOCEXCL) != 0 || ::tcgetattr(fd, &t) != 0) {
        *err = errno;
        ::close(fd);
        return nullptr;
    }
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    auto tr = std::make_unique<SerialTransport>(fd, std::move(name));
    if (::tcsetattr(fd, TCSANOW, &t) != 0 || !tr->setBaud(baud)) {
        *err = errno ? errno : EINVAL;
        return nullptr;
    }
    ::tcflush(fd, TCIOFLUSH);
    return tr;
}

std::unique_ptr<Transport> openTcp(const std::string &host, int port, int timeoutMs, int *err)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
        *err = EINVAL;
        return nullptr;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *err = errno;
        return nullptr;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        if (errno != EINPROGRESS) {
            *err = errno;
            ::close(fd);
            return nullptr;
        }
        pollfd p{fd, POLLOUT, 0};
        int soerr = 0;
        socklen_t sl = sizeof soerr;
        if (::poll(&p, 1, timeoutMs) <= 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &sl) != 0 || soerr) {
            *err = soerr ? soerr : ETIMEDOUT;
            ::close(fd);
            return nullptr;
        }
    }
    // Connected: from now on the socket blocks (see TcpTransport).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *err = errno;
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TcpTransport>(fd, host + ":" + std::to_string(port));
}

int tcpGapMs() { return msFromText(std::getenv("NORVEX_TCP_GAP_MS"), kDefaultTcpGapMs); }

} // namespace norvex
