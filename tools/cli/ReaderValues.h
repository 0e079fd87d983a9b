// Option values that name reader things: bands and channel ranges.
#pragma once
#include "Cli.h"
#include "ops/FreqBand.h"

namespace cli {

// user, chinese2, us, korean, eu, a band's caption ("EU band") or its code
// 0 to 4: the band code.
int bandCode(const Value &v);

struct Channels {
    int min = 0, max = 0;
};
// "MIN-MAX", or "N" for the single channel N; min above max is refused as
// the page refuses it.
Channels parseChannels(const Value &v);

// A channel's frequency in MHz for output: the band formulas have at most
// three decimals, so what floating point adds beyond them goes.
double mhz(const freqband::Band &b, int channel);

} // namespace cli
