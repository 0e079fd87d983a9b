/*
 * Help and --version are answered from the raw arguments before any application object exists;
 * otherwise Qt strips its own arguments, the rest are parsed, and the main window is built and
 * shown.
 */
#include "PackageVersion.h"
#include "Program.h"
#include "StartOptions.h"
#include "fZerboltdemomain.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    if (asksForHelp(given)) {
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    }
    // Only when --version is the sole argument after the program name.
    if (given.mid(1) == QStringList{QStringLiteral("--version")}) {
        std::printf("orvane-config %s\n", packageVersion());
        return 0;
    }
    QApplication app(argc, argv);
    QString message;
    const std::optional<StartOptions> options = parseStartOptions(QApplication::arguments(), &message);
    if (!options) {
        std::fputs(qPrintable(message), stderr);
        return 2;
    }
    setUpApplication();
    TfrmZerboltdemomain *main = createForms();
    if (options->allPages)
        showAllPages(*main);
    main->show();
    return app.exec();
}
