/*
 * Converts between byte buffers and upper-case hexadecimal text, and filters typed keys for
 * hexadecimal and decimal fields. getStr and getHexStr form a two-step path through a raw string
 * of one character per byte. hexText and spacedHexText produce the same digits in one pass,
 * writing straight into a string sized in advance. getCharStr goes the other way, from text back
 * to bytes. No state is kept between calls.
 */
#include "HexText.h"

namespace hextext {
namespace {

// Returns -1 for any character outside 0-9, A-F and a-f; getCharStr uses that as its signal to
// stop.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

// Each byte becomes the character with the same code, 0..255, so getHexStr can get the byte back
// from the character.
QString getStr(const uint8_t *data, int32_t count)
{
    QString raw;
    if (count <= 0)
        return raw;
    raw.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        raw.append(QChar(char16_t(data[i])));
    return raw;
}

QString getHexStr(const QString &raw)
{
    static const char digits[] = "0123456789ABCDEF";
    QString hex;
    hex.reserve(raw.size() * 2);
    for (QChar c : raw) {
        // Only the low 8 bits count, so a character above U+00FF loses its high byte: U+0141 gives
        // "41".
        const unsigned v = c.unicode() & 0xFF;
        hex.append(QLatin1Char(digits[v >> 4])).append(QLatin1Char(digits[v & 0xF]));
    }
    return hex;
}

namespace {

QString digitsOf(const uint8_t *data, int count, bool blanks)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    if (count <= 0)
        return QString();
    // The length is exact: count 3 with blanks gives 9 characters, "01 AB FF ", so the last byte
    // is followed by a blank too.
    QString hex(qsizetype(count) * (blanks ? 3 : 2), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(hex.data());
    for (int i = 0; i < count; ++i) {
        *out++ = digits[data[i] >> 4];
        *out++ = digits[data[i] & 0xF];
        if (blanks)
            *out++ = u' ';
    }
    return hex;
}

} // namespace

QString hexText(const uint8_t *data, int count) { return digitsOf(data, count, false); }

QString spacedHexText(const uint8_t *data, int count) { return digitsOf(data, count, true); }

int getCharStr(const QString &hex, uint8_t *buffer)
{
    // Integer division drops a trailing odd digit: "ABC" gives n = 1 and writes only 0xAB.
    const int n = int(hex.size() / 2);
    for (int i = 0; i < n; ++i) {
        const int hi = hexDigit(hex[2 * i]);
        const int lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return i;
        buffer[i] = uint8_t(hi << 4 | lo);
    }
    return n;
}

// Zeros are only added to reach the width, never removed: 1234 with width 2 stays "1234".
QString ZeroPad(int64_t number, int width)
{
    QString s = QString::number(number);
    while (s.size() < width)
        s.prepend(QLatin1Char('0'));
    return s;
}

void hexKeyFilter(QChar &key)
{
    // Code 8 is backspace, which both filters let through so the field can still be edited.
    const char16_t u = key.unicode();
    if (u >= u'a' && u <= u'f')
        key = QChar(char16_t(u - u'a' + u'A'));
    else if (!(u == 8 || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F')))
        key = QChar();
}

void decimalKeyFilter(QChar &key)
{
    const char16_t u = key.unicode();
    if (!(u == 8 || (u >= u'0' && u <= u'9')))
        key = QChar();
}

} // namespace hextext
