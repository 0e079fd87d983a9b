#include "ListMenus.h"

#include "ListExport.h"
#include "Pages.h"
#include "fZerboltdemomain.h"
#include "tags/AnalysisChart.h"
#include "tags/AnalysisLines.h"
#include "tags/FrequencyAnalysis.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QTreeWidget>

using listexport::Table;

namespace {

std::string cell(const QTreeWidgetItem *item, int column) { return item->text(column).toStdString(); }

// The tag lists as `orvane inventory` and `orvane 6b inventory` name their
// records, with the count the window keeps.
Table gen2Table(const QTreeWidget *view, bool tid)
{
    Table t{{"no", tid ? "tid" : "epc", "length", "times"}, {}};
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *r = view->topLevelItem(i);
        // The list shows the length byte in hexadecimal; records count bytes.
        t.rows.push_back({cell(r, 0), cell(r, 1), std::to_string(r->text(2).toInt(nullptr, 16)), cell(r, 3)});
    }
    return t;
}

Table iso6bTable(const QTreeWidget *view)
{
    Table t{{"no", "id", "times"}, {}};
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        t.rows.push_back({cell(view->topLevelItem(i), 0), cell(view->topLevelItem(i), 1), cell(view->topLevelItem(i), 2)});
    return t;
}

// As `orvane modules search`: the name column is the user name, "/" and the
// device name, which the list shows joined.
Table deviceTable(const QTreeWidget *view)
{
    Table t{{"mac", "ip", "user_name", "device_name"}, {}};
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *r = view->topLevelItem(i);
        if (r->text(1).isEmpty())
            continue; // the declared empty row is no device
        const QString names = r->text(3);
        const qsizetype slash = names.indexOf(QLatin1Char('/'));
        t.rows.push_back({cell(r, 1), cell(r, 2), (slash < 0 ? QString() : names.left(slash)).toStdString(),
                          names.mid(slash + 1).toStdString()});
    }
    return t;
}

} // namespace

void attachListMenus(TfrmZerboltdemomain &w)
{
    using listexport::addMenu;
    if (auto *epc = w.pages.gen2.ListView_EPC) {
        auto *tid = w.pages.gen2.CheckBox_TID;
        addMenu(epc, {[epc](bool s) { return listexport::treeLines(epc, s); },
                      [epc, tid] { return gen2Table(epc, tid && tid->isChecked()); }, QStringLiteral("gen2-tags.csv")});
    }
    if (auto *ids = w.pages.iso6b.ListView_ID_6B)
        addMenu(ids, {[ids](bool s) { return listexport::treeLines(ids, s); }, [ids] { return iso6bTable(ids); },
                      QStringLiteral("6b-tags.csv")});
    if (auto *devices = w.find<QTreeWidget>("ListView1"))
        addMenu(devices, {[devices](bool s) { return listexport::treeLines(devices, s); },
                          [devices] { return deviceTable(devices); }, QStringLiteral("modules.csv")});
    if (auto *channels = w.pages.frequency.ListBox1) {
        addMenu(channels, {[channels](bool s) { return listexport::listLines(channels, s); },
                           [&w] { return Table{analysis::kRecordColumns, w.analysis->records()}; },
                           QStringLiteral("analysis.csv")});
        auto *chart = new QAction(QStringLiteral("Chart"), channels);
        QObject::connect(chart, &QAction::triggered, channels, [&w, channels] { showAnalysisChart(w, channels); });
        channels->addAction(chart);
    }
}
