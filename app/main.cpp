#include "Program.h"
#include "fZerboltdemomain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane Config"));
    TfrmZerboltdemomain *main = createForms();
    main->show();
    return app.exec();
}
