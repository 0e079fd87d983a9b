// libFuzzer target for the frame decoder: arbitrary bytes, fed in arbitrary
// pieces, must never crash the reader, and every frame it yields must encode
// back to the bytes it came from.
#include "frame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the piece size, so splits are explored too.
    const size_t piece = 1 + data[0] % 64;
    norvex::FrameReader rx;
    norvex::Frame f;
    norvex::Bytes raw;
    auto check = [&] {
        if (norvex::encode(f) != raw)
            std::abort();
    };
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        rx.feed(data + at, n);
        while (rx.next(f, &raw))
            check();
        rx.midFrame();
    }
    while (rx.salvage(f, &raw))
        check();
    norvex::parse(data, size, &f);
    return 0;
}
