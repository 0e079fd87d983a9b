// What each subsystem contributes to the main window; createForms()
// (Program.cpp) puts them together. Every page is built first, then the
// handler groups attach, then FormCreate runs, so a handler that FormCreate
// triggers (a radio button checked in code) is bound.
#pragma once
#include "reader/ReaderControls.h"
#include "tags/FrequencyControls.h"
#include "tags/Gen2Controls.h"
#include "tags/Iso6BControls.h"
#include "netdev/NetControls.h"

#include <QObject>
#include <stdexcept>

class DeviceProtocol;
class FrequencyAnalysis;
class QLabel;
class QWidget;
class PageServices;
class ReaderInfo;
class TfrmZerboltdemomain;
struct Actions;

// A handler group, a child of the main window, found by its type:
// group<SerialConnection>(w). For tests; product code hands a group on by
// reference from where it is attached.
template <class G> G &group(const QObject &w)
{
    G *g = w.findChild<G *>(QString(), Qt::FindDirectChildrenOnly);
    if (!g)
        throw std::logic_error("handler group not attached");
    return *g;
}

// reader/: "Reader Parameters" (TabSheet_CMD, with buildPanel1()) and TabSheet3,
// and their groups: serial, TCP/IP, information, work mode, active monitor.
// Both pages put their controls in one ReaderControls.
void buildReaderParametersPage(QWidget *page, ReaderControls &c);
void buildTabSheet3(QWidget *page, ReaderControls &c);
// Returns the information group, which the analysis reads the band from.
ReaderInfo &attachReaderGroups(PageServices &w, const ReaderControls &c, const FrequencyControls &f, const Actions &a);

// tags/: "EPCC1-G2 Test", "18000-6B Test" and "Frequency Analysis" (TabSheet1).
Gen2Controls buildGen2Page(QWidget *page);
Iso6BControls build6BPage(QWidget *page);
FrequencyControls buildFrequencyPage(QWidget *page);
void attachGen2Groups(PageServices &w, const Gen2Controls &c, const Actions &a);
void attach6BGroups(PageServices &w, const Iso6BControls &c, const Actions &a);
// After attachReaderGroups: the analysis reads the band the reader page shows.
FrequencyAnalysis *attachAnalysisGroups(PageServices &w, const FrequencyControls &c, ReaderInfo &info);

// netdev/: "TCPIP Config" (TabSheet2) and its groups; the network dialogs,
// bound to the window at start and each built the first time its form
// variable is reached. The dialogs share the page's protocol object, which
// attachNetGroups returns.
NetControls buildTcpipConfigPage(QWidget *page);
DeviceProtocol &attachNetGroups(PageServices &w, const NetControls &c);
void createNetDialogs(PageServices &w, DeviceProtocol &net);

// app/: the picture panel of the reader page, with its web link.
QWidget *buildPanel1(QWidget *parent, QLabel *&Label11);
