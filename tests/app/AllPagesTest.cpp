// orvane-config --all-pages: the three hidden pages in their places, and the
// window without the option as it always is.
#include "FakeNorvex.h"
#include "StartOptions.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class AllPages : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }

    // Starts the window as main() does with `arguments`.
    TfrmZerboltdemomain &start(const QStringList &arguments)
    {
        QString message;
        const std::optional<StartOptions> o = parseStartOptions(arguments, &message);
        EXPECT_TRUE(o.has_value()) << message.toStdString();
        if (o && o->allPages)
            showAllPages(*forms.main);
        return *forms.main;
    }
    static QStringList shownTabs(const TfrmZerboltdemomain &w)
    {
        QStringList tabs;
        for (int i = 0; i < w.PageControl1->count(); ++i)
            if (w.PageControl1->isTabVisible(i))
                tabs << w.PageControl1->tabText(i);
        return tabs;
    }
    testing_support::Forms forms;
};

TEST_F(AllPages, ShownInTabOrderOnlyWithTheOption)
{
    TfrmZerboltdemomain &plain = start({QStringLiteral("orvane-config")});
    EXPECT_EQ(shownTabs(plain), (QStringList{"Reader Parameters", "Frequency Analysis", "TCPIP Config"}));
    EXPECT_EQ(plain.PageControl1->tabText(plain.PageControl1->indexOf(plain.TabSheet3)), QStringLiteral("TabSheet3"));
    const QSize plainSize = plain.size();

    // The same window, as main() goes on with the option.
    TfrmZerboltdemomain &all = start({QStringLiteral("orvane-config"), QStringLiteral("--all-pages")});
    EXPECT_EQ(shownTabs(all),
              (QStringList{"Reader Parameters", "EPCC1-G2 Test", "18000-6B Test", "Frequency Analysis", "TCPIP Config",
                           "Work Mode"}));
    EXPECT_EQ(all.PageControl1->currentWidget(), all.TabSheet_CMD);
    // Still of fixed size, and room for every tab without scrolling the row.
    EXPECT_EQ(all.minimumSize(), all.maximumSize());
    EXPECT_GE(all.width(), plainSize.width());
    EXPECT_LE(all.PageControl1->tabBar()->sizeHint().width(), all.PageControl1->width());
}

TEST_F(AllPages, WrongArgumentsAreRefusedAndHelpNamesTheOption)
{
    for (const QStringList &args : {QStringList{"orvane-config", "--all-page"}, QStringList{"orvane-config", "x"}}) {
        QString message;
        EXPECT_FALSE(parseStartOptions(args, &message).has_value()) << args.join(' ').toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("--help"))) << message.toStdString();
    }
    EXPECT_TRUE(asksForHelp({"orvane-config", "--all-pages", "-h"}));
    EXPECT_FALSE(asksForHelp({"orvane-config", "--all-pages"}));
    EXPECT_TRUE(helpText().startsWith(QStringLiteral("Usage: orvane-config [options]")));
    EXPECT_TRUE(helpText().contains(QStringLiteral("--all-pages")));
}

// A user's tab click on a shown tag page keeps its timers; leaving it stops
// them and puts the toggles up, as for the hidden pages.
TEST_F(AllPages, PageChangeRuleHoldsOnShownPages)
{
    TfrmZerboltdemomain &w = start({QStringLiteral("orvane-config"), QStringLiteral("--all-pages")});
    auto *query = w.ctl<QPushButton>("SpeedButton_Query");
    auto *query6b = w.ctl<QPushButton>("SpeedButton_Query_6B");

    w.PageControl1->setCurrentWidget(w.TabSheet_EPCC1G2);
    query->setChecked(true);
    w.Timer_Test_->start();
    w.Timer_Test_6B->start();
    w.PageControl1->setCurrentWidget(w.TabSheet_EPCC1G2); // no change: nothing runs
    w.PageControl1->setCurrentWidget(w.TabSheet3);
    EXPECT_FALSE(w.Timer_Test_->isActive());
    EXPECT_FALSE(query->isChecked());
    EXPECT_FALSE(w.Timer_Test_6B->isActive());

    w.PageControl1->setCurrentWidget(w.TabSheet_6B);
    query6b->setChecked(true);
    w.Timer_Test_6B->start();
    w.PageControl1->setCurrentWidget(w.TabSheet_EPCC1G2);
    EXPECT_FALSE(w.Timer_Test_6B->isActive());
    EXPECT_FALSE(query6b->isChecked());
    EXPECT_TRUE(w.link.AnalysisStopRequested);
}

} // namespace
