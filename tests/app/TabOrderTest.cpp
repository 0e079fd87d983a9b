// Tab through each page as a keyboard user does: the reader page starts at
// its connection controls, and no step goes back up and to the left of the
// control before it (a new column starts to the right).
#include "FakeNorvex.h"
#include "StartOptions.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"

#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class TabOrder : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;

    // The controls Tab reaches on `page`, in the order it reaches them.
    static std::vector<QWidget *> stops(QWidget *page)
    {
        std::vector<QWidget *> order;
        QWidget *start = page;
        for (QWidget *x = start->nextInFocusChain(); x && x != start; x = x->nextInFocusChain()) {
            if (!page->isAncestorOf(x) || !x->isVisibleTo(page) || !x->isEnabled() || !(x->focusPolicy() & Qt::TabFocus)
                || x->focusProxy())
                continue;
            if (std::find(order.begin(), order.end(), x) != order.end())
                break;
            order.push_back(x);
        }
        return order;
    }
};

TEST_F(TabOrder, EachPageInReadingOrderFromTheConnectionControls)
{
    showAllPages(w);
    w.show();
    for (int i = 0; i < w.PageControl1->count(); ++i) {
        QWidget *page = w.PageControl1->widget(i);
        SCOPED_TRACE(page->objectName().toStdString());
        w.PageControl1->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const std::vector<QWidget *> order = stops(page);
        ASSERT_GT(order.size(), 2u);
        if (page == w.TabSheet_CMD)
            EXPECT_EQ(order.front()->objectName(), QStringLiteral("RD_Port"));
        for (size_t k = 1; k < order.size(); ++k) {
            const QRect a(order[k - 1]->mapTo(page, QPoint(0, 0)), order[k - 1]->size());
            const QRect b(order[k]->mapTo(page, QPoint(0, 0)), order[k]->size());
            const bool backUpLeft = b.bottom() < a.top() && b.left() < a.left();
            EXPECT_FALSE(backUpLeft) << order[k - 1]->objectName().toStdString() << " -> "
                                     << order[k]->objectName().toStdString();
        }
    }
}

} // namespace
