// What a reader operation of the layer hands back to either face: the
// library's result, the tag's error code (-1: none reported), the command
// log's name of the call and the text the log shows after the time.
#pragma once
#include "LinkState.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace ops {

// The one test of a result: its low byte is 0 (the high bytes may carry a
// count or a flag).
inline bool succeeded(int32_t result) { return (result & 0xFF) == 0; }

struct CommandResult {
    int32_t code = 0;
    int32_t tagError = -1;
    QString command;
    QString text;
    bool ok() const { return succeeded(code); }
};

// The only writer of the link's LastResult and TagErrorCode: every result an
// operation gets from the library passes through here, so the link state is
// a copy of what the faces were handed, never a second channel. A call that
// reports no tag error leaves the last one.
inline int32_t record(LinkState &l, int32_t code, std::optional<int32_t> tagError = std::nullopt)
{
    if (tagError)
        l.TagErrorCode = *tagError;
    return l.LastResult = code;
}

// The command names more than one operation logs under.
extern const QString kQueryTag, kRead, kWrite, kSet, kGet;

} // namespace ops
