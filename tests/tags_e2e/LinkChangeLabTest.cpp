// Two simulated readers on pseudo-terminals as COM1 and COM2, each with its
// own field: a query running against one reader stops when the current link
// changes, and no tag of the other reader reaches its list; an analysis
// running on one puts its range back on that one.
#include "TestSupport.h"
#include "Zerbolt_DLL_Head.h"
#include "fZerboltdemomain.h"
#include "platform/Vcl.h"
#include "sim_process.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QtCore/qtestsupport_core.h>
#include <cstdlib>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

using testing_support::dialogs;

namespace {

// Two readers as COM1 and COM2, the second with the field `secondField`.
class TwoReaders : public ::testing::Test {
protected:
    explicit TwoReaders(const char *secondField) : second{{"--pty", "--scenario", secondField}} {}

    SimProcess first{{"--pty", "--scenario", FIRST_FIELD}};
    SimProcess second;
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;

    void SetUp() override
    {
        setenv("NORVEX_PORTS", ("COM1=" + first.pty() + ";COM2=" + second.pty()).c_str(), 1);
        w.show();
    }
    void TearDown() override
    {
        // The library's links outlive the window: the next test's COM1 and
        // COM2 must not find these open.
        for (int port : {1, 2})
            CloseSpecComPort(port);
        unsetenv("NORVEX_PORTS");
    }

    template <class T> T *c(const char *name) { return w.ctl<T>(name); }
    void click(const char *name)
    {
        w.ActionList1->update();
        auto *b = c<QAbstractButton>(name);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // COM1 and COM2 opened in this order, COM2 current.
    void openBoth()
    {
        for (int port : {1, 2}) {
            c<QComboBox>("ComboBox_COM")->setCurrentIndex(port);
            click("Button2");
        }
        ASSERT_EQ(c<QComboBox>("ComboBox_AlreadyOpenCOM")->count(), 2);
        ASSERT_EQ(w.link.PortHandle, 2);
    }
    QStringList ids(const char *list, int column)
    {
        QStringList out;
        for (const QStringList &r : testing_support::tagRows(c<QWidget>(list)))
            out << r[column];
        return out;
    }
};

class LinkChangeLab : public TwoReaders {
protected:
    LinkChangeLab() : TwoReaders(SECOND_FIELD) {}
};

TEST_F(LinkChangeLab, AQueryStopsWhenTheCurrentLinkChanges)
{
    struct Query {
        const char *toggle, *list;
        int idColumn;
        QTimer *timer;
        QString secondsTag, firstsTag;
    };
    const Query queries[] = {
        {"SpeedButton_Query", "ListView_EPC", 1, w.Timer_Test_, "E200341201020304050607FF", "E20034120102030405060701"},
        {"SpeedButton_Query_6B", "ListView_ID_6B", 1, w.Timer_Test_6B, "E0040100000000FF", "E004010000000001"},
    };
    struct Change {
        const char *what;
        std::function<void()> make;
    };
    auto *opened = c<TComboBox>("ComboBox_AlreadyOpenCOM");
    const Change changes[] = {
        {"Close COM Port", [this] { click("Button4"); }},
        {"COM1 chosen in the list",
         [opened] {
             opened->showPopup();
             opened->setCurrentIndex(0);
             opened->hidePopup();
         }},
        {"TCPIP chosen", [this] { c<QRadioButton>("RD_Net")->setChecked(true); }},
    };
    for (const Change &change : changes) {
        for (const Query &q : queries) {
            SCOPED_TRACE(std::string(change.what) + ", " + q.toggle);
            c<QRadioButton>("RD_Port")->setChecked(true);
            while (opened->count() > 0)
                click("Button4");
            openBoth();
            dialogs().clear();
            click(q.toggle);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ids(q.list, q.idColumn).contains(q.secondsTag); }, 5000));
            change.make();
            QCoreApplication::processEvents();
            EXPECT_EQ(w.link.PortHandle, 1);
            EXPECT_FALSE(q.timer->isActive());
            EXPECT_FALSE(c<QAbstractButton>(q.toggle)->isChecked());
            // Long enough for several passes of a query that went on.
            QTest::qWait(300);
            EXPECT_FALSE(ids(q.list, q.idColumn).contains(q.firstsTag))
                << ids(q.list, q.idColumn).join(' ').toStdString();
            EXPECT_TRUE(dialogs().shown.empty()) << dialogs().shown.at(0).text.toStdString();
        }
    }
}

