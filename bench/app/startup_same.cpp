// The second baseline: a bare QMainWindow that holds the very widgets of
// orvane-config's window (its pages from the same builders, a tab control,
// a status bar of three panels), without the program's fonts, handlers,
// start-up settings, sizing or dialogs.
#include "FirstPaint.h"
#include "Pages.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow main;
    auto *tabs = new QTabWidget(&main);
    QWidget *pages[6];
    for (QWidget *&p : pages) {
        p = new QWidget;
        tabs->addTab(p, QStringLiteral("Page"));
    }
    ReaderControls reader;
    buildReaderParametersPage(pages[0], reader);
    buildGen2Page(pages[1]);
    build6BPage(pages[2]);
    buildFrequencyPage(pages[3]);
    buildTcpipConfigPage(pages[4]);
    buildTabSheet3(pages[5], reader);
    for (int i : {1, 2, 5})
        tabs->setTabVisible(i, false);
    main.setCentralWidget(tabs);
    for (int i = 0; i < 3; ++i)
        main.statusBar()->addWidget(new QLabel(QStringLiteral("Panel")), i == 0);
    new FirstPaint(&main);
    main.show();
    return app.exec();
}
