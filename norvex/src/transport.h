// Byte transports behind one interface. Both backends are file descriptors
// read without blocking and waited on with poll() (TCP's long waits block in
// the receive itself), so the request routine has one code path.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace norvex {

// The monotonic clock of every wait. A test can put a simulated clock in its
// place (setClockSource), so the waits of the link run without real time.
struct Clock {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;
    static constexpr bool is_steady = true;
    static time_point now();
};
void setClockSource(Clock::time_point (*now)());

class Transport {
public:
    explicit Transport(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    virtual ~Transport();
    Transport(const Transport &) = delete;
    Transport &operator=(const Transport &) = delete;

    // Writes everything or fails (false) once the deadline has passed.
    virtual bool writeAll(const uint8_t *data, size_t len, Clock::time_point deadline);
    // Waits until `until` for input: >0 bytes read, 0 none came, -1 the peer
    // is gone or the line failed.
    virtual long readSome(uint8_t *buf, size_t cap, Clock::time_point until);
    // Bytes received and not yet read; -1 when the line cannot tell.
    virtual long waiting() const;
    // Drops whatever is waiting to be read.
    virtual void discardInput() {}
    // Serial lines change speed; other transports ignore it.
    virtual bool setBaud(int) { return true; }
    // Longest silence tolerated inside a frame.
    virtual int interByteMs() const { return kShortGapMs; }
    // Inside a frame whose bytes stopped, while a whole frame already lies
    // behind its start: the start was false, given up after this silence.
    static constexpr int kShortGapMs = 50;
    // Time `bytes` take on the line (0 where the line has no rate of its own).
    virtual int lineMs(size_t) const { return 0; }
    const std::string &name() const { return name_; }

protected:
    virtual long rawWrite(const uint8_t *data, size_t len);
    // One read that must not block.
    virtual long rawRead(uint8_t *buf, size_t cap);
    // A read's count as readSome says it: EAGAIN and EINTR are 0, EOF -1.
    static long readResult(long n);
    int fd_;
    std::string name_;
};

// The device a serial path leads to, whatever name reached it.
struct DeviceId {
    unsigned long long dev = 0, ino = 0, rdev = 0;
    bool same(const DeviceId &o) const { return (dev == o.dev && ino == o.ino) || (rdev && rdev == o.rdev); }
};
// The device behind path (symlinks followed). False with *err: errno, or
// ENOTTY for anything that is not a character device.
bool serialDevice(const std::string &path, DeviceId &id, int *err);

// Raw 8N1 on a tty or pseudo-terminal, exclusive, speed from a rate code.
// The line is touched only when it is a terminal and still the device `id`
// (else ENOTTY, or EAGAIN when the path changed under us).
std::unique_ptr<Transport> openSerial(const std::string &path, const DeviceId &id, int baud, std::string name,
                                      int *err);
// Non-blocking connect with a deadline.
std::unique_ptr<Transport> openTcp(const std::string &host, int port, int timeoutMs, int *err);
// The silence tolerated inside a frame over TCP: NORVEX_TCP_GAP_MS, 1..60000,
// default 300 (a network module forwards an answer in packets).
int tcpGapMs();

} // namespace norvex
