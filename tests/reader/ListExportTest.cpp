// The lists' context menus: "Save as CSV..." writes what the list holds as
// the command line's records, "Copy" and "Copy All" its rows; "Chart" shows
// the analysis list's rates as it runs.
#include "ReaderFixture.h"

#include "app/CommandHistory.h"
#include "app/ListExport.h"
#include "ops/Convert.h"
#include "tags/TagListModel.h"
#include "tags/AnalysisChart.h"
#include "ops/AnalysisCore.h"
#include "tags/AnalysisLines.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <map>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// CSV read back: quoted fields with doubled quotes, commas and line breaks.
Rows parseCsv(const std::string &text)
{
    Rows rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (ch == '"')
                quoted = false;
            else
                field += ch;
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            row.push_back(field);
            field.clear();
        } else if (ch == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
        } else {
            field += ch;
        }
    }
    EXPECT_TRUE(row.empty() && field.empty()) << "no line feed after the last line";
    return rows;
}

class ListExport : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        listexport::setChooser([this](QWidget *, const QString &, const QString &suggested, const QString &) {
            offered << suggested;
            return dir.filePath(QFileInfo(suggested).fileName());
        });
    }
    void TearDown() override { listexport::setChooser(nullptr); }

    QAction *menuAction(QWidget *list, const char *text)
    {
        for (QAction *a : list->actions())
            if (a->text() == QLatin1String(text))
                return a;
        ADD_FAILURE() << "no " << text;
        return nullptr;
    }
    // Runs "Save as CSV..." and reads back what it wrote.
    Rows saved(QWidget *list, const QString &file)
    {
        QFile::remove(dir.filePath(file));
        menuAction(list, "Save as CSV...")->trigger();
        QFile f(dir.filePath(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return parseCsv(f.readAll().toStdString());
    }
    QTemporaryDir dir;
    QStringList offered; // what each file dialog was offered
};

std::vector<std::string> cells(const QStringList &l)
{
    std::vector<std::string> r;
    for (const QString &s : l)
        r.push_back(s.toStdString());
    return r;
}

TEST_F(ListExport, EachListSavesItsRowsAsTheCommandLineRecords)
{
    // The length as the list shows it, the time first seen as orvane gives
    // it, and a GS1 EPC's pure-identity URI (none for another EPC).
    using testing_support::addTagRow;
    auto *epc = c<QTreeView>("ListView_EPC");
    addTagRow(epc, "E2003412010203040506070F", 17);
    addTagRow(epc, "3074257BF7194E4000001A85", 99999);
    const std::string seen = timeStamp(0).toStdString();
    EXPECT_EQ(saved(epc, "gen2-tags.csv"),
              (Rows{{"no", "epc", "length", "times", "first_seen", "uri"},
                    {"1", "E2003412010203040506070F", "0C", "17", seen, ""},
                    {"2", "3074257BF7194E4000001A85", "0C", "99999", seen, "urn:epc:id:sgtin:0614141.812345.6789"}}));
    // Rows of TID data are headed so, and have no URI, whatever the box says.
    testing_support::tagList(epc).setHoldsTid(true);
    EXPECT_EQ(saved(epc, "gen2-tags.csv"),
              (Rows{{"no", "tid", "length", "times", "first_seen", "uri"},
                    {"1", "E2003412010203040506070F", "0C", "17", seen, ""},
                    {"2", "3074257BF7194E4000001A85", "0C", "99999", seen, ""}}));

    auto *ids = c<QTreeView>("ListView_ID_6B");
    addTagRow(ids, "E004010000000001", 3);
    EXPECT_EQ(saved(ids, "6b-tags.csv"),
              (Rows{{"no", "id", "times", "first_seen"}, {"1", "E004010000000001", "3", seen}}));
    // Copy All takes the rows merged within the repaint period too.
    const uint8_t next[] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02};
    testing_support::tagList(ids).merge(next, 8, 8, 0);
    menuAction(ids, "Copy All")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1\tE004010000000001\t3\n2\tE004010000000002\t1\n"));

    // The declared empty row is no device; names with a comma and a quote
    // come back whole.
    auto *devices = c<QTreeWidget>("ListView1");
    const QStringList quoted{"1", "02-00-00-00-00-01", "192.168.1.7", "Line,1 \"A\"/NetModule"};
    new QTreeWidgetItem(devices, quoted);
    new QTreeWidgetItem(devices, {"2", "02-00-00-00-00-02", "192.168.1.8", ""});
    EXPECT_EQ(saved(devices, "modules.csv"),
              (Rows{{"mac", "ip", "user_name", "device_name"},
                    {"02-00-00-00-00-01", "192.168.1.7", "Line,1 \"A\"", "NetModule"},
                    {"02-00-00-00-00-02", "192.168.1.8", "", ""}}));

    // Copy: the selected row as shown, cells a tab apart; Copy All: every row.
    devices->setCurrentItem(devices->topLevelItem(1));
    menuAction(devices, "Copy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), quoted.join('\t') + '\n');
    menuAction(devices, "Copy All")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().count('\n'), 3);
}

