// Text-to-number conversions that fail the way the platform's do: by throwing
// EConvertError, which the handler guard turns into a message.
#pragma once
#include <QString>
#include <cstdint>
#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &message);
    QString message() const { return msg_; }

private:
    QString msg_;
};

// Decimal, or hexadecimal with a "$" or "0x" prefix; leading blanks allowed.
int32_t StrToInt(const QString &text);
// The text read as hexadecimal digits only (what StrToInt('$' + text) reads).
int32_t HexToInt(const QString &text);
// Upper-case hexadecimal with at least `digits` digits; negative values show
// their 32-bit two's complement.
QString IntToHex(int64_t value, int digits);
// A time as records give it (first_seen): local time, ISO 8601 with
// milliseconds and the offset from UTC (2026-12-15T20:36:15.050+01:00; Z in UTC).
QString timeStamp(int64_t msSinceEpoch);
