#include "Program.h"

#include "ListMenus.h"
#include "Pages.h"
#include "fProgress.h"
#include "fZerboltdemomain.h"

#include <QApplication>
#include <QFont>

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
    frmZerboltdemomain = new TfrmZerboltdemomain;
    frmZerboltdemomain->setAttribute(Qt::WA_DeleteOnClose, false);
    attachListMenus(*frmZerboltdemomain);
    frmProgress = new TfrmProgress(frmZerboltdemomain);
    createNetDialogs(*frmZerboltdemomain);
    return frmZerboltdemomain;
}
