/*
 * Helpers shared by the tag-addressed operations of the page. They build the selector from the
 * mask fields and the chosen EPC, ask a confirmation that names the tag in hex, and add the
 * success status line after a library result has been logged.
 */
#include "Gen2Addressed.h"

#include "Gen2Selector.h"
#include "app/PageServices.h"
#include "app/platform/Dialogs.h"
#include "ops/HexText.h"

namespace gen2 {

std::optional<tagcore::TagSelector> addressedTag(PageServices &w, const Gen2Controls &c, const QComboBox *choiceList,
                                                 const QString &command)
{
    // The mask is checked before the EPC. With a mask field empty nothing is logged and the choice
    // list is not looked at.
    const auto mask = pageMask(c);
    if (!mask)
        return std::nullopt;
    auto epc = chosenEpc(w, c, choiceList, command);
    if (!epc)
        return std::nullopt;
    return tagcore::TagSelector{std::move(*epc), *mask};
}

bool confirmedPermanent(const QString &question, const tagcore::Bytes &epc, const QString &what)
{
    // The EPC bytes become uppercase hex with no separators; bytes 0x30 0x08 give "3008".
    const QString tag = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(epc.data()), qsizetype(epc.size())).toHex().toUpper());
    return Dialogs::confirmPermanent(question, QStringLiteral("Tag EPC %1: %2. This cannot be undone.").arg(tag, what))
        == Dialogs::Ok;
}

QString responseText(const QString &command, uint8_t code)
{
    // IntToHex pads to two digits, so code 0 gives "0x00".
    return QStringLiteral(" \"%1\"Command Response=0x%2").arg(command, IntToHex(code, 2));
}

void reportTagCall(PageServices &w, const ops::CommandResult &r, const QString &success)
{
    w.logResult(r);
    // Only a zero code adds the success line. Any other code is reported by logResult alone.
    if (uint8_t(r.code) == 0)
        w.writeLogLine(responseText(r.command, 0) + success);
}

} // namespace gen2
