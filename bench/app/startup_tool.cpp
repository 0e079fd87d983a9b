// orvane-config's start-up (app/main.cpp), reporting its first frame.
#include "FirstPaint.h"
#include "Program.h"
#include "fZerboltdemomain.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    TfrmZerboltdemomain *main = createForms();
    new FirstPaint(main);
    main->show();
    return app.exec();
}
