// The Gen-2 tag operations as both faces run them: a request checked by the
// rules of TagCore.h, one library call, and its result (recorded in the link
// state on the way, ops::record).
#pragma once
#include "CommandResult.h"
#include "LinkState.h"
#include "TagCore.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace gen2ops {

using tagcore::Bytes;
using Password = std::array<uint8_t, 4>;

// One inventory into `reply` (NORVEX_INVENTORY_BUF bytes, kept by the caller
// from round to round). No text is made: a face that logs the result makes it.
struct InventoryReply {
    int32_t code = 0;
    int32_t total = 0, count = 0; // what tagcore::walkInventory walks
    bool carriesRecords = false;  // tagcore::inventoryCarriesRecords
};
[[nodiscard]] InventoryReply inventory(LinkState &l, const tagcore::Tid &tid, std::vector<uint8_t> &reply);
using ops::kQueryTag;

// A read, write, block write or block erase of one memory bank.
struct MemoryRequest {
    tagcore::TagSelector tag;
    Password password{};
    uint8_t bank = tagcore::EpcBank;
    uint8_t wordPtr = 0;
    uint8_t count = 0; // words of a read or erase
    Bytes data;        // words of a write
};

struct ReadResult : ops::CommandResult {
    Bytes data; // 2 * count bytes when the read succeeded
};

// The command names of the command log.
using ops::kRead;
using ops::kWrite;
extern const QString kWriteBlock, kErase, kKill, kSetProtect, kWriteEpc, kSetReadProtect, kResetReadProtect,
    kDetectReadProtect, kAlarmSetting, kCheckEasAlarm, kLockUserBlock;

[[nodiscard]] ReadResult read(LinkState &l, const MemoryRequest &r);
// `block`: the block-write command.
[[nodiscard]] ops::CommandResult write(LinkState &l, const MemoryRequest &r, bool block);
// Refuses erasing the EPC bank from word 0 before anything is sent.
[[nodiscard]] ops::CommandResult erase(LinkState &l, const MemoryRequest &r);

// A write of a new EPC with its PC word: the PC word computed from the data's
// length goes first, and the write starts at word 1 of the EPC bank.
struct PcWrite {
    QString pc; // four hexadecimal digits
    uint8_t wordPtr = 1;
    Bytes data; // the PC word, then the data
};
PcWrite withPcWord(const Bytes &data);

[[nodiscard]] ops::CommandResult kill(LinkState &l, const tagcore::TagSelector &tag, const Password &killPassword);

// The lock state `state` (tagcore::LockState) of `target` (tagcore::LockTarget).
[[nodiscard]] ops::CommandResult lock(LinkState &l, const tagcore::TagSelector &tag, uint8_t target, uint8_t state,
                                      const Password &password);

// A new EPC (tagcore::newEpc) for whichever single tag answers.
[[nodiscard]] ops::CommandResult writeEpc(LinkState &l, const Bytes &epc, const Password &password);

// Read protection of the tag named.
[[nodiscard]] ops::CommandResult setReadProtect(LinkState &l, const tagcore::TagSelector &tag,
                                                const Password &password);
// Read protection set on (`set`) or removed from the single tag in the field.
[[nodiscard]] ops::CommandResult unnamedReadProtect(LinkState &l, const Password &password, bool set);
struct ProtectCheck : ops::CommandResult {
    uint8_t state = 0xFF; // 0 unprotected, 1 protected; 0xFF: no answer said
};
[[nodiscard]] ProtectCheck checkReadProtect(LinkState &l);

// The EAS alarm bit of the tag named: set (`alarm`) or cleared.
[[nodiscard]] ops::CommandResult setEas(LinkState &l, const tagcore::TagSelector &tag, const Password &password,
                                        bool alarm);
// One poll of the field: success means an alarm was seen.
[[nodiscard]] ops::CommandResult checkEas(LinkState &l);

// Locks user words `word` and `word + 1` (tagcore::userBlockWord) for good.
[[nodiscard]] ops::CommandResult lockUserBlock(LinkState &l, const tagcore::TagSelector &tag, const Password &password,
                                               uint8_t word);

} // namespace gen2ops
