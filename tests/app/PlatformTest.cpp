// The event semantics the forms rely on, the handler guard and the action
// update cycle.
#include "TestSupport.h"
#include "platform/ActionList.h"
#include "ops/Convert.h"
#include "platform/Forms.h"
#include "platform/Vcl.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using testing_support::dialogs;

namespace {

// A radio button's click handler runs when code turns it on, but not when it is already on or when
// another button turns it off.
TEST(Vcl, RadioButtonRunsClickWhenCheckedByCodeOnlyOnce)
{
    QWidget box;
    auto *a = forms::radio(&box, "A", "a");
    auto *b = forms::radio(&box, "B", "b");
    int clicksA = 0, clicksB = 0;
    vcl::onClick(a, [&] { ++clicksA; });
    vcl::onClick(b, [&] { ++clicksB; });
    a->setChecked(true);
    a->setChecked(true); // already on: nothing runs
    EXPECT_EQ(clicksA, 1);
    b->setChecked(true); // turning b on turns a off, which runs nothing for a
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 1);
    EXPECT_FALSE(a->isChecked());
}

TEST(Vcl, CheckBoxRunsClickOnEveryChange)
{
    QWidget box;
    auto *c = forms::check(&box, "C", "c");
    int clicks = 0;
    vcl::onClick(c, [&] { ++clicks; });
    // Both changes made by code run the handler; the last call changes nothing, so the count is 2.
    c->setChecked(true);
    c->setChecked(false);
    c->setChecked(false);
    EXPECT_EQ(clicks, 2);
}

TEST(Vcl, CloseUpSeesTheEntryPickedInTheDropDown)
{
    struct Case {
        const char *what;
        std::vector<Qt::Key> keys; // typed in the shown drop-down; none: not shown
        QStringList seen;
    };
    // The box starts on COM7. Up then Return picks COM3; Up then Escape closes with COM7 still
    // current; a drop-down that was never opened gives no close-up when the window closes.
    const Case cases[] = {
        {"pick the first entry", {Qt::Key_Up, Qt::Key_Return}, {"COM3"}},
        {"close without a pick", {Qt::Key_Up, Qt::Key_Escape}, {"COM7"}},
        {"the window closes", {}, {}},
    };
    for (const Case &k : cases) {
        QStringList seen;
        QWidget box;
        auto *c = forms::dropDown(&box, "C", {"COM3", "COM7"}, 1);
        box.show();
        vcl::onCloseUp(c, [&] { seen << c->currentText(); });
        if (!k.keys.empty()) {
            c->showPopup();
            ASSERT_TRUE(c->view()->isVisible()) << k.what;
        }
        for (Qt::Key key : k.keys)
            QTest::keyClick(c->view(), key);
        // Events are processed after the keys and again after the close, so anything the close-up
        // posts has run before the check.
        QCoreApplication::processEvents();
        box.close();
        QCoreApplication::processEvents();
        EXPECT_EQ(seen, k.seen) << k.what;
    }
}

// Only a user's pick, signalled by activated, runs the change handler; the close-up handler runs
// whenever a shown drop-down closes.
TEST(Vcl, ComboChangeRunsForUserOnlyAndCloseUpAlways)
{
    QWidget box;
    auto *c = forms::dropDown(&box, "C", {"x", "y", "z"}, 0);
    box.show();
    int changes = 0, closeUps = 0;
    vcl::onChange(c, [&] { ++changes; });
    vcl::onCloseUp(c, [&] { ++closeUps; });
    c->setCurrentIndex(2); // code: no change handler
    EXPECT_EQ(changes, 0);
    emit c->activated(1); // what a user's pick emits
    EXPECT_EQ(changes, 1);
    c->showPopup();
    c->hidePopup(); // the drop-down closes without a new selection
    // A close-up is counted even though the current item did not change.
    QCoreApplication::processEvents();
    EXPECT_EQ(closeUps, 1);
}

