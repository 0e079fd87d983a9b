#include "frame.h"

#include <array>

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
}  // namespace

uint16_t crc16(const uint8_t *data, size_t len, uint16_t crc)
{
    for (size_t i = 0; i < len; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}

Bytes encode(uint8_t adr, uint8_t cmd, const uint8_t *payload, size_t len)
{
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
    const uint16_t c = crc16(f.data(), f.size());
    f.push_back(static_cast<uint8_t>(c & 0xFF));
    f.push_back(static_cast<uint8_t>(c >> 8));
    return f;
}

ParseResult parse(const uint8_t *buf, size_t len, Frame *out)
{
    ParseResult r;
    if (len == 0)
        return r;
    if (buf[0] != kSof) {
        size_t n = 1;
        while (n < len && buf[n] != kSof)
            ++n;
        r.kind = Parse::Skip;
        r.used = n;
        return r;
    }
    if (len < kHeaderLen) {
        r.started = true;
        return r;
    }
    const size_t body = buf[1] | (static_cast<size_t>(buf[2]) << 8);
    if (body < kMinBody || body > kMaxBody) {
        r.kind = Parse::Skip;  // not a header after all
        r.used = 1;
        return r;
    }
    const size_t total = kHeaderLen + body + 2;
    if (len < total) {
        r.started = true;
        return r;
    }
    const uint16_t want = crc16(buf, total - 2);
    const uint16_t got = static_cast<uint16_t>(buf[total - 2] | (buf[total - 1] << 8));
    if (want != got) {
        r.kind = Parse::BadCrc;
        r.used = 1;  // the real frame may start inside this one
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

bool FrameReader::next(Frame &out, Bytes *raw)
{
    for (;;) {
        const ParseResult r = parse(buf_.data(), buf_.size(), &out);
        switch (r.kind) {
        case Parse::NeedMore:
            return false;
        case Parse::BadCrc:
            ++crcErrors_;
            [[fallthrough]];
        case Parse::Skip:
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(r.used));
            break;
        case Parse::Frame:
            if (raw)
                raw->assign(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(r.used));
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(r.used));
            return true;
        }
    }
}

bool FrameReader::salvage(Frame &out, Bytes *raw)
{
    while (!buf_.empty()) {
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
        const ParseResult r = parse(buf_.data(), buf_.size(), nullptr);
        if (r.kind == Parse::NeedMore)
            return r.started;
        if (r.kind == Parse::Frame)
            return false;
        if (r.kind == Parse::BadCrc)
            ++crcErrors_;
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(r.used));
    }
}

}  // namespace norvex
