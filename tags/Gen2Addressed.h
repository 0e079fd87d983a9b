// What the lock, kill, EPC-write, read-protection, EAS and user-block
// operations of the "EPCC1-G2 Test" page share: the tag they name, their
// confirmations, and the report of their one library call.
#pragma once
#include "Gen2Controls.h"
#include "ops/CommandResult.h"
#include "ops/TagCore.h"

#include <QString>
#include <cstdint>
#include <optional>

class PageServices;
class QComboBox;

namespace gen2 {

// The mask group and the EPC chosen in `choiceList`. Nothing when a mask
// field is empty (the operation does nothing at all) or when no tag is
// chosen (the command log says so for `command`).
std::optional<tagcore::TagSelector> addressedTag(PageServices &w, const Gen2Controls &c, const QComboBox *choiceList,
                                                 const QString &command);

// A question whose answer cannot be undone: Cancel is what Enter presses, and
// under the question `what` says what becomes permanent on the tag `epc`.
bool confirmedPermanent(const QString &question, const tagcore::Bytes &epc, const QString &what);

// ` "command"Command Response=0xNN`, the start of an operation's own
// status line.
QString responseText(const QString &command, uint8_t code);

// Logs the call's result (AddCmdLog); on success the status line then reads
// the time, responseText(r.command, 0) and `success`.
void reportTagCall(PageServices &w, const ops::CommandResult &r, const QString &success);

} // namespace gen2
