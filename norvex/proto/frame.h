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
constexpr size_t kHeaderLen = 3;           // SOF + LEN
constexpr size_t kMinBody = 2;             // ADR + CMD
constexpr size_t kMaxBody = 8192;          // keeps a 5001-byte inventory in one frame
constexpr size_t kOverhead = kHeaderLen + 2;  // + CRC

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
    Frame,     // a whole frame; `used` bytes consumed
    NeedMore,  // a frame has started (or nothing yet); wait for more bytes
    Skip,      // `used` bytes are not part of any frame: drop them and go on
    BadCrc,    // header and length fine, CRC wrong: drop `used` (1) and resync
};

struct ParseResult {
    Parse kind = Parse::NeedMore;
    size_t used = 0;
    bool started = false;  // NeedMore: a plausible header is in the buffer
};

// Looks at the start of buf. Never reads past len.
ParseResult parse(const uint8_t *buf, size_t len, Frame *out);

// Splits a byte stream into frames; keeps the partial tail between feeds.
class FrameReader {
public:
    void feed(const uint8_t *data, size_t len) { buf_.insert(buf_.end(), data, data + len); }
    // Next whole frame, if any. raw (optional) receives its bytes as sent.
    bool next(Frame &out, Bytes *raw = nullptr);
    bool midFrame();  // a frame header is buffered but its body is incomplete
    void clear() { buf_.clear(); }
    bool empty() const { return buf_.empty(); }
    // The line went quiet inside a frame: the start was false or the frame
    // was cut. Looks for a whole frame further on; false if there is none.
    bool salvage(Frame &out, Bytes *raw = nullptr);
    // Gives up on the frame that seemed to start at the first byte.
    void dropOne()
    {
        if (!buf_.empty())
            buf_.erase(buf_.begin());
    }
    size_t crcErrors() const { return crcErrors_; }
    void resetErrors() { crcErrors_ = 0; }

private:
    Bytes buf_;
    size_t crcErrors_ = 0;
};

}  // namespace norvex
