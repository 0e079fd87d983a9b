// The 18000-6B tag operations as both faces run them: a request checked by
// the rules of Iso6BCore.h, one library call, and its result (recorded in the
// link state on the way, ops::record). The command log never shows a 6B tag
// error code.
#pragma once
#include "CommandResult.h"
#include "Iso6BCore.h"
#include "LinkState.h"

#include <QString>
#include <vector>

namespace iso6bops {

using iso6b::Bytes;
using iso6b::Id;

// The command names of the command log ("Query tag" is what a query by
// condition logs).
using ops::kQueryTag;
using ops::kRead;
using ops::kWrite;
extern const QString kQueryTagByCondition, kLock, kCheckLock;

// Inventory_6B: the single tag that answered, when one did.
struct SingleResult : ops::CommandResult {
    QString id; // 16 hexadecimal digits when ok()
};
[[nodiscard]] SingleResult inventory(LinkState &l);

// inventory2_6B with `q`.
struct ConditionResult : ops::CommandResult {
    bool listValid = false;   // iso6b::conditionListValid: `ids` is the answer
    std::vector<QString> ids; // in the order the reader gave them
};
[[nodiscard]] ConditionResult inventory(LinkState &l, const iso6b::ConditionQuery &q);

struct ReadRequest {
    Id id{};
    uint8_t start = 0;
    uint8_t count = 0;
};
struct ReadResult : ops::CommandResult {
    Bytes data; // `count` bytes when the read succeeded
};
// Both refuse bytes past the tag's last one (iso6b::requireWithinTag) before
// anything is sent.
[[nodiscard]] ReadResult read(LinkState &l, const ReadRequest &r);

struct WriteRequest {
    Id id{};
    uint8_t start = 0;
    Bytes data;
};
struct WriteResult : ops::CommandResult {
    int32_t written = 0;  // what the library says it wrote (nothing said: none)
    bool partial = false; // taken, but fewer bytes written than sent: `text` says so
};
[[nodiscard]] WriteResult write(LinkState &l, const WriteRequest &r);

// The byte of a lock or a lock check.
struct ByteRequest {
    Id id{};
    uint8_t address = 0;
};
[[nodiscard]] ops::CommandResult lock(LinkState &l, const ByteRequest &r);

// The lock state as the tag answered it.
enum LockState : uint8_t { Unlocked = 0, Locked = 1, NotSaid = 0xFF };
struct LockCheck : ops::CommandResult {
    // Starts as NotSaid, so a library that answers success without filling
    // the state reads as neither unlocked nor locked.
    uint8_t state = NotSaid;
};
[[nodiscard]] LockCheck checkLock(LinkState &l, const ByteRequest &r);

} // namespace iso6bops
