// orvane-config's start-up (app/main.cpp), reporting its first frame; with
// --all-pages as the program takes it.
#include "FirstPaint.h"
#include "Program.h"
#include "StartOptions.h"
#include "fZerboltdemomain.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString message;
    const std::optional<StartOptions> options = parseStartOptions(QApplication::arguments(), &message);
    if (!options)
        return 2;
    setUpApplication();
    TfrmZerboltdemomain *main = createForms();
    if (options->allPages)
        showAllPages(*main);
    new FirstPaint(main);
    main->show();
    return app.exec();
}
