// What a reader operation of the layer hands back to either face: the
// library's result, the tag's error code (-1: none reported) and the text the
// command log shows after the time.
#pragma once
#include <QString>
#include <cstdint>

namespace ops {

// The one test of a result: its low byte is 0 (the high bytes may carry a
// count or a flag).
inline bool succeeded(int32_t result) { return (result & 0xFF) == 0; }

struct CommandResult {
    int32_t code = 0;
    int32_t tagError = -1;
    QString text;
    bool ok() const { return succeeded(code); }
};

} // namespace ops
