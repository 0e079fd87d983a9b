// What every call of the layer shares: the result it hands back, recorded in
// the link state on the way.
#pragma once
#include "CmdLog.h"
#include "CommandResult.h"
#include "LinkState.h"

#include <optional>

namespace ops {

// The tag error code a tag call hands the library: -1 for every call, so
// nothing an earlier call left behind is reported for this one.
inline constexpr int32_t kNoTagError = -1;

// `code` as a result of `command`, recorded in `l`. `tagError`: what a tag
// call's library call reported (nothing for calls without one); `shown`:
// false for the calls whose tag error code the command log never shows.
template <class R = CommandResult>
R resultOf(LinkState &l, const QString &command, int32_t code, std::optional<int32_t> tagError = std::nullopt,
           bool shown = true)
{
    R r;
    r.code = record(l, code, tagError);
    r.tagError = tagError && shown ? *tagError : -1;
    r.command = command;
    r.text = cmdlog::lineText(command, r.code, r.tagError);
    return r;
}

} // namespace ops
