#include "Gen2Selector.h"

#include "app/fZerboltdemomain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace gen2 {

std::optional<tagcore::Mask> pageMask(const TfrmZerboltdemomain &w)
{
    return tagcore::maskPart(w.ctl<QLineEdit>("Edit2")->text(), w.ctl<QLineEdit>("Edit3")->text(),
                             w.ctl<QCheckBox>("CheckBox1")->isChecked());
}

QString noTagText(const QString &command)
{
    return QStringLiteral(" \u201C%1\u201D : no tag chosen, nothing sent (query the tags first)").arg(command);
}

std::optional<tagcore::Bytes> chosenEpc(TfrmZerboltdemomain &w, const char *choiceList, const QString &command)
{
    auto epc = tagcore::epcOfChoice(w.ctl<QComboBox>(choiceList)->currentText());
    if (!epc)
        w.writeLogLine(noTagText(command));
    return epc;
}

} // namespace gen2
