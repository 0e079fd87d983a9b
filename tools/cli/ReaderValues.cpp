#include "ReaderValues.h"

#include "ops/ReaderCore.h"

#include <cmath>

namespace cli {

int bandCode(const Value &v)
{
    static const std::vector<std::string> names = {"user", "chinese2", "us", "korean", "eu"};
    std::vector<std::string> accepted = names;
    for (const freqband::Band &b : freqband::kBands)
        accepted.push_back(b.caption);
    for (int code = 0; code < 5; ++code)
        accepted.push_back(std::to_string(code));
    try {
        return choice(v, accepted) % 5;
    } catch (const UsageError &) {
        throw UsageError(v.name() + ": '" + v.text + "' is not a band: user, chinese2, us, korean, eu or 0 to 4");
    }
}

Channels parseChannels(const Value &v)
{
    const auto dash = v.text.find('-');
    Value part = v;
    part.text = v.text.substr(0, dash);
    Channels c;
    c.min = c.max = number(part, 0, 63);
    if (dash != std::string::npos) {
        part.text = v.text.substr(dash + 1);
        c.max = number(part, 0, 63);
    }
    if (c.min > c.max)
        throw UsageError(v.name() + ": " + str(readercore::kChannelOrderMessage));
    return c;
}

} // namespace cli

double cli::mhz(const freqband::Band &b, int channel) { return std::round(freqband::frequency(b, channel) * 1000) / 1000; }
