#include "Gen2Addressed.h"

#include "Gen2Selector.h"
#include "app/PageServices.h"
#include "app/platform/Dialogs.h"

namespace gen2 {

std::optional<tagcore::TagSelector> addressedTag(PageServices &w, const Gen2Controls &c, const QComboBox *choiceList,
                                                 const QString &command)
{
    const auto mask = pageMask(c);
    if (!mask)
        return std::nullopt;
    auto epc = chosenEpc(w, c, choiceList, command);
    if (!epc)
        return std::nullopt;
    return tagcore::TagSelector{std::move(*epc), *mask};
}

bool confirmed(const QString &question)
{
    return Dialogs::messageDlg(question, Dialogs::Icon::Information, Dialogs::Ok | Dialogs::Cancel) == Dialogs::Ok;
}

QString responseText(const QString &command, uint8_t code)
{
    return QStringLiteral(" \"%1\"Command Response=0x%2").arg(command, IntToHex(code, 2));
}

void reportTagCall(PageServices &w, const QString &command, const QString &success)
{
    const int32_t result = w.link.LastResult;
    w.AddCmdLog(command, result, w.link.TagErrorCode);
    if (uint8_t(result) == 0)
        w.writeLogLine(responseText(command, 0) + success);
}

} // namespace gen2
