// Byte transports behind one interface. Both backends are non-blocking file
// descriptors waited on with poll(), so the request routine has one code path.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace norvex {

using Clock = std::chrono::steady_clock;

class Transport {
public:
    explicit Transport(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    virtual ~Transport();
    Transport(const Transport &) = delete;
    Transport &operator=(const Transport &) = delete;

    // Writes everything or fails (false) once the deadline has passed.
    bool writeAll(const uint8_t *data, size_t len, Clock::time_point deadline);
    // >0 bytes read, 0 timeout, -1 the peer is gone or the line failed.
    long readSome(uint8_t *buf, size_t cap, int timeoutMs);
    // Bytes received and not yet read; -1 when the line cannot tell.
    long waiting() const;
    // Drops whatever is waiting to be read.
    virtual void discardInput() {}
    // Serial lines change speed; other transports ignore it.
    virtual bool setBaud(int) { return true; }
    // Longest silence tolerated inside a frame.
    virtual int interByteMs() const { return 50; }
    // Time `bytes` take on the line (0 where the line has no rate of its own).
    virtual int lineMs(size_t) const { return 0; }
    const std::string &name() const { return name_; }

protected:
    virtual long rawWrite(const uint8_t *data, size_t len);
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

}  // namespace norvex
