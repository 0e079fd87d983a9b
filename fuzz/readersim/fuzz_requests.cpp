// libFuzzer target for the reader simulator's request parser: requests of
// any command, address and payload reach a simulated reader with a field of
// every kind of tag. Each must be answered, if at all, with a frame that
// fits the protocol (its command, the reader's address, a status, at most
// the longest frame), and the reader must stay whole for the next request.
// The input is a series of requests: address, command, payload length and
// payload; a length byte of 0xFF feeds the rest as raw bytes through the
// simulator's frame reader instead.
#include "frame.h"
#include "reader.h"

#include <cstdlib>
#include <stdexcept>

using namespace readersim;

namespace {

Scenario field()
{
    // The example field's tags: locked, protected, passwords, 6B locks.
    static const Scenario s = parseScenario(
        "reader adr=00 band=0 minch=0 maxch=62 scan=10 readrate=40 buffer=30 peranswer=20\n"
        "gen2 epc=E20034120102030405060701 center=905 width=60 peak=1\n"
        "gen2 epc=E20034120102030405060702 center=915 width=60 peak=1 access=12345678 kill=11223344 locks=22200\n"
        "gen2 epc=300833B2DDD9014000000003 center=924 width=60 peak=1 custom=0 user=00112233445566778899AABBCCDDEEFF\n"
        "gen2 epc=E200 protected=1 eas=1 center=915 width=60 peak=1\n"
        "iso6b id=E004010000000001 locked=0-7,20 center=915 width=60 peak=1\n"
        "iso6b id=E004010000000002 mem=CAFE center=910 width=60 peak=1 writestop=3\n");
    return s;
}

void answerTo(Reader &r, const norvex::Frame &req, long long &clock)
{
    const auto ans = r.handle(req);
    if (ans) {
        if (ans->cmd != req.cmd || ans->adr != r.state().adr || ans->payload.empty()
            || ans->payload.size() + norvex::kMinBody > norvex::kMaxBody)
            std::abort(); // no answer the library could take
        const norvex::Bytes b = norvex::encode(*ans);
        norvex::Frame back;
        if (norvex::parse(b.data(), b.size(), &back).kind != norvex::Parse::Frame)
            std::abort();
    }
    for (const auto &f : r.activeRound(clock += 250))
        if (f.cmd != 0xE0 || f.payload.size() < 3 || f.payload[2] + 3u != f.payload.size())
            std::abort(); // a report whose length byte is not its length
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader r(field(), 1);
    long long clock = 0;
    size_t at = 0;
    while (at + 3 <= size) {
        norvex::Frame req;
        req.adr = data[at];
        req.cmd = data[at + 1];
        const size_t n = data[at + 2];
        at += 3;
        if (n == 0xFF) {
            norvex::FrameReader rx;
            rx.feed(data + at, size - at);
            norvex::Frame f;
            while (rx.next(f) || rx.salvage(f))
                answerTo(r, f, clock);
            break;
        }
        req.payload.assign(data + at, data + std::min(size, at + n));
        at += n;
        answerTo(r, req, clock);
    }
    return 0;
}
