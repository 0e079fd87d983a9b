// Reader frame codec shared by the library, the simulator and the fuzzer.
//
//   A5 | LEN lo | LEN hi | ADR | CMD | PAYLOAD... | CRC lo | CRC hi
//
// LEN counts ADR, CMD and PAYLOAD. In an answer the first payload byte is the
// status. The CRC covers every byte before it (A5 included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace norvex {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kSof = 0xA5;
constexpr size_t kHeaderLen = 3;             // SOF + LEN
constexpr size_t kMinBody = 2;               // ADR + CMD
constexpr size_t kMaxBody = 8192;            // keeps a 5001-byte inventory in one frame
constexpr size_t kOverhead = kHeaderLen + 2; // + CRC

// CRC-16, polynomial 0x1021 reflected (0x8408), init 0xFFFF, no final xor
// (the "MCRF4XX" variant; check value 0x6F91 over "123456789").
uint16_t crc16(const uint8_t *data, size_t len, uint16_t crc = 0xFFFF);

struct Frame {
    uint8_t adr = 0;
    uint8_t cmd = 0;
    Bytes payload;
};

Bytes encode(uint8_t adr, uint8_t cmd, const uint8_t *payload, size_t len);
inline Bytes encode(const Frame &f) { return encode(f.adr, f.cmd, f.payload.data(), f.payload.size()); }

enum class Parse {
    Frame,    // a whole frame; `used` bytes consumed
    NeedMore, // a frame has started (or nothing yet); wait for more bytes
    Skip,     // `used` bytes are not part of any frame: drop them and go on
    BadCrc,   // header and length fine, CRC wrong: drop `used` (1) and resync
};

struct ParseResult {
    Parse kind = Parse::NeedMore;
    size_t used = 0;
    bool started = false; // NeedMore: a plausible header is in the buffer
};

// Looks at the start of buf. Never reads past len.
ParseResult parse(const uint8_t *buf, size_t len, Frame *out);

// Splits a byte stream into frames; keeps the partial tail between feeds.
// Linear in the bytes fed: consumed bytes are skipped by an offset, and the
// CRC of any span comes from running CRC states in O(log length), so a stream
// of false starts (every one claiming 8192 bytes) costs no more per byte than
// a stream of good frames.
class FrameReader {
public:
    void feed(const uint8_t *data, size_t len);
    // Next whole frame, if any. raw (optional) receives its bytes as sent.
    bool next(Frame &out, Bytes *raw = nullptr);
    bool midFrame(); // a frame header is buffered but its body is incomplete
    void clear();
    bool empty() const { return head_ == buf_.size(); }
    size_t size() const { return buf_.size() - head_; }
    // The command byte of the frame begun at the head, -1 if not yet there.
    int pendingCmd() const { return size() > 4 && buf_[head_] == kSof ? buf_[head_ + 4] : -1; }
    // Whether a whole frame with a good CRC begins after the first byte: then
    // the frame that seems to start at the first byte most likely is a false
    // start. Linear in the bytes buffered.
    bool frameBehind() const;
    // The line went quiet inside a frame: the start was false or the frame
    // was cut. Looks for a whole frame further on; false if there is none.
    bool salvage(Frame &out, Bytes *raw = nullptr);
    // Gives up on the frame that seemed to start at the first byte.
    void dropOne()
    {
        if (!empty())
            consume(1);
    }
    size_t crcErrors() const { return crcErrors_; }
    // Whether a frame with this command failed its CRC since resetErrors().
    bool crcErrorOn(uint8_t cmd) const { return (badCmds_[cmd / 64] >> (cmd % 64)) & 1; }
    void resetErrors()
    {
        crcErrors_ = 0;
        badCmds_[0] = badCmds_[1] = badCmds_[2] = badCmds_[3] = 0;
    }

private:
    ParseResult look(Frame *out) const;
    void consume(size_t n);
    void pass(const ParseResult &r); // drops a Skip or BadCrc result
    Bytes buf_;
    std::vector<uint16_t> crc_ = std::vector<uint16_t>(1, 0xFFFF); // crc_[k]: register after buf_[0, k)
    size_t head_ = 0;                                              // bytes before it are consumed
    size_t crcErrors_ = 0;
    uint64_t badCmds_[4] = {};
};

} // namespace norvex
