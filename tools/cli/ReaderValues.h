// Option values that name reader things: bands and channel ranges.
#pragma once
#include "Cli.h"
#include "ops/FreqBand.h"
#include "ops/ReaderCore.h"

namespace cli {

// The names orvane gives the codes of the reader's settings, in code order.
extern const std::vector<std::string> kModes;
extern const std::vector<std::string> kProtocols;
extern const std::vector<std::string> kOutputs;
extern const std::vector<std::string> kAreas;
extern const std::vector<std::string> kWiegandBits;
extern const std::vector<std::string> kOrders;
extern const std::vector<std::string> kBuzzer;
extern const std::vector<std::string> kUnits;
extern const std::vector<std::string> kRelay;
extern const std::vector<std::string> kHoppingModes;
extern const std::vector<std::string> kBandNames;

// A name of the list, or the number itself when the reader reports a value
// the list does not know.
Json named(const std::vector<std::string> &names, int value);
// The work-mode report and the trigger time as `workmode get` prints them.
Json workModeRecord(const readercore::WorkModeReport &report, uint8_t trigger);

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
