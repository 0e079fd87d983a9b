// Every message box and message dialog of the tool goes through here, so that
// tests can read what would be shown and answer it.
#pragma once
#include <QString>
#include <functional>

namespace Dialogs {

enum class Kind { MessageBox, MessageDlg, Exception };
enum class Icon { None, Information, Warning, Error, Question };
enum Button { Ok = 1, Cancel = 2, Yes = 4, No = 8 };

struct Message {
    Kind kind;
    QString caption;
    QString text;
    Icon icon;
    int buttons; // Button flags
    // In English under the text, which stays first and unchanged: what was
    // tried, why it failed, what to check; or what a change makes permanent.
    QString informative = {};
    int defaultButton = 0; // what Enter presses; 0: the platform's choice
};

// Returns the button that closed the message. A null handler restores the
// default, which shows a modal QMessageBox.
using Handler = std::function<int(const Message &)>;
void setHandler(Handler handler);

int show(const Message &message);

// A box with its own caption (the platform's MessageBox call).
int messageBox(const QString &text, const QString &caption, Icon icon = Icon::Information, int buttons = Ok,
               const QString &informative = {});
// A message dialog: its caption is the standard one for its icon
// ("Information", "Warning", "Error", "Confirm").
int messageDlg(const QString &text, Icon icon, int buttons = Ok, const QString &informative = {});
// A question whose answer cannot be undone: OK and Cancel, Cancel pressed by
// Enter, and `informative` saying what becomes permanent.
int confirmPermanent(const QString &text, const QString &informative);
// What the handler guard shows for an error that ended a handler.
void showException(const QString &text);

QString standardCaption(Icon icon);

} // namespace Dialogs
