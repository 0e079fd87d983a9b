// Frame codec and CRC against known hex frames, and the resynchronising reader.
#include "frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace norvex;

namespace {

// Reads two hex digits at a time and drops a trailing odd digit, so an empty string gives an empty
// payload, as GetInfoRequest uses.
Bytes hex(const std::string &s)
{
    Bytes b;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        b.push_back(static_cast<uint8_t>(std::stoul(s.substr(i, 2), nullptr, 16)));
    return b;
}

TEST(Crc, CheckValue)
{
    const std::string s = "123456789";
    EXPECT_EQ(crc16(reinterpret_cast<const uint8_t *>(s.data()), s.size()), 0x6F91);
}

struct Known {
    const char *name;
    uint8_t adr, cmd;
    const char *payload;
    const char *frame;
};

class KnownFrames : public testing::TestWithParam<Known> {};

// A round trip: encode must rebuild the stored frame byte for byte, and parse must use up the
// whole frame and give back the same address, command and payload.
TEST_P(KnownFrames, EncodeAndDecode)
{
    const Known &k = GetParam();
    const Bytes p = hex(k.payload);
    EXPECT_EQ(encode(k.adr, k.cmd, p.data(), p.size()), hex(k.frame));
    Frame f;
    const Bytes raw = hex(k.frame);
    const ParseResult r = parse(raw.data(), raw.size(), &f);
    ASSERT_EQ(r.kind, Parse::Frame);
    EXPECT_EQ(r.used, raw.size());
    EXPECT_EQ(f.adr, k.adr);
    EXPECT_EQ(f.cmd, k.cmd);
    EXPECT_EQ(f.payload, p);
}

// The last argument names each case after Known::name, so those names must be unique and valid
// test-name characters.
INSTANTIATE_TEST_SUITE_P(Protocol, KnownFrames,
                         testing::Values(Known{"GetInfoRequest", 0xFF, 0x21, "", "A50200FF21250A"},
                                         Known{"GetInfoAnswer", 0x00, 0x21, "00031E09033E001E0A",
                                               "A50B00002100031E09033E001E0A4698"},
                                         Known{"SetPower", 0x00, 0x2F, "14", "A50300002F14A777"}),
                         [](const testing::TestParamInfo<Known> &i) { return std::string(i.param.name); });

TEST(FrameReader, FindsFramesInNoiseSplitsAndFalseStarts)
{
    // Flipping the low bit of the good frame's last byte makes a copy that this test counts as a
    // CRC error.
    const Bytes good = encode(0x00, 0x21, nullptr, 0);
    Bytes damaged = good;
    damaged.back() ^= 1;
    // garbage, a false header, a damaged frame, then the good one fed byte by byte
    Bytes stream = hex("1122A5");
    stream.insert(stream.end(), damaged.begin(), damaged.end());
    stream.insert(stream.end(), good.begin(), good.end());
    FrameReader rx;
    Frame f;
    int frames = 0;
    // Draining next() after every single byte checks that a frame is found however thinly the
    // stream is split.
    for (uint8_t b : stream) {
        rx.feed(&b, 1);
        while (rx.next(f))
            ++frames;
    }
    // The false header claims 677 bytes; only silence on the line reveals it.
    EXPECT_EQ(frames, 0);
    // The reader is still waiting for the body the false header claimed; salvage() stands in for a
    // quiet line and must give up the good frame once, then nothing.
    EXPECT_TRUE(rx.midFrame());
    ASSERT_TRUE(rx.salvage(f));
    EXPECT_EQ(f.cmd, 0x21);
    EXPECT_FALSE(rx.salvage(f));
    EXPECT_GE(rx.crcErrors(), 1u);
}

// The reader keeps running CRC states instead of checking each span; it must
// find exactly what a plain scan with parse() finds, fed in any pieces.
TEST(FrameReader, FindsWhatAPlainScanFinds)
{
    // A fixed seed makes every round's stream and piece sizes repeat from run to run.
    std::mt19937 rng(5);
    auto byte = [&] { return static_cast<uint8_t>(rng()); };
    for (int round = 0; round < 40; ++round) {
        Bytes stream;
        while (stream.size() < 60000) {
            switch (rng() % 5) {
            case 0: { // a good frame, now and then a long one
                // One good frame in four gets a payload of up to 8189 bytes, so frames span many
                // feed pieces.
                Bytes p(rng() % 4 == 0 ? rng() % 8190 : rng() % 40);
                for (auto &b : p)
                    b = byte();
                const Bytes f = encode(byte(), byte(), p.data(), p.size());
                stream.insert(stream.end(), f.begin(), f.end());
                break;
            }
            case 1: { // a damaged one
                const Bytes p(rng() % 30, 0x42);
                Bytes f = encode(0, 0xE0, p.data(), p.size());
                // XOR with a value from 1 to 255 always changes the chosen byte.
                f[rng() % f.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
                stream.insert(stream.end(), f.begin(), f.end());
                break;
            }
            case 2: // a plausible head that claims up to 8192 bytes
                stream.insert(stream.end(), {0xA5, byte(), static_cast<uint8_t>(rng() % 0x21)});
                break;
            default:
                for (int i = rng() % 20; i > 0; --i)
                    stream.push_back(rng() % 8 ? byte() : 0xA5);
            }
        }
        std::vector<Bytes> want;
        size_t wantBad = 0;
        // The reference scan moves forward by r.used after each result and stops at the first
        // NeedMore, so a frame cut off at the tail is not expected.
        for (size_t at = 0;;) {
            Frame f;
            const ParseResult r = parse(stream.data() + at, stream.size() - at, &f);
            if (r.kind == Parse::NeedMore)
                break;
            if (r.kind == Parse::Frame)
                want.emplace_back(stream.begin() + static_cast<long>(at),
                                  stream.begin() + static_cast<long>(at + r.used));
            wantBad += r.kind == Parse::BadCrc;
            at += r.used;
        }
        FrameReader rx;
        std::vector<Bytes> got;
        Frame f;
        Bytes raw;
        for (size_t at = 0; at < stream.size();) {
            // Pieces of 1 to 3000 bytes make frame boundaries land anywhere inside a feed.
            const size_t n = std::min<size_t>(stream.size() - at, 1 + rng() % 3000);
            rx.feed(stream.data() + at, n);
            at += n;
            // raw receives the frame's exact bytes, so they can be compared with the slices the
            // scan cut.
            while (rx.next(f, &raw))
                got.push_back(raw);
        }
        ASSERT_EQ(got.size(), want.size()) << "round " << round;
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(got[i] == want[i]) << "round " << round << ", frame " << i;
        // Each BadCrc result of the plain scan must show up as exactly one counted CRC error.
        EXPECT_EQ(rx.crcErrors(), wantBad) << "round " << round;
    }
}

TEST(FrameReader, RejectsImpossibleLengths)
{
    // Lengths out of range give Skip at once, and parse accepts a null Frame pointer.
    for (const char *h : {"A50100", "A50000", "A50120"}) { // 1, 0 and 8193 body bytes
        const Bytes b = hex(h);
        EXPECT_EQ(parse(b.data(), b.size(), nullptr).kind, Parse::Skip) << h;
    }
    // A valid head with a truncated body gives NeedMore with started set, telling it apart from
    // plain noise.
    const Bytes cut = hex("A50B000021");
    const ParseResult r = parse(cut.data(), cut.size(), nullptr);
    EXPECT_EQ(r.kind, Parse::NeedMore);
    EXPECT_TRUE(r.started);
}

} // namespace
