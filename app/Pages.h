// What each subsystem contributes to the main window; createForms()
// (Program.cpp) puts them together. Every page is built first, then the
// handler groups attach, then FormCreate runs, so a handler that FormCreate
// triggers (a radio button checked in code) is bound.
#pragma once
#include "tags/Gen2Controls.h"
#include "tags/Iso6BControls.h"

#include <QObject>
#include <stdexcept>

class QWidget;
class PageServices;
class TfrmZerboltdemomain;
struct Actions;

// A handler group, a child of the main window, found by its type:
// group<SerialConnection>(w).
template <class G> G &group(const QObject &w)
{
    G *g = w.findChild<G *>(QString(), Qt::FindDirectChildrenOnly);
    if (!g)
        throw std::logic_error("handler group not attached");
    return *g;
}

// reader/: "Reader Parameters" (TabSheet_CMD, with buildPanel1()) and TabSheet3,
// and their groups: serial, TCP/IP, information, work mode, active monitor.
void buildReaderParametersPage(QWidget *page);
void buildTabSheet3(QWidget *page);
void attachReaderGroups(TfrmZerboltdemomain &w);

// tags/: "EPCC1-G2 Test", "18000-6B Test" and "Frequency Analysis" (TabSheet1).
Gen2Controls buildGen2Page(QWidget *page);
Iso6BControls build6BPage(QWidget *page);
void buildFrequencyPage(QWidget *page);
void attachGen2Groups(PageServices &w, const Gen2Controls &c, const Actions &a);
void attach6BGroups(PageServices &w, const Iso6BControls &c, const Actions &a);
// After attachReaderGroups: the analysis reads the band the reader page shows.
void attachAnalysisGroups(TfrmZerboltdemomain &w);

// netdev/: "TCPIP Config" (TabSheet2) and its groups; the network dialogs,
// created at start after TfrmProgress, in the order TlocateForm,
// TChangeIPdlg, TfSetdlg, TfPhSetDlg, TfNhSetDlg.
void buildTcpipConfigPage(QWidget *page);
void attachNetGroups(TfrmZerboltdemomain &w);
void createNetDialogs(TfrmZerboltdemomain &w);

// app/: the picture panel of the reader page.
QWidget *buildPanel1(QWidget *parent);
