#include "Program.h"

#include "ListMenus.h"
#include "Pages.h"
#include "fProgress.h"
#include "fZerboltdemomain.h"
#include "platform/Vcl.h"

#include <QApplication>
#include <QFont>
#include <QTabWidget>

TfrmZerboltdemomain *frmZerboltdemomain = nullptr;

void setUpApplication()
{
    // Not the display name: the window system would append that to every
    // caption ("Information — ...").
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Config"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quornel.OrvaneConfig"));
    // The Latin fonts have no "：", "、" or Chinese glyphs; without a fallback
    // those draw as empty boxes.
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
    if (!families.contains(cjk))
        families << cjk;
    font.setFamilies(families);
    QApplication::setFont(font);
}

TfrmZerboltdemomain *createForms()
{
    auto *w = new TfrmZerboltdemomain;
    frmZerboltdemomain = w;
    w->setAttribute(Qt::WA_DeleteOnClose, false);

    PageControls &p = w->pages;
    buildReaderParametersPage(w->body(w->TabSheet_CMD), p.reader);
    p.gen2 = buildGen2Page(w->body(w->TabSheet_EPCC1G2));
    p.iso6b = build6BPage(w->body(w->TabSheet_6B));
    p.frequency = buildFrequencyPage(w->body(w->TabSheet1));
    p.net = buildTcpipConfigPage(w->body(w->TabSheet2));
    buildTabSheet3(w->body(w->TabSheet3), p.reader);
    // The reader page reads from its connection controls on: Tab follows.
    for (int i = 0; i < w->PageControl1->count(); ++i)
        vcl::tabInReadingOrder(w->body(w->PageControl1->widget(i)));
    w->bindControls();

    ReaderInfo &info = attachReaderGroups(*w, p.reader, p.frequency, w->actions);
    attachGen2Groups(*w, p.gen2, w->actions);
    attach6BGroups(*w, p.iso6b, w->actions);
    w->analysis = attachAnalysisGroups(*w, p.frequency, info);
    DeviceProtocol &net = attachNetGroups(*w, p.net);
    w->FormCreate();
    w->fixSize();

    attachListMenus(*w);
    frmProgress = new TfrmProgress(w);
    createNetDialogs(*w, net);
    return w;
}
