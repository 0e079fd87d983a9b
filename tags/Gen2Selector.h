// The tag selector as the "EPCC1-G2 Test" page builds it from its controls:
// the mask group (CheckBox1, Edit2, Edit3) and one EPC choice list.
#pragma once
#include "Gen2Controls.h"
#include "ops/TagCore.h"

#include <optional>

class PageServices;
class QComboBox;

namespace gen2 {

// Steps 1-3 from the mask group; nothing when Edit2 or Edit3 is empty (the
// operation then does nothing at all).
std::optional<tagcore::Mask> pageMask(const Gen2Controls &c);

// Step 4 from `choiceList`. When the list holds no EPC, no tag was chosen:
// the command log says so for `command` and the result is empty, so the
// caller sends nothing (an EPC of length 0 would reach whichever tag answers).
std::optional<tagcore::Bytes> chosenEpc(PageServices &w, const Gen2Controls &c, const QComboBox *choiceList,
                                        const QString &command);

// Why no tag could be chosen: the lists are empty (no query yet), they are
// empty because the query lists TIDs, or the chosen tag's EPC is empty.
enum class NoTag { NotQueried, TidQuery, EmptyEpc };
// The command-log text for an operation that found no chosen tag.
QString noTagText(const QString &command, NoTag why = NoTag::NotQueried);

} // namespace gen2
