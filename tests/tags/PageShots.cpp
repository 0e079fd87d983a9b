// Saves the two tag pages, each shown alone at the size it has in the main
// window, and prints the sizes: tags_page_shots OUTDIR
#include "Program.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    Dialogs::setHandler([](const Dialogs::Message &) { return int(Dialogs::Ok); });
    TfrmZerboltdemomain *w = createForms();
    w->show();
    QApplication::processEvents();
    std::printf("main window %dx%d\n", w->width(), w->height());
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const std::pair<QWidget *, const char *> pages[] = {{w->TabSheet_EPCC1G2, "TabSheet_EPCC1G2.png"},
                                                        {w->TabSheet_6B, "TabSheet_6B.png"}};
    for (const auto &[page, file] : pages) {
        const QSize hint = page->sizeHint();
        const QSize inWindow = w->PageControl1->currentWidget()->size();
        page->setParent(nullptr);
        page->resize(inWindow);
        page->show();
        QApplication::processEvents();
        const QString path = out.filePath(QString::fromLatin1(file));
        std::printf("%s hint %dx%d, shown %dx%d -> %s\n", file, hint.width(), hint.height(), inWindow.width(),
                    inWindow.height(), qPrintable(path));
        if (!page->grab().save(path))
            return 1;
    }
    return 0;
}