TEST_F(ListExport, ASaveIsConfirmedInTheLogAndTheNextDialogStartsWhereItSaved)
{
    auto *epc = c<QTreeView>("ListView_EPC");
    testing_support::addTagRow(epc, "E2003412010203040506070F", 17);
    testing_support::addTagRow(epc, "300833B2DDD9014000000003", 4);
    saved(epc, "gen2-tags.csv");
    const QString where = QDir::toNativeSeparators(dir.filePath("gen2-tags.csv"));
    EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" Saved the Gen-2 tag list, 2 rows, to ") + where);
    EXPECT_TRUE(w.history()->lines().constLast().endsWith(where));

    auto *ids = c<QTreeView>("ListView_ID_6B");
    saved(ids, "6b-tags.csv");
    EXPECT_EQ(offered.constLast(), dir.filePath("6b-tags.csv"));
    EXPECT_EQ(w.statusText(0).mid(8),
              QStringLiteral(" Saved the 6B tag list, 0 rows, to ")
                  + QDir::toNativeSeparators(dir.filePath("6b-tags.csv")));

    // A save that fails is shown as before and confirmed nowhere.
    listexport::setChooser([](QWidget *, const QString &, const QString &, const QString &) {
        return QStringLiteral("/nonexistent-folder/x.csv");
    });
    w.writeLogLine(QStringLiteral(" before"));
    menuAction(epc, "Save as CSV...")->trigger();
    EXPECT_EQ(w.statusText(0).mid(8), QStringLiteral(" before"));
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_TRUE(dialogs().shown[0].text.startsWith(QStringLiteral("Could not save /nonexistent-folder/x.csv")));
}

// An analysis run against the scripted reader: channel n answers n of its 30
// inventories, channel 2 cannot be set, the run stops during channel 5; the
// inventories of a channel in `failFrom` fail (0xEE) from that attempt on.
class AnalysisExport : public ListExport {
protected:
    void SetUp() override
    {
        ListExport::SetUp();
        fakeLinkOpen();
        runIdleUpdate();
        c<QRadioButton>("RadioButton_band5")->setChecked(true); // EU band, 15 channels
        fake::on.Writedfre = [this](uint8_t *, uint8_t *, uint8_t *low, int32_t) {
            channel = *low & 0x3F;
            return channel == 2 ? 0x1F : 0;
        };
        fake::on.Inventory_G2 = [this](uint8_t *, uint8_t, uint8_t, uint8_t, uint8_t *, int32_t *, int32_t *, int32_t) {
            const int attempt = attempts[channel]++;
            if (channel == stopAt && attempt == 10)
                w.link.AnalysisStopRequested = true;
            if (onInventory)
                onInventory();
            if (failFrom.count(channel) && attempt >= failFrom[channel])
                return 0xEE;
            return attempt < channel ? 1 : 0xFB;
        };
    }
    QStringList lines() { return listexport::listLines(c<QListWidget>("ListBox1"), false); }
    int channel = -1, stopAt = -1;
    std::map<int, int> attempts, failFrom;
    std::function<void()> onInventory;
};

TEST_F(AnalysisExport, SavedRecordsAreTheFinishedChannels)
{
    // Channel 3 loses its last two rounds, channel 4 every round.
    stopAt = 5;
    failFrom = {{3, 28}, {4, 0}};
    c<QAbstractButton>("Button19")->click();
    ASSERT_EQ(lines().size(), 6);
    const Rows expected{{"channel", "mhz", "answers", "attempts", "failed_rounds", "percent"},
                        {"0", "865.1", "0", "30", "0", "00.00%"},
                        {"1", "865.3", "1", "30", "0", "3.33%"},
                        {"2", "865.5", "", "0", "0", "not measured"},
                        {"3", "865.7", "3", "30", "2", "10.00%"},
                        {"4", "865.9", "", "30", "30", "not measured"}};
    EXPECT_EQ(saved(c<QListWidget>("ListBox1"), "analysis.csv"), expected);
}

