#include "ListMenus.h"

#include "ListExport.h"
#include "Pages.h"
#include "fZerboltdemomain.h"
#include "tags/AnalysisChart.h"
#include "tags/AnalysisLines.h"
#include "tags/FrequencyAnalysis.h"
#include "tags/TagListModel.h"
#include "ops/Convert.h"
#include "ops/Gs1Epc.h"

#include <QAction>
#include <QListWidget>
#include <QTreeWidget>
#include <tuple>

using listexport::Table;
using tagpages::TagListModel;

namespace {

std::string cell(const QTreeWidgetItem *item, int column) { return item->text(column).toStdString(); }

// A tag list's model, or null for another list.
TagListModel *tagModel(const QTreeView *view) { return qobject_cast<TagListModel *>(view->model()); }

// A tag list's rows as the list shows them, with the time each tag was first
// seen as `orvane inventory` gives it; a Gen-2 EPC's pure-identity URI too.
Table tagTable(const TagListModel &m, const std::vector<std::string> &columns, bool uri)
{
    Table t{columns, {}};
    const tagpages::TagTable &tags = m.table();
    for (int i = 0; i < tags.size(); ++i) {
        std::vector<std::string> row{std::to_string(i + 1), tags.id(i).toStdString()};
        if (m.column(TagListModel::Length) >= 0)
            row.push_back(m.text(i, TagListModel::Length).toStdString());
        row.push_back(std::to_string(tags.times(i)));
        row.push_back(timeStamp(tags.firstSeenMs(i)).toStdString());
        if (uri)
            row.push_back(m.holdsTid() ? std::string() : gs1::uriOf(tags.bytes(i), tags.byteCount(i)).toStdString());
        t.rows.push_back(std::move(row));
    }
    return t;
}

// The Gen-2 list heads its IDs by what they are: EPCs, or TID data after a
// query with "TID", whatever the box says now.
Table gen2Table(const TagListModel &m)
{
    return tagTable(m, {"no", m.holdsTid() ? "tid" : "epc", "length", "times", "first_seen", "uri"}, true);
}

Table iso6bTable(const TagListModel &m) { return tagTable(m, {"no", "id", "times", "first_seen"}, false); }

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
    // A tag list shows its newest rows within a repaint period; its menu
    // takes every row merged.
    for (const auto &[view, file, table, what] :
         {std::tuple{w.pages.gen2.ListView_EPC, "gen2-tags.csv", &gen2Table, "the Gen-2 tag list"},
          std::tuple{w.pages.iso6b.ListView_ID_6B, "6b-tags.csv", &iso6bTable, "the 6B tag list"}}) {
        TagListModel *tags = view ? tagModel(view) : nullptr;
        if (!tags)
            continue;
        addMenu(view,
                {[view = view, tags](bool s) {
                     tags->flush();
                     return listexport::treeLines(view, s);
                 },
                 [tags, table = table] { return table(*tags); }, QString::fromLatin1(file), QString::fromLatin1(what)});
    }
    if (auto *devices = w.pages.net.ListView1)
        addMenu(devices,
                {[devices](bool s) { return listexport::treeLines(devices, s); },
                 [devices] { return deviceTable(devices); }, QStringLiteral("modules.csv"),
                 QStringLiteral("the module list")});
    if (auto *channels = w.pages.frequency.ListBox1) {
        addMenu(channels,
                {[channels](bool s) { return listexport::listLines(channels, s); },
                 [&w] {
                     return Table{analysis::kRecordColumns, w.analysis->records()};
                 },
                 QStringLiteral("analysis.csv"), QStringLiteral("the frequency analysis")});
        auto *chart = new QAction(QStringLiteral("Chart"), channels);
        QObject::connect(chart, &QAction::triggered, channels,
                         [&w, channels] { showAnalysisChart(w, channels, *w.analysis); });
        channels->addAction(chart);
    }
}
