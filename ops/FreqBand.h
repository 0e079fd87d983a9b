// The five frequency bands and the two frequency bytes that carry a channel
// range: bits 0-5 a channel index, bits 6-7 two bits each of the band code
// (bits 0-1 in the lowest-channel byte, bits 2-3 in the highest-channel byte).
#pragma once
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace freqband {

struct Band {
    int code;
    const char *radio; // the band's radio button on the Reader Parameters page
    const char *caption;
    double baseMHz;
    double stepMHz;
    int channels;
};

// Indexed by band code.
inline constexpr Band kBands[5] = {
    {0, "RadioButton_band1", "User band", 902.6, 0.4, 63}, {1, "RadioButton_band2", "Chinese band2", 920.125, 0.25, 20},
    {2, "RadioButton_band3", "US band", 902.75, 0.5, 50},  {3, "RadioButton_band4", "Korean band", 917.1, 0.2, 32},
    {4, "RadioButton_band5", "EU band", 865.1, 0.2, 15},
};

inline double frequency(const Band &b, int channel) { return b.baseMHz + channel * b.stepMHz; }

// At most 15 significant digits, no trailing zeros: 903, 903.4, 920.125.
// Only the decimal separator is the one of the locale the program runs in
// (920,125 in German); the digits stay 0 to 9 and nothing groups them.
inline QString frequencyText(double mhz)
{
    return QString::number(mhz, 'g', 15).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// The band's channels as the frequency lists show them: "902.6 MHz", ...
inline QStringList channelItems(const Band &b)
{
    QStringList items;
    for (int n = 0; n < b.channels; ++n)
        items << frequencyText(frequency(b, n)) + QStringLiteral(" MHz");
    return items;
}

inline uint8_t lowByte(int bandCode, int channel) { return uint8_t(((bandCode & 3) << 6) | (channel & 0x3F)); }
inline uint8_t highByte(int bandCode, int channel) { return uint8_t((((bandCode >> 2) & 3) << 6) | (channel & 0x3F)); }
inline int bandCode(uint8_t high, uint8_t low) { return (high >> 6) * 4 + (low >> 6); }
inline int channelOf(uint8_t b) { return b & 0x3F; }

} // namespace freqband
