// Byte buffers as hexadecimal text (two upper-case digits a byte, no
// separators), through the raw text that holds one character per byte.
#pragma once
#include <QChar>
#include <QString>
#include <cstdint>

namespace hextext {

// Raw text of the first `count` bytes; empty when count <= 0.
QString getStr(const uint8_t *data, int32_t count);
// Each character's code as two upper-case hexadecimal digits.
QString getHexStr(const QString &raw);
// The same as getHexStr(getStr(data, count)), made at once.
QString hexText(const uint8_t *data, int count);
// Each byte's two digits followed by a blank: "01 AB ".
QString spacedHexText(const uint8_t *data, int count);
// Writes the bytes of the hexadecimal text into `buffer` (room for half the
// text's length). A trailing odd digit is ignored; at the first pair that is
// not hexadecimal it stops, leaving that byte and the rest untouched.
// Returns the number of bytes written.
int getCharStr(const QString &hex, uint8_t *buffer);
QString ZeroPad(int64_t number, int width);

// Key filters: set `key` to QChar() to discard it.
void hexKeyFilter(QChar &key);     // backspace, 0-9, A-F; a-f become upper case
void decimalKeyFilter(QChar &key); // backspace, 0-9

} // namespace hextext