// After Stop the channel under way is drawn as interrupted, not as being
// measured, and its failed rounds reach the log; Escape closes the chart.
TEST_F(AnalysisExport, AStoppedRunShowsItsChannelInterrupted)
{
    auto *list = c<QListWidget>("ListBox1");
    menuAction(list, "Chart")->trigger();
    auto *chart = w.findChild<TAnalysisChart *>(QStringLiteral("AnalysisChart"));
    ASSERT_NE(chart, nullptr);
    stopAt = 3;
    failFrom = {{3, 4}};
    analysis::ChartBar::State during = analysis::ChartBar::Waiting;
    onInventory = [&] {
        if (channel == 3)
            during = chart->data().bars[3].state;
    };
    c<QAbstractButton>("Button19")->click();
    EXPECT_EQ(during, analysis::ChartBar::Running);
    const analysis::ChartData d = chart->data();
    EXPECT_EQ(d.bars[1].state, analysis::ChartBar::Done);
    EXPECT_EQ(d.bars[3].state, analysis::ChartBar::Interrupted);
    EXPECT_EQ(d.bars[3].answers, 3);
    EXPECT_EQ(d.bars[4].state, analysis::ChartBar::Waiting);
    EXPECT_EQ(w.statusText(0).mid(8),
              QStringLiteral(" \u201CInventory\u201D : rounds failed at 865.70MHz(3 ) 7 of 30; the last with "
                             "0xEE(Return command error)"));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(chart, &escape);
    EXPECT_FALSE(chart->isVisible());
    // Opened again, it is the same window with what it showed.
    menuAction(list, "Chart")->trigger();
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(w.findChildren<TAnalysisChart *>().size(), 1);
    EXPECT_EQ(chart->data().bars[3].state, analysis::ChartBar::Interrupted);
}

TEST_F(AnalysisExport, ChartFollowsTheListAsTheAnalysisRuns)
{
    auto *list = c<QListWidget>("ListBox1");
    menuAction(list, "Chart")->trigger();
    auto *chart = w.findChild<TAnalysisChart *>(QStringLiteral("AnalysisChart"));
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->data().band, -1);

    // Checked at every inventory: the chart says what the list says then.
    int checks = 0;
    onInventory = [&] {
        const QStringList l = lines();
        const analysis::ChartData d = chart->data();
        ASSERT_EQ(d.band, 4);
        ASSERT_EQ(d.bars.size(), 15u);
        for (const analysis::ChartBar &b : d.bars) {
            if (b.channel >= l.size()) {
                EXPECT_EQ(b.state, analysis::ChartBar::Waiting);
                continue;
            }
            const QString label = analysis::labelText(865.1 + 0.2 * b.channel, b.channel);
            const QString &line = l[b.channel];
            if (b.state == analysis::ChartBar::Done)
                EXPECT_EQ(line, analysis::doneText(label, b.answers));
            else if (b.state == analysis::ChartBar::NotMeasured)
                EXPECT_EQ(line, analysis::notMeasuredText(label));
            else
                EXPECT_TRUE(line == label || line == analysis::countText(label, b.answers)) << line.toStdString();
        }
        ++checks;
    };
    c<QAbstractButton>("Button19")->click();
    EXPECT_EQ(checks, 14 * 30);
    const analysis::ChartData d = chart->data();
    EXPECT_EQ(d.bars[2].state, analysis::ChartBar::NotMeasured);
    EXPECT_EQ(d.bars[14].state, analysis::ChartBar::Done);
    EXPECT_EQ(d.bars[14].answers, 14);

    // Its three saves; the CSV is the list's.
    for (const char *button : {"SaveasPNG", "SaveasSVG", "SaveasCSV"})
        chart->findChild<QPushButton *>(QLatin1String(button))->click();
    EXPECT_FALSE(QImage(dir.filePath("analysis.png")).isNull());
    QFile svg(dir.filePath("analysis.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));
    const Rows fromChart = [&] {
        QFile f(dir.filePath("analysis.csv"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return parseCsv(f.readAll().toStdString());
    }();
    EXPECT_EQ(fromChart.size(), 16u);
    EXPECT_EQ(saved(list, "analysis.csv"), fromChart);

    // Clear empties the chart too, and its view repaints without being asked.
    struct Paints : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    chart->chartView()->installEventFilter(&paints);
    QTest::qWait(100);
    paints.n = 0;
    c<QAbstractButton>("Button18")->click();
    EXPECT_EQ(chart->data().band, -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.n > 0; }, 1000));
}

// Lines the parser must refuse rather than misread.
TEST(AnalysisLines, ForeignTextIsNoChannel)
{
    const QString eu0 = analysis::labelText(865.1, 0);
    for (const QString &text :
         {QString(), QStringLiteral("hello"), eu0 + QStringLiteral(" 3 /30"), analysis::countText(eu0, 31),
          QStringLiteral("865.10MHz(40)"), analysis::doneText(eu0, 3) + QStringLiteral("x")})
        EXPECT_FALSE(analysis::parseLine(text).has_value()) << text.toStdString();
    const auto c = analysis::parseLine(analysis::doneText(analysis::labelText(920.375, 1), 7));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->band, 1);
    EXPECT_EQ(c->channel, 1);
    EXPECT_EQ(c->answers, 7);
    EXPECT_TRUE(c->done);
}

} // namespace
