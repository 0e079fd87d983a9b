// The window on a screen smaller than it would like, with the desktop's text
// at 125 %: ctest runs this in xvfb-run at 1366x768 with QT_FONT_DPI=120, on
// the xcb platform, so the screen's free area is the X server's.
#include "FakeNorvex.h"
#include "StartOptions.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// SetUp stops the test at once on any platform but xcb, then resets the fake before the test body
// runs; TearDown passes the dialogs seen during the test to testing_support::recordDialogs.
class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        fake::reset();
    }
    void TearDown() override { testing_support::recordDialogs(); }

    // availableGeometry is the primary screen's area minus what the window manager keeps for
    // panels, so it can be smaller than 1366x768.
    static QRect freeArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Shown as the program shows it: whole on the screen, status bar too.
    void expectOnScreen(TfrmZerboltdemomain &w, const char *what)
    {
        const QRect free = freeArea();
        // Width and height are checked on their own before containment, so a failure says which
        // dimension overflows; frameGeometry includes the window manager's decorations, not just
        // the client area.
        EXPECT_LE(w.frameGeometry().width(), free.width()) << what;
        EXPECT_LE(w.frameGeometry().height(), free.height()) << what;
        EXPECT_TRUE(free.contains(w.frameGeometry())) << what;
        ASSERT_TRUE(w.StatusBar1->isVisible()) << what;
        // The bar's geometry is relative to its parent, so its top-left is mapped to global
        // coordinates before it is compared with the screen's free area.
        const QRect bar(w.StatusBar1->mapToGlobal(QPoint(0, 0)), w.StatusBar1->size());
        EXPECT_TRUE(free.contains(bar)) << what;
        // The status bar must also lie inside the window's own client rectangle, which catches a
        // bar laid out below the window's bottom edge even while the frame is on screen.
        EXPECT_TRUE(w.rect().contains(w.StatusBar1->geometry())) << what;
    }
    // Returns the first QScrollArea found below the page; the test below relies on every page
    // having one.
    static QScrollArea *scrollOf(QWidget *page) { return page->findChild<QScrollArea *>(); }
};

TEST_F(ScreenFit, TheWindowFits)
{
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;
    w.show();
    // Waits until the window is mapped and exposed, so frame geometry includes decorations and the
    // final placement.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    expectOnScreen(w, "default window");
}

TEST_F(ScreenFit, TheAllPagesWindowKeepsOneSizeFromItsStart)
{
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;
    // Called before show, so the first size the window gets must already serve every page.
    showAllPages(w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The size after the first show is the reference; switching to any page must neither grow nor
    // shrink it.
    const QSize start = w.size();
    for (int i = 0; i < w.PageControl1->count(); ++i) {
        const std::string name = w.PageControl1->tabText(i).toStdString();
        w.PageControl1->setCurrentIndex(i);
        // A short wait lets the layout and resize events from the page switch run before sizes are
        // read.
        QTest::qWait(20);
        EXPECT_EQ(w.size(), start) << name;
        expectOnScreen(w, "all pages");
        // A page that wants more room than it has scrolls, and its last
        // control can be brought into view.
        QScrollArea *page = scrollOf(w.PageControl1->widget(i));
        const QSize want = page->widget()->sizeHint();
        // A scroll bar is only required in a direction where the content's size hint exceeds the
        // viewport; a page that fits may show none.
        if (want.height() > page->viewport()->height())
            EXPECT_TRUE(page->verticalScrollBar()->isVisible()) << name;
        if (want.width() > page->viewport()->width())
            EXPECT_TRUE(page->horizontalScrollBar()->isVisible()) << name;
        const QList<QWidget *> controls = page->widget()->findChildren<QWidget *>();
        ASSERT_FALSE(controls.isEmpty()) << name;
        // The last control is the one whose top edge is lowest in the content widget's
        // coordinates; on a tie max_element keeps the first one found.
        QWidget *last = *std::max_element(controls.begin(), controls.end(), [&](QWidget *a, QWidget *b) {
            return a->mapTo(page->widget(), QPoint(0, 0)).y() < b->mapTo(page->widget(), QPoint(0, 0)).y();
        });
        page->ensureWidgetVisible(last);
        // ensureWidgetVisible moves the scroll bars; processing events lets the content move
        // before the control's position is mapped into the viewport.
        QCoreApplication::processEvents();
        EXPECT_TRUE(
            page->viewport()->rect().intersects(QRect(last->mapTo(page->viewport(), QPoint(0, 0)), last->size())))
            << name << " " << last->objectName().toStdString();
    }
    // The tab bar's preferred width must not exceed the tab widget's, so all tabs fit in one row
    // at their natural width.
    EXPECT_LE(w.PageControl1->tabBar()->sizeHint().width(), w.PageControl1->width());
}

TEST_F(ScreenFit, PermanentChangesAskWithCancelAsEnter)
{
    // The real box, as the platform draws it: Enter presses Cancel.
    Dialogs::setHandler(nullptr);
    QString informative;
    bool cancelWasDefault = false;
    // confirmPermanent blocks in the box's own event loop, so a repeating 20 ms timer is what
    // inspects and answers it; ticks before a visible message box is the active modal widget do
    // nothing.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped first so the Return key, which ends the dialog, is sent only once.
        watch.stop();
        informative = box->informativeText();
        // Read before Return is sent: Return activates the default button, which is what makes the
        // answer Cancel.
        cancelWasDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
        QTest::keyClick(box, Qt::Key_Return);
    });
    watch.start(20);
    // Returns only after the watcher's Return has closed the box; the second argument is expected
    // back as the box's informative text.
    const int answer = Dialogs::confirmPermanent(QStringLiteral("Kill the Tag  Confirmed?"),
                                                 QStringLiteral("Tag E200: killed for good"));
    EXPECT_TRUE(cancelWasDefault);
    EXPECT_EQ(answer, Dialogs::Cancel);
    EXPECT_EQ(informative, QStringLiteral("Tag E200: killed for good"));
}

} // namespace
