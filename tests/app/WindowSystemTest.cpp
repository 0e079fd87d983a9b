// The captions as the window system gets them, read back from the X server:
// Qt may add to a window's title on the way (the application display name),
// so windowTitle() alone proves nothing. Runs under xvfb-run on the xcb
// platform.
#include "FakeNorvex.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "netdev/AdvancedDlgs.h"
#include "netdev/ChangeDlg.h"
#include "netdev/Setdlg.h"
#include "netdev/locatedlg.h"
#include "ops/Convert.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using testing_support::dialogs;

namespace {

// Returns the application's xcb connection, or null when Qt runs on another platform plugin. SetUp
// asserts it is non-null, so the helpers below use it unchecked.
xcb_connection_t *x11()
{
    // nativeInterface yields null when the application has no X11 native interface, and that null
    // is passed through as "no connection".
    auto *x = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x ? x->connection() : nullptr;
}

// Interns an atom by name. only_if_exists is 0, so the server creates the atom if it does not
// exist yet. A failed request gives XCB_ATOM_NONE instead of a reply.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    // xcb allocates the reply with malloc, so it is released with free; free(nullptr) does nothing
    // when the request failed.
    std::free(r);
    return a;
}

// The caption the X server holds for the window (_NET_WM_NAME, UTF-8).
QString caption(QWidget *w)
{
    xcb_connection_t *c = x11();
    // winId() gives the widget a native window if it has none yet, so there is always an X window
    // id to query.
    const auto window = xcb_window_t(w->winId());
    // Asks for at most 1024 32-bit units (4096 bytes) of the property, typed UTF8_STRING. A longer
    // caption comes back cut, and a property of another type comes back with an empty value.
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, 1024),
                               nullptr);
    // A missing reply becomes a marker text, so the expectation that compares captions fails with
    // readable output instead of dereferencing null.
    if (!r)
        return QStringLiteral("(no reply)");
    // fromUtf8 copies the bytes into the QString before the reply buffer is freed below.
    const QString text =
        QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    std::free(r);
    return text;
}

// Each test gets fresh forms. Tests here look at real windows on the X server, not at the dialog
// handler's record.
class WindowSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs, so no caption is read without a
        // connection.
        ASSERT_NE(x11(), nullptr) << "needs the xcb platform and an X server (ctest runs it in xvfb-run)";
        // Puts the fake back into its reset state before each test; the message box cases replace
        // fake::on hooks.
        fake::reset();
    }
    // Records the dialogs seen during the test.
    void TearDown() override { testing_support::recordDialogs(); }

    // forms is declared before w, so it is constructed first and w binds to the main form it
    // already owns.
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;

    // Shows every box that `trigger` raises for real and returns the
    // captions the X server held for them, answering each with OK.
    QStringList boxCaptions(const std::function<void()> &trigger)
    {
        // Clearing the handler makes boxes open as real modal windows, which the timer below finds
        // and answers.
        QStringList seen;
        Dialogs::setHandler(nullptr);
        QTimer watch;
        // trigger() blocks inside the box's own modal loop, and the timer keeps firing in that
        // nested loop. Each tick looks for an active, visible message box, reads its caption from
        // the server and clicks OK, which ends that loop.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box that is not visible yet is left for a later tick, so its caption is not read
            // before it is shown.
            if (!box || !box->isVisible())
                return;
            seen << caption(box);
            box->button(QMessageBox::Ok)->click();
        });
        // The box is polled every 20 ms.
        watch.start(20);
        trigger();
        watch.stop();
        // Records the dialogs after the watch has stopped, so boxes that were answered above are
        // included.
        testing_support::recordDialogs();
        return seen;
    }
};

// Shows each window in turn and compares the _NET_WM_NAME the server holds with the expected text,
// byte for byte.
TEST_F(WindowSystem, MainWindowAndDialogsCarryTheirOwnCaptions)
{
    // The double space in the second caption is expected exactly as written.
    const std::pair<QWidget *, const char *> windows[] = {
        {&w, "Quornel Orvane-S and Orvane-W Config Tool"},
        {locateForm, "Specific  Search"},
        {ChangeIPdlg, "Change IP"},
        {fSetdlg, "Property Setting"},
        {fPhSetDlg, "Serial Advanced Setting"},
        {fNhSetDlg, "Network Advanced Setting"},
    };
    for (const auto &[window, wanted] : windows) {
        window->show();
        // Lets Qt show the native window and set its properties before the caption is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(caption(window), QString::fromUtf8(wanted));
        // Each window is hidden again, so the next one is checked on its own.
        window->hide();
    }
}

TEST_F(WindowSystem, MessageBoxesCarryTheirOwnCaptions)
{
    // The box cases run with the main window shown.
    w.show();
    struct Case {
        const char *what;
        std::function<void()> trigger;
        const char *caption;
    };
    // Each trigger must raise exactly one box, because its result is compared with a list of one
    // caption.
    const Case cases[] = {
        {"TCP/IP error",
         [&] {
             // Selects the network link, makes the fake's OpenNetPort fail with status 0x30 and
             // handle -1, then presses the open button. The serial radio button is checked again
             // afterwards.
             w.ctl<QRadioButton>("RD_Net")->setChecked(true);
             fake::on.OpenNetPort = [](int32_t, const char *, uint8_t *, int32_t *handle) {
                 *handle = -1;
                 return 0x30;
             };
             w.ctl<QAbstractButton>("opnet")->click();
             w.ctl<QRadioButton>("RD_Port")->setChecked(true);
         },
         "信息提示"},
        {"connection message", [&] { w.action("Action_CloseCOM")->execute(); }, "Information"},
        {"message dialog", [] { Dialogs::messageDlg(QStringLiteral("x"), Dialogs::Icon::Warning); }, "Warning"},
        {"conversion error", [] { vcl::guard([] { StrToInt(QStringLiteral("x")); }); }, "Orvane Config"},
    };
    // k.what names the case in a failure message.
    for (const Case &k : cases)
        EXPECT_EQ(boxCaptions(k.trigger), QStringList{QString::fromUtf8(k.caption)}) << k.what;
}

} // namespace
