// The command log's history: every line the status line showed this run,
// also those a later line replaced at once, with its time, in a window of its
// own (Ctrl+L, or a double click on the status line), at most the last 10,000.
#include "ReaderFixture.h"

#include "app/CommandHistory.h"
#include "app/ListExport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

class History : public ReaderTest {
protected:
    QListView *list() { return w.findChild<QListView *>("CommandHistory"); }
    QStringList rows() { return w.history()->lines(); }
    // The rows without their times.
    QStringList texts()
    {
        QStringList t;
        for (const QString &r : rows())
            t << r.mid(8);
        return t;
    }
};

TEST_F(History, HoldsEveryLineOfARunWithItsTime)
{
    openAuto(3);
    w.link.ReaderAddress = 0x00;
    w.action("Action_SetReaderInformation")->onExecute(nullptr); // lines written directly
    fake::on.SetWorkMode = [](uint8_t *, const uint8_t *, int32_t) { return 0x30; };
    c<QAbstractButton>("Button7")->setEnabled(true);
    c<QAbstractButton>("Button7")->click();           // "Set Parameter" of the work mode, failing
    w.AddCmdLog(QStringLiteral("Write"), 0xFC, 0x04); // two lines in the status line: one row
    w.RefreshStatus();                                // an empty status line is no row

    const QString info = QStringLiteral(" \u201CGetReaderInformation\u201D : successfully");
    const QStringList expected = {
        info, // the open's information read, then its work-mode read
        QStringLiteral(" \u201CGetWorkModeParameter\u201D : successfully"),
        info, // "Set Parameter" reads the information first
        QStringLiteral(" WriteAddress Successfully WritePower Success WriteFrequency Success WriteBaud Success "
                       "WriteInventoryScanTime Success"),
        QStringLiteral(" \u201CSet Parameter\u201D Command Response=0x30(Communication error)"),
        QStringLiteral(" \u201CWrite\u201D Command Response=0xFC(Tag Return ErrorCode) "
                       "ErrorCode=0x04(Memory Locked and unwritable)"),
    };
    EXPECT_EQ(texts(), expected);
    for (const QString &r : rows())
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ")).match(r).hasMatch())
            << r.toStdString();
    // A line written without its time gets one.
    w.setStatusText(0, QStringLiteral("untimed"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d untimed$")).match(rows().constLast()).hasMatch());
}

TEST_F(History, KeepsTheLastTenThousandLines)
{
    for (int i = 1; i <= CommandHistory::kMaxLines + 5; ++i)
        w.writeLogLine(QStringLiteral(" line %1").arg(i));
    const QStringList t = texts();
    ASSERT_EQ(t.size(), CommandHistory::kMaxLines);
    EXPECT_EQ(t.first(), QStringLiteral(" line 6"));
    EXPECT_EQ(t.last(), QStringLiteral(" line 10005"));
}

TEST_F(History, OpensByKeyAndDoubleClickShowsTheNewestAndCopiesSavesClears)
{
    w.show();
    for (int i = 1; i <= 300; ++i)
        w.writeLogLine(QStringLiteral(" line %1").arg(i));
    EXPECT_EQ(list(), nullptr); // built when first asked for
    auto *key = w.findChild<QAction *>("Action_ShowCmdLog");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    key->trigger();
    ASSERT_NE(list(), nullptr);
    QWidget *window = list()->window();
    EXPECT_TRUE(window->isVisible());
    QCoreApplication::processEvents();
    const QScrollBar *bar = list()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()); // the newest line in view
    w.writeLogLine(QStringLiteral(" line 301"));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());

    window->hide();
    QTest::mouseDClick(w.findChild<QLabel *>("StatusPanel0"), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());

    auto button = [&](const char *name) { return window->findChild<QPushButton *>(name); };
    list()->selectionModel()->select(w.history()->index(1), QItemSelectionModel::Select);
    list()->selectionModel()->select(w.history()->index(0), QItemSelectionModel::Select);
    button("HistoryCopy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), rows()[0] + '\n' + rows()[1] + '\n');

    QTemporaryDir dir;
    listexport::setChooser(
        [&](QWidget *, const QString &, const QString &, const QString &) { return dir.filePath("log.txt"); });
    const QStringList before = rows();
    button("HistorySave")->click();
    listexport::setChooser(nullptr);
    QFile f(dir.filePath("log.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), before.join('\n') + '\n');
    EXPECT_TRUE(rows().constLast().contains(QStringLiteral("Saved the command log, 301 lines, to ")));

    button("HistoryClear")->click();
    EXPECT_TRUE(rows().isEmpty());
    w.writeLogLine(QStringLiteral(" after"));
    EXPECT_EQ(texts(), QStringList{" after"});
}

} // namespace
