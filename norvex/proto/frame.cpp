/*
 * CRC-16 comes from a table built at compile time, and frames are encoded and parsed with it.
 * FrameReader buffers a byte stream together with the CRC register after each byte, which lets it
 * check any span without running the CRC over it again. `next` repeats look and pass, dropping
 * junk and bad-CRC starts, until it finds a frame or runs out of bytes. `midFrame`, `frameBehind`
 * and `salvage` let the caller judge a stalled partial frame.
 */
#include "frame.h"

#include <array>
#include <cstring>

namespace norvex {

namespace {
constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int b = 0; b < 8; ++b)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : static_cast<uint16_t>(c >> 1);
        t[i] = c;
    }
    return t;
}
constexpr auto kTable = makeTable();
} // namespace

uint16_t crc16(const uint8_t *data, size_t len, uint16_t crc)
{
    for (size_t i = 0; i < len; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}

Bytes encode(uint8_t adr, uint8_t cmd, const uint8_t *payload, size_t len)
{
    // A 3-byte payload gives a body of 5 and a frame of 10 bytes, once the 5 bytes of overhead are
    // added.
    const size_t body = kMinBody + len;
    Bytes f;
    f.reserve(body + kOverhead);
    f.push_back(kSof);
    f.push_back(static_cast<uint8_t>(body & 0xFF));
    f.push_back(static_cast<uint8_t>(body >> 8));
    f.push_back(adr);
    f.push_back(cmd);
    if (len)
        f.insert(f.end(), payload, payload + len);
    // The CRC covers SOF, the length, ADR, CMD and the payload, and it is appended low byte first.
    const uint16_t c = crc16(f.data(), f.size());
    f.push_back(static_cast<uint8_t>(c & 0xFF));
    f.push_back(static_cast<uint8_t>(c >> 8));
    return f;
}

namespace {

// The CRC register after one byte is L(register) ^ T[byte] with L linear, so
// for two registers run over the same bytes, the results differ by L^n of
// their difference. With the running register R[k] kept for every buffered
// byte, the CRC of the span [i, j) from the initial value is
// R[j] ^ L^(j-i)(R[i] ^ 0xFFFF). L^n is applied through the powers L^(2^k),
// each as two 256-entry tables (low and high byte of the register).
constexpr int kPowers = 14; // 2^13 < the longest span (8195 bytes) < 2^14

struct Powers {
    uint16_t lo[kPowers][256];
    uint16_t hi[kPowers][256];
    // Because L is linear, the image of a register is the XOR of the images of its low byte and
    // its high byte.
    uint16_t apply(int k, uint16_t v) const { return static_cast<uint16_t>(lo[k][v & 0xFF] ^ hi[k][v >> 8]); }
};

const Powers &powers()
{
    static const Powers p = [] {
        Powers t{};
        uint16_t col[16];
        for (int b = 0; b < 16; ++b) {
            const uint16_t v = static_cast<uint16_t>(1u << b);
            // Power 0 is one step of the register with a zero byte, giving the image of each
            // single bit.
            col[b] = static_cast<uint16_t>((v >> 8) ^ kTable[v & 0xFF]);
        }
        for (int k = 0; k < kPowers; ++k) {
            if (k > 0)
                for (int b = 0; b < 16; ++b) {
                    const uint16_t v = static_cast<uint16_t>(1u << b);
                    // Each higher power squares the one before: L^(2^k) applied twice gives
                    // L^(2^(k+1)).
                    col[b] = t.apply(k - 1, t.apply(k - 1, v));
                }
            for (unsigned x = 0; x < 256; ++x) {
                uint16_t l = 0, h = 0;
                for (int b = 0; b < 8; ++b)
                    if (x & (1u << b)) {
                        l ^= col[b];
                        h ^= col[b + 8];
                    }
                t.lo[k][x] = l;
                t.hi[k][x] = h;
            }
        }
        return t;
    }();
    return p;
}

uint16_t advance(uint16_t v, size_t n)
{
    const Powers &p = powers();
    // Applies the powers for the set bits of n; n = 5 applies L^1 and then L^4.
    for (int k = 0; n; ++k, n >>= 1)
        if (n & 1)
            v = p.apply(k, v);
    return v;
}

// crcOf(n): the CRC of the first n bytes of buf.
template <class CrcOf> ParseResult parseWith(const uint8_t *buf, size_t len, Frame *out, CrcOf crcOf)
{
    ParseResult r;
    // The default result, NeedMore with nothing used and started false, is returned only when the
    // buffer is empty.
    if (len == 0)
        return r;
    if (buf[0] != kSof) {
        const void *sof = std::memchr(buf + 1, kSof, len - 1);
        r.kind = Parse::Skip;
        // Drops everything before the next SOF; for "00 11 A5 …" used is 2. With no SOF at all,
        // the whole buffer goes.
        r.used = sof ? static_cast<size_t>(static_cast<const uint8_t *>(sof) - buf) : len;
        return r;
    }
    if (len < kHeaderLen) {
        r.started = true;
        return r;
    }
    const size_t body = buf[1] | (static_cast<size_t>(buf[2]) << 8);
    if (body < kMinBody || body > kMaxBody) {
        r.kind = Parse::Skip; // not a header after all
        // Only the SOF is dropped, so a real SOF inside the claimed length can still be found.
        r.used = 1;
        return r;
    }
    const size_t total = kHeaderLen + body + 2;
    if (len < total) {
        r.started = true;
        return r;
    }
    const uint16_t got = static_cast<uint16_t>(buf[total - 2] | (buf[total - 1] << 8));
    // crcOf is run over total-2 bytes, so the two CRC bytes themselves are left out.
    if (crcOf(total - 2) != got) {
        r.kind = Parse::BadCrc;
        r.used = 1; // the real frame may start inside this one
        return r;
    }
    if (out) {
        out->adr = buf[3];
        out->cmd = buf[4];
        out->payload.assign(buf + 5, buf + total - 2);
    }
    r.kind = Parse::Frame;
    r.used = total;
    return r;
}

} // namespace

ParseResult parse(const uint8_t *buf, size_t len, Frame *out)
{
    return parseWith(buf, len, out, [buf](size_t n) { return crc16(buf, n); });
}

void FrameReader::feed(const uint8_t *data, size_t len)
{
    if (empty()) {
        // When the buffer is empty, it and the CRC array restart from scratch, so consumed bytes
        // never pile up.
        clear();
    } else if (head_ >= 4096 && head_ * 2 >= buf_.size()) {
        // Moves at most as many bytes as were consumed since the last move.
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(head_));
        // After this cut, crc_[0] is no longer 0xFFFF. The span formula does not need it to be,
        // since it only uses register differences.
        crc_.erase(crc_.begin(), crc_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    buf_.insert(buf_.end(), data, data + len);
    // Continues the running register from the last byte stored.
    uint16_t c = crc_.back();
    for (size_t i = 0; i < len; ++i) {
        c = static_cast<uint16_t>((c >> 8) ^ kTable[(c ^ data[i]) & 0xFF]);
        crc_.push_back(c);
    }
}

void FrameReader::clear()
{
    buf_.clear();
    crc_.assign(1, 0xFFFF);
    head_ = 0;
}

void FrameReader::consume(size_t n)
{
    head_ += n;
    if (head_ >= buf_.size())
        clear();
}

void FrameReader::pass(const ParseResult &r)
{
    if (r.kind == Parse::BadCrc) {
        ++crcErrors_;
        // BadCrc means the whole claimed frame of at least 7 bytes is buffered, so index 4 exists.
        // Command 65 sets bit 1 of word 1.
        const uint8_t c = buf_[head_ + 4];
        badCmds_[c / 64] |= uint64_t{1} << (c % 64);
    }
    consume(r.used);
}

ParseResult FrameReader::look(Frame *out) const
{
    return parseWith(buf_.data() + head_, size(), out, [this](size_t n) {
        // This is the span formula R[j] ^ L^n(R[i] ^ 0xFFFF), with i = head_ and j = head_ + n.
        return static_cast<uint16_t>(crc_[head_ + n] ^ advance(static_cast<uint16_t>(crc_[head_] ^ 0xFFFF), n));
    });
}

bool FrameReader::next(Frame &out, Bytes *raw)
{
    for (;;) {
        const ParseResult r = look(&out);
        switch (r.kind) {
        case Parse::NeedMore: return false;
        case Parse::BadCrc:
        case Parse::Skip: pass(r); break;
        case Parse::Frame:
            // The raw bytes are copied before consume, because consume may clear the buffer.
            if (raw)
                raw->assign(buf_.begin() + static_cast<std::ptrdiff_t>(head_),
                            buf_.begin() + static_cast<std::ptrdiff_t>(head_ + r.used));
            consume(r.used);
            return true;
        }
    }
}

bool FrameReader::frameBehind() const
{
    const uint8_t *b = buf_.data();
    const size_t end = buf_.size();
    // The scan stops once fewer than a minimal 7-byte frame could fit behind `at`.
    for (size_t at = head_ + 1; at + kOverhead + kMinBody <= end;) {
        const void *sof = std::memchr(b + at, kSof, end - at);
        if (!sof)
            return false;
        at = static_cast<size_t>(static_cast<const uint8_t *>(sof) - b);
        if (at + kHeaderLen > end)
            return false;
        const size_t body = b[at + 1] | (static_cast<size_t>(b[at + 2]) << 8);
        const size_t total = kHeaderLen + body + 2;
        if (body >= kMinBody && body <= kMaxBody && at + total <= end) {
            const uint16_t got = static_cast<uint16_t>(b[at + total - 2] | (b[at + total - 1] << 8));
            const uint16_t c = static_cast<uint16_t>(crc_[at + total - 2]
                                                     ^ advance(static_cast<uint16_t>(crc_[at] ^ 0xFFFF), total - 2));
            if (c == got)
                return true;
        }
        // Steps past this SOF, so a false candidate is never tested twice.
        ++at;
    }
    return false;
}

bool FrameReader::salvage(Frame &out, Bytes *raw)
{
    while (!empty()) {
        // Drops one byte at a time; next then jumps to the next SOF and tests it.
        dropOne();
        if (next(out, raw))
            return true;
    }
    return false;
}

bool FrameReader::midFrame()
{
    // Drop leading garbage first so only a real header counts.
    for (;;) {
        const ParseResult r = look(nullptr);
        if (r.kind == Parse::NeedMore)
            return r.started;
        if (r.kind == Parse::Frame)
            return false;
        pass(r);
    }
}

} // namespace norvex
