// What orvane-config takes on its command line. Without options the window is
// the one the program always shows; --all-pages adds the three pages it keeps
// hidden, for installers who read tags or watch active-mode data in the window.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class TfrmZerboltdemomain;

struct StartOptions {
    bool allPages = false;
};

// Whether `arguments` ask for the help, which needs no display: the program
// prints helpText() and ends before it makes its application object.
bool asksForHelp(const QStringList &arguments);
QString helpText();

// The options of `arguments` (the program's own first, Qt's already taken
// out by the application object). Null for a wrong argument; `message` is
// then what to print, and the program ends with status 2.
std::optional<StartOptions> parseStartOptions(const QStringList &arguments, QString *message);

// Shows the pages "EPCC1-G2 Test", "18000-6B Test" and "TabSheet3" (captioned
// "Work Mode") in their places in the tab order, and sizes the window anew
// for the longer tab row, once, before it is shown: it keeps that size. The
// active page stays as it is.
void showAllPages(TfrmZerboltdemomain &w);
