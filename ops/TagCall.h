// What every tag call of the layer shares: the tag error code it is handed,
// and the result it hands back.
#pragma once
#include "CmdLog.h"
#include "CommandResult.h"
#include "LinkState.h"

namespace ops {

// The tag error code starts at -1 for every call, so nothing an earlier call
// left behind is reported for this one.
inline int32_t *freshTagError(LinkState &l)
{
    l.TagErrorCode = -1;
    return &l.TagErrorCode;
}

// The link's last result as a result of `command`. `tagError`: false for the
// calls whose tag error code the command log never shows.
template <class R = CommandResult> R resultOf(const LinkState &l, const QString &command, bool tagError = true)
{
    R r;
    r.code = l.LastResult;
    r.tagError = tagError ? l.TagErrorCode : -1;
    r.text = cmdlog::lineText(command, r.code, r.tagError);
    return r;
}

} // namespace ops