// The frequency analysis on COM2, whose reader has a range of its own:
// whatever the user changes while a round waits for the reader, the analysis
// ends first and puts COM2's range back on COM2; COM1 is never touched.
class AnalysisLinkLab : public TwoReaders {
protected:
    AnalysisLinkLab() : TwoReaders(ANALYSED_FIELD) {}
    void SetUp() override
    {
        TwoReaders::SetUp();
        w.PageControl1->setCurrentWidget(w.TabSheet1);
    }
    static std::string range(SimProcess &sim)
    {
        const std::string s = sim.command("state");
        return SimProcess::value(s, "maxfre") + "/" + SimProcess::value(s, "minfre");
    }
};

TEST_F(AnalysisLinkLab, AChangeDuringABlockedRoundPutsTheRangeBackOnTheAnalysedReader)
{
    auto *opened = c<TComboBox>("ComboBox_AlreadyOpenCOM");
    struct Change {
        const char *what;
        const char *why; // as the log names it
        std::function<void()> make;
        std::string secondAfter; // COM2's range once it is over
    };
    const Change changes[] = {
        {"COM1 chosen in the list", "the choice of COM1",
         [opened] {
             opened->showPopup();
             opened->setCurrentIndex(0);
             opened->hidePopup();
         },
         "28/02"},
        {"Close COM Port", "\u201CClose COM Port\u201D", [this] { c<QAbstractButton>("Button4")->click(); }, "28/02"},
        {"TCPIP chosen", "the choice of TCPIP", [this] { c<QRadioButton>("RD_Net")->setChecked(true); }, "28/02"},
        {"Set Parameter", "\u201CSet Parameter\u201D",
         [this] {
             c<QComboBox>("ComboBox_PowerDbm")->setCurrentIndex(17);
             c<QComboBox>("ComboBox_dmaxfre")->setCurrentIndex(30);
             c<QAbstractButton>("Button5")->click();
         },
         "1E/02"},
    };
    QStringList log;
    QObject::connect(&w, &TfrmZerboltdemomain::logLineWritten, &w, [&log](const QString &l) { log << l.mid(8); });
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        c<QRadioButton>("RD_Port")->setChecked(true);
        while (opened->count() > 0)
            click("Button4");
        openBoth();
        ASSERT_EQ(range(first), "05/05");
        ASSERT_EQ(range(second), "28/02");
        dialogs().clear();
        log.clear();

        // The first inventory on COM2 gets no answer: the change is clicked
        // while that call waits and runs at the analysis's next event pass.
        ASSERT_EQ(second.command("fault silent count=1 cmd=01"), "ok fault silent");
        auto *list = c<QListWidget>("ListBox1");
        bool armed = false;
        const auto conn = QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &w, [&] {
            if (!std::exchange(armed, true))
                QTimer::singleShot(100, &w, change.make);
        });
        click("Button19");
        QObject::disconnect(conn);

        EXPECT_EQ(list->count(), 1) << "the run ended in its first channel";
        EXPECT_EQ(range(first), "05/05") << "COM1 was never analysed";
        EXPECT_EQ(range(second), change.secondAfter);
        const QString stopped = QStringLiteral(" Frequency analysis stopped by %1: \u201CRestore channel range\u201D : "
                                               "successfully")
                                    .arg(QString::fromUtf8(change.why));
        ASSERT_TRUE(log.contains(stopped)) << log.join('\n').toStdString();
        // Said once, before what the change itself logs.
        EXPECT_EQ(log.count(stopped), 1);
        EXPECT_FALSE(log.last().contains(QStringLiteral("Restore channel range"))) << log.join('\n').toStdString();
        if (QString::fromUtf8(change.what) == QStringLiteral("Set Parameter")) {
            EXPECT_EQ(SimProcess::value(second.command("state"), "power"), "17");
            EXPECT_TRUE(log.last().contains(QStringLiteral("WritePower Success"))) << log.last().toStdString();
        }
    }
}

} // namespace
