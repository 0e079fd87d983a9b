// libFuzzer target for the reader simulator's scenario reader: scenario
// files are user input. Any text must either be refused with
// std::runtime_error (a message with its line) or give a field the reader
// can work with: the usual requests on it answer within the protocol.
#include "frame.h"
#include "protocol.h"
#include "reader.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace readersim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Scenario s;
    try {
        s = parseScenario(std::string(reinterpret_cast<const char *>(data), size));
    } catch (const std::runtime_error &) {
        return 0;
    }
    Reader r(std::move(s), 1);
    const norvex::Bytes zero4(4, 0);
    auto ask = [&](uint8_t cmd, norvex::Bytes payload) {
        norvex::Frame req;
        req.adr = 0xFF;
        req.cmd = cmd;
        req.payload = std::move(payload);
        const auto ans = r.handle(req);
        if (ans && (ans->payload.empty() || ans->payload.size() + norvex::kMinBody > norvex::kMaxBody))
            std::abort();
    };
    namespace c = norvex::cmd;
    ask(c::GetInfo, {});
    ask(c::GetWorkMode, {});
    ask(c::InventoryG2, {0, 0, 0});
    ask(c::InventoryG2, {0, 4, 1});
    for (uint8_t bank = 0; bank < 4; ++bank) {
        norvex::Bytes p{0, 0, 0, 0, bank, 0, 8}; // the first tag, 8 words
        p.insert(p.end(), zero4.begin(), zero4.end());
        ask(c::ReadG2, p);
    }
    ask(c::Inventory6B, {});
    ask(c::InventoryCond6B, {1, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0});
    for (long long t = 0; t < 3000; t += 250)
        for (const auto &f : r.activeRound(t))
            if (f.payload.size() < 3 || f.payload[2] + 3u != f.payload.size())
                std::abort();
    return 0;
}
