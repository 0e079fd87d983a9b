// A reader that answers with well-formed frames whose contents do not fit
// the caller's buffers: the library must refuse them (0x32) without writing
// a byte past any buffer.
#include "Zerbolt_DLL_Head.h"
#include "frame.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

using norvex::Bytes;

namespace {

// Answers every request on one loopback connection with frames from `reply`.
class FakeReader {
public:
    explicit FakeReader(std::function<std::vector<Bytes>(const norvex::Frame &)> reply) : reply_(std::move(reply))
    {
        lfd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(lfd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(lfd_, 1);
        socklen_t len = sizeof a;
        getsockname(lfd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeReader()
    {
        stop_ = true;
        thread_.join();
        close(lfd_);
    }
    int port() const { return port_; }

private:
    void serve()
    {
        int fd = -1;
        norvex::FrameReader rx;
        while (!stop_) {
            pollfd p{fd < 0 ? lfd_ : fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            if (fd < 0) {
                fd = accept(lfd_, nullptr, nullptr);
                continue;
            }
            uint8_t buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            rx.feed(buf, static_cast<size_t>(n));
            norvex::Frame f;
            while (rx.next(f))
                for (const Bytes &out : reply_(f))
                    if (write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
                        break;
        }
        if (fd >= 0)
            close(fd);
    }
    std::function<std::vector<Bytes>(const norvex::Frame &)> reply_;
    int lfd_ = -1, port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

Bytes answer(const norvex::Frame &req, uint8_t status, const Bytes &data)
{
    Bytes p{status};
    p.insert(p.end(), data.begin(), data.end());
    return norvex::encode(req.adr, req.cmd, p.data(), p.size());
}

Bytes counted(size_t count, size_t bytes)
{
    Bytes d{static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    d.resize(2 + bytes, 0x11);
    return d;
}

struct Oversize {
    const char *name;
    uint8_t status;
    Bytes data;
    size_t buf;
    std::function<int32_t(uint8_t *adr, uint8_t *buf, int32_t h)> call;
};

TEST(HostileReader, OversizedAnswersAreRefusedAndNothingIsWrittenPastTheBuffer)
{
    const uint8_t z[12] = {};
    // 2501 records of 2 bytes: count and layout agree, 5002 bytes of records.
    Bytes records{static_cast<uint8_t>(2501 & 0xFF), static_cast<uint8_t>(2501 >> 8)};
    for (int i = 0; i < 2501; ++i) {
        records.push_back(1);
        records.push_back(0xEE);
    }
    const std::vector<Oversize> cases = {
        {"inventory past 5001 bytes", 0x01, records, NORVEX_INVENTORY_BUF,
         [](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t t = -1, c = -1;
             return Inventory_G2(a, 0, 0, 0, b, &t, &c, h);
         }},
        {"inventory records past their count", 0x01, counted(1, 40), NORVEX_INVENTORY_BUF,
         [](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t t = -1, c = -1;
             return Inventory_G2(a, 0, 0, 0, b, &t, &c, h);
         }},
        {"700 6B IDs", 0x15, counted(700, 5600), NORVEX_INVENTORY_BUF,
         [](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t c = -1;
             const uint8_t cond[8] = {};
             return inventory2_6B(a, 0, 0, 0, cond, b, &c, h);
         }},
        {"read of 2 words answered with 400 bytes", 0x00, Bytes(400, 0x22), NORVEX_DATA_BUF,
         [&z](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t e = -1;
             return ReadCard_G2(a, z, 3, 0, 2, z, 0, 0, 0, b, 12, &e, h);
         }},
        {"6B read answered with 330 bytes", 0x00, Bytes(330, 0x22), NORVEX_DATA_BUF,
         [&z](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t e = -1;
             return ReadCard_6B(a, z, 0, 255, b, &e, h);
         }},
        {"work-mode report of 13 bytes", 0x00, Bytes(13, 0x33), 12,
         [](uint8_t *a, uint8_t *b, int32_t h) { return GetWorkModeParameter(a, b, h); }},
        {"tag error without its code", 0xFC, Bytes{}, NORVEX_DATA_BUF,
         [&z](uint8_t *a, uint8_t *b, int32_t h) {
             int32_t e = -1;
             return ReadCard_G2(a, z, 3, 0, 1, z, 0, 0, 0, b, 12, &e, h);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader fake([&](const norvex::Frame &req) { return std::vector<Bytes>{answer(req, c.status, c.data)}; });
        uint8_t adr = 0xFF;
        int32_t h = -1;
        ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
        std::vector<uint8_t> buf(c.buf + 64, 0xCD);
        EXPECT_EQ(c.call(&adr, buf.data(), h), 0x32);
        for (size_t i = c.buf; i < buf.size(); ++i)
            ASSERT_EQ(buf[i], 0xCD) << "byte " << i << " of a " << c.buf << "-byte buffer";
        CloseNetPort(h);
    }
}

TEST(HostileReader, AFloodOfReportsComesInBufferfulsOfWholeFrames)
{
    // 60 reports of 1000 bytes: more than one 40961-byte buffer holds.
    FakeReader fake([](const norvex::Frame &req) {
        std::vector<Bytes> out{answer(req, 0x00, {0x00})};
        const Bytes data(995, 0x44);
        for (int i = 0; i < 60; ++i)
            out.push_back(norvex::encode(0x00, 0xE0, data.data(), data.size()));
        return out;
    });
    uint8_t adr = 0xFF;
    int32_t h = -1, mode = -1;
    ASSERT_EQ(OpenNetPort(fake.port(), "127.0.0.1", &adr, &h), 0);
    ASSERT_EQ(GetFhssMode(&adr, &mode, h), 0);
    std::vector<uint8_t> buf(NORVEX_ACTIVE_BUF + 64, 0xCD);
    int32_t total = 0, len = 0, calls = 0;
    while (total < 60 * 1002 && calls < 1000) {
        ASSERT_EQ(ReadActiveModeData(buf.data(), &len, h), 0);
        ASSERT_LE(len, NORVEX_ACTIVE_BUF);
        ASSERT_EQ(len % 1002, 0) << "whole reports only";
        total += len;
        ++calls;
    }
    EXPECT_EQ(total, 60 * 1002);
    for (size_t i = NORVEX_ACTIVE_BUF; i < buf.size(); ++i)
        ASSERT_EQ(buf[i], 0xCD);
    CloseNetPort(h);
}

}  // namespace
