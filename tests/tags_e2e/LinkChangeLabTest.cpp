// Two simulated readers on pseudo-terminals as COM1 and COM2, each with its
// own field: a query running against one reader stops when the current link
// changes, and no tag of the other reader reaches its list.
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "platform/Vcl.h"
#include "sim_process.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtCore/qtestsupport_core.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using testing_support::dialogs;

namespace {

class LinkChangeLab : public ::testing::Test {
protected:
    SimProcess first{{"--pty", "--scenario", FIRST_FIELD}};
    SimProcess second{{"--pty", "--scenario", SECOND_FIELD}};
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;

    void SetUp() override
    {
        setenv("NORVEX_PORTS", ("COM1=" + first.pty() + ";COM2=" + second.pty()).c_str(), 1);
        w.show();
    }
    void TearDown() override { unsetenv("NORVEX_PORTS"); }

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
        auto *view = c<QTreeWidget>(list);
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            out << view->topLevelItem(i)->text(column);
        return out;
    }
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
        {"SpeedButton_Query", "ListView_EPC", 1, w.Timer_Test_, "E200341201020304050607FF",
         "E20034120102030405060701"},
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
            EXPECT_FALSE(ids(q.list, q.idColumn).contains(q.firstsTag)) << ids(q.list, q.idColumn).join(' ').toStdString();
            EXPECT_TRUE(dialogs().shown.empty()) << dialogs().shown.at(0).text.toStdString();
        }
    }
}

} // namespace
