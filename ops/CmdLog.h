// The texts of reader result codes and tag error codes, and the command-log
// line built from them.
#pragma once
#include <QString>
#include <cstdint>

namespace cmdlog {

QString FormatResultText(uint8_t code);
QString FormatTagErrorText(uint8_t code);

// “command”, as the log names a command.
QString quoted(const QString &command);

// The text after the time: " “Name” : successfully" or the error text
// (with the tag error on a second line when tagError != -1).
QString lineText(const QString &command, int32_t result, int32_t tagError);
// The line the Gen-2 read shows for a tag error instead:
// ` "Read" Response ErrorCode=0x03(...)`.
QString readTagErrorText(int32_t tagError);
// True when AddCmdLog must also show the error in a message box.
inline bool needsBox(int32_t result, int32_t tagError) { return (result & 0xFF) != 0 && tagError != -1; }

} // namespace cmdlog
