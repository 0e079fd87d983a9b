/*
 * Parses the command line with QCommandLineParser, where help, version and all-pages are the only
 * options and positional arguments are refused. Parser bundles the parser with its options, so
 * each call builds a fresh one. The options are members declared after p and registered in the
 * constructor body, once every member exists. showAllPages applies the all-pages choice to a
 * window that is already built.
 */
#include "StartOptions.h"

#include "fZerboltdemomain.h"
#include "tags/ListColumns.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeView>

namespace {

struct Parser {
    Parser()
    {
        p.setApplicationDescription(QStringLiteral(
            "Configure and test UHF RFID readers and their serial-to-Ethernet network modules.\n"
            "Without options the window shows the pages \"Reader Parameters\", \"Frequency Analysis\" and "
            "\"TCPIP Config\"."));
        p.addOption(help);
        p.addOption(version);
        p.addOption(allPages);
    }
    QCommandLineParser p;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and end.")};
    const QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Print the version and end.")};
    const QCommandLineOption allPages{
        QStringLiteral("all-pages"),
        QStringLiteral("Also show the pages \"EPCC1-G2 Test\" (Gen-2 tags), \"18000-6B Test\" (6B tags) and "
                       "\"Work Mode\" (work mode, outputs, active-mode monitor, link settings), in their places "
                       "in the tab order.")};
};

} // namespace

bool asksForHelp(const QStringList &arguments)
{
    // A plain scan past the program name, so help is found even where parse() would fail on other
    // arguments; only an exact "--help" or "-h" counts.
    return arguments.mid(1).contains(QStringLiteral("--help")) || arguments.mid(1).contains(QStringLiteral("-h"));
}

QString helpText()
{
    Parser parser;
    // The program's name, not the path it was started by.
    QString text = parser.p.helpText();
    // The ^ anchors at the start of the text, so only the first word after "Usage: " is replaced.
    text.replace(QRegularExpression(QStringLiteral("^Usage: \\S*")), QStringLiteral("Usage: orvane-config"));
    return text;
}

std::optional<StartOptions> parseStartOptions(const QStringList &arguments, QString *message)
{
    Parser parser;
    QString error;
    // A parse error takes precedence; stray positional arguments are reported only when the
    // options parsed.
    if (!parser.p.parse(arguments))
        error = parser.p.errorText();
    else if (!parser.p.positionalArguments().isEmpty())
        error = QStringLiteral("No arguments are taken: ") + parser.p.positionalArguments().join(QLatin1Char(' '));
    if (!error.isEmpty()) {
        *message = QStringLiteral("orvane-config: ") + error + QStringLiteral("\nTry 'orvane-config --help'.\n");
        return std::nullopt;
    }
    StartOptions o;
    o.allPages = parser.p.isSet(parser.allPages);
    return o;
}

void showAllPages(TfrmZerboltdemomain &w)
{
    QTabWidget *pages = w.PageControl1;
    // The page's own caption names no subject; shown, it says what it holds.
    pages->setTabText(pages->indexOf(w.TabSheet3), QStringLiteral("Work Mode"));
    // Each page is looked up by its widget, so the tabs keep their existing places in the tab
    // order.
    for (QWidget *page : {w.TabSheet_EPCC1G2, w.TabSheet_6B, w.TabSheet3})
        pages->setTabVisible(pages->indexOf(page), true);
    // The tag lists show whole IDs and counts; their pages scroll if they
    // need more room than the window, which keeps the size it starts with.
    for (QTreeView *view : {w.pages.gen2.ListView_EPC, w.pages.iso6b.ListView_ID_6B})
        if (view)
            tagpages::makeRoomForColumns(view);
    w.fixSize();
}
