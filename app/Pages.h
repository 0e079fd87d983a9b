// What each subsystem contributes to the main window. The window builds every
// page first, then attaches the handler groups, then runs FormCreate, so a
// handler that FormCreate triggers (a radio button checked in code) is bound.
#pragma once
class QWidget;
class TfrmZerboltdemomain;

// Declared controls of each page (reader/, tags/, netdev/).
void buildReaderParametersPage(QWidget *page); // TabSheet_CMD; places buildPanel1()
void buildTabSheet3(QWidget *page);
void buildFrequencyPage(QWidget *page);        // TabSheet1
void buildGen2Page(QWidget *page);             // TabSheet_EPCC1G2
void build6BPage(QWidget *page);               // TabSheet_6B
void buildTcpipConfigPage(QWidget *page);      // TabSheet2
QWidget *buildPanel1(QWidget *parent);         // the picture panel (app/)

// Handler groups; each binds its controls' events and keeps its own state.
void attachReaderGroups(TfrmZerboltdemomain &w); // serial, TCP/IP, info, work mode, monitor, analysis
void attachGen2Groups(TfrmZerboltdemomain &w);
void attach6BGroups(TfrmZerboltdemomain &w);
void attachNetGroups(TfrmZerboltdemomain &w);

// The network dialogs, created at start after TfrmProgress, in the order
// TlocateForm, TChangeIPdlg, TfSetdlg, TfPhSetDlg, TfNhSetDlg.
void createNetDialogs(TfrmZerboltdemomain &w);
