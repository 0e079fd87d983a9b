// The baseline: a bare Qt program that shows one empty QMainWindow.
#include "FirstPaint.h"

#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow main;
    new FirstPaint(&main);
    main.show();
    return app.exec();
}
