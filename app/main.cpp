#include "Program.h"
#include "fZerboltdemomain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    TfrmZerboltdemomain *main = createForms();
    main->show();
    return app.exec();
}
