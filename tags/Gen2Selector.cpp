#include "Gen2Selector.h"

#include "TagListModel.h"
#include "app/PageServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace gen2 {

std::optional<tagcore::Mask> pageMask(const Gen2Controls &c)
{
    return tagcore::maskPart(c.Edit2->text(), c.Edit3->text(), c.CheckBox1->isChecked());
}

QString noTagText(const QString &command, NoTag why)
{
    switch (why) {
    case NoTag::TidQuery:
        return QStringLiteral(" \u201C%1\u201D : no tag chosen, nothing sent (a query with TID lists no EPC to choose: "
                              "query without TID)")
            .arg(command);
    case NoTag::EmptyEpc:
        return QStringLiteral(
                   " \u201C%1\u201D : the chosen tag's EPC is empty, nothing sent (a tag is addressed by its "
                   "EPC: give it one with Write EPC)")
            .arg(command);
    case NoTag::NotQueried: break;
    }
    return QStringLiteral(" \u201C%1\u201D : no tag chosen, nothing sent (query the tags first)").arg(command);
}

std::optional<tagcore::Bytes> chosenEpc(PageServices &w, const Gen2Controls &c, const QComboBox *list,
                                        const QString &command)
{
    auto epc = tagcore::epcOfChoice(list->currentText());
    if (!epc) {
        // A tag whose EPC was erased is listed with an empty EPC; a query with
        // TID puts no EPC in the lists. What the tag list holds says which
        // query ran, whatever the "TID" box says now.
        const bool tids = c.tags->table().size() > 0 && c.tags->holdsTid();
        const NoTag why = list->count() > 0 ? NoTag::EmptyEpc : tids ? NoTag::TidQuery : NoTag::NotQueried;
        w.writeLogLine(noTagText(command, why));
    }
    return epc;
}

} // namespace gen2
