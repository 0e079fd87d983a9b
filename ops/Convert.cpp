/*
 * One scanner serves StrToInt and HexToInt: it skips blanks, a sign and a base prefix unless
 * reading hexadecimal only, then takes digits, and throws EConvertError quoting the whole text at
 * the first thing it rejects. IntToHex and timeStamp format values for display.
 */
#include "Convert.h"

#include <QDateTime>

EConvertError::EConvertError(const QString &message) : std::runtime_error(message.toStdString()), msg_(message) {}

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int32_t parse(const QString &shown, QStringView s, bool hexOnly)
{
    int i = 0;
    // For HexToInt (hexOnly) no blanks, sign or prefix are read, so "-1" or "$1F" fails there.
    while (!hexOnly && i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (!hexOnly && i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (hexOnly) {
        base = 16;
    } else if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        fail(shown);
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        // Only ASCII digits count; any other character maps to 99, so the base check rejects it.
        const int d = QChar(s[i]).isDigit() && s[i].unicode() < 128 ? s[i].unicode() - '0'
            : (s[i] >= u'a' && s[i] <= u'f')                        ? s[i].unicode() - 'a' + 10
            : (s[i] >= u'A' && s[i] <= u'F')                        ? s[i].unicode() - 'A' + 10
                                                                    : 99;
        if (d >= base)
            fail(shown);
        value = value * base + d;
        // Hexadecimal may use all 32 bits (as the platform does); decimal is signed.
        if (value > (base == 16 ? 0xFFFFFFFFull : 0x80000000ull))
            fail(shown);
    }
    if (base == 10 && !negative && value > 0x7FFFFFFFull)
        fail(shown);
    // Hexadecimal keeps the 32-bit pattern ("FFFFFFFF" gives -1); decimal "-2147483648" reaches
    // 0x80000000, which is allowed only as a negative, and negates to the int32 minimum.
    const int64_t v = base == 16 ? int64_t(int32_t(uint32_t(value))) : int64_t(value);
    return int32_t(negative ? -v : v);
}

} // namespace

int32_t StrToInt(const QString &text) { return parse(text, text, false); }

int32_t HexToInt(const QString &text) { return parse(text, text, true); }

QString IntToHex(int64_t value, int digits)
{
    // Only the low 32 bits are shown: IntToHex(255, 4) gives "00FF".
    const uint32_t v = uint32_t(value);
    return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
}

QString timeStamp(int64_t msSinceEpoch)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
    // Re-expressing the local time at its own UTC offset puts that offset into the ISO text.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