// Qt closes the drop-down itself, shown or not, when the box is disabled or
// hidden: no user closed anything, so there is no close-up.
TEST(Vcl, NoCloseUpThatNoUserMade)
{
    struct Case {
        const char *what;
        bool shown; // the drop-down is open when it happens
        std::function<void(QWidget &window, TComboBox *box)> happen;
    };
    const Case cases[] = {
        {"the window is disabled", false, [](QWidget &window, TComboBox *) { window.setEnabled(false); }},
        {"the window is disabled with the drop-down open", true,
         [](QWidget &window, TComboBox *) { window.setEnabled(false); }},
        {"the box is disabled", false, [](QWidget &, TComboBox *box) { box->setEnabled(false); }},
        {"the window is hidden with the drop-down open", true, [](QWidget &window, TComboBox *) { window.hide(); }},
        {"code closes a drop-down that was never shown", false, [](QWidget &, TComboBox *box) { box->hidePopup(); }},
    };
    for (const Case &k : cases) {
        QWidget window;
        auto *c = forms::dropDown(&window, "C", {"COM3", "COM7"}, 1);
        window.show();
        int closeUps = 0;
        vcl::onCloseUp(c, [&] { ++closeUps; });
        if (k.shown) {
            c->showPopup();
            ASSERT_TRUE(c->view()->isVisible()) << k.what;
        }
        k.happen(window, c);
        QCoreApplication::processEvents();
        EXPECT_FALSE(c->view()->isVisible()) << k.what;
        // Re-enabling the window and processing events again shows that no close-up arrives late
        // once the box is usable.
        window.setEnabled(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(closeUps, 0) << k.what;
    }
}

TEST(Vcl, GuardShowsConversionErrorAndStops)
{
    dialogs().clear();
    bool after = false;
    // StrToInt throws on 'abc', so the lambda stops before setting `after`, and guard shows one
    // exception dialog with the conversion message.
    vcl::guard([&] {
        StrToInt(QStringLiteral("abc"));
        after = true;
    });
    EXPECT_FALSE(after);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].kind, Dialogs::Kind::Exception);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("'abc' is not a valid integer value"));
}

TEST(Vcl, KeyFilterSeesTypedKeys)
{
    QWidget box;
    auto *e = forms::edit(&box, "E", "", 2);
    // The filter may replace a typed character, or clear it to drop the key: typing g, e, 1 gives
    // E1, and Backspace passes through.
    vcl::setKeyFilter(e, [](QChar &k) {
        if (k == QLatin1Char('e'))
            k = QLatin1Char('E');
        else if (k == QLatin1Char('g'))
            k = QChar();
    });
    QTest::keyClicks(e, "ge1");
    EXPECT_EQ(e->text(), QStringLiteral("E1"));
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("E"));
    e->setText(QStringLiteral("gg")); // code and paste are not filtered
    EXPECT_EQ(e->text(), QStringLiteral("gg"));
}

// A linked button follows the action's enabled state, and a click runs onExecute only while the
// button is enabled.
TEST(Actions, LinkedButtonsFollowEnabledAndUpdatesRunWhenIdle)
{
    QWidget box;
    ActionList list(QStringLiteral("L"), &box);
    auto *act = new TAction(QStringLiteral("Action_X"), &list);
    auto *button = forms::button(&box, "B", "Go");
    act->link(button);
    int runs = 0, updates = 0;
    bool allow = false;
    act->onExecute = [&](TAction *sender) {
        EXPECT_EQ(sender, act);
        ++runs;
    };
    act->onUpdate = [&](TAction *a) {
        ++updates;
        a->setEnabled(allow);
    };
    // The update cycle runs by itself when the loop goes idle.
    bool fired = false;
    // WaitForMoreEvents lets the loop go idle while the 30 ms timer runs, so the updates counted
    // by then come from idle time alone.
    QTimer::singleShot(30, [&] { fired = true; });
    while (!fired)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_GT(updates, 0);
    // allow is false, so the update disabled the button and the click below runs nothing.
    EXPECT_FALSE(button->isEnabled());
    button->click();
    EXPECT_EQ(runs, 0);
    allow = true;
    // update() runs onUpdate at once instead of waiting for idle.
    list.update();
    EXPECT_TRUE(button->isEnabled());
    // The link leaves the button's own caption in place.
    EXPECT_EQ(button->text(), QStringLiteral("Go"));
    button->click();
    EXPECT_EQ(runs, 1);
}

TEST(Dialogs, StandardCaptions)
{
    // Clears the recorder so the indexes below count only this test's dialogs.
    dialogs().clear();
    // messageDlg takes its caption from the icon; messageBox uses the caption it is given.
    Dialogs::messageDlg(QStringLiteral("Input IP wrong!"), Dialogs::Icon::Warning);
    Dialogs::messageBox(QStringLiteral("x"), QStringLiteral("Error Information"));
    ASSERT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(dialogs().shown[0].kind, Dialogs::Kind::MessageDlg);
    EXPECT_EQ(dialogs().shown[1].caption, QStringLiteral("Error Information"));
    // The queued answer is what the next dialog returns, here to a question that offers Ok and
    // Cancel.
    dialogs().answers.push_back(Dialogs::Cancel);
    EXPECT_EQ(Dialogs::messageDlg(QStringLiteral("?"), Dialogs::Icon::Question, Dialogs::Ok | Dialogs::Cancel),
              int(Dialogs::Cancel));
}

} // namespace
