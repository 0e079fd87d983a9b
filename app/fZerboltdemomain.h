// The main window: pages, status bar, timers, actions and the link state.
// The pages' controls and their handlers live with their subsystems
// (reader/, tags/, netdev/); this class holds what they share and gives it
// to them as PageServices. createForms() (Program.cpp) composes it.
#pragma once
#include "Actions.h"
#include "PageServices.h"
#include "netdev/NetControls.h"
#include "platform/ActionList.h"
#include "reader/ReaderControls.h"
#include "tags/FrequencyControls.h"
#include "tags/Gen2Controls.h"
#include "tags/Iso6BControls.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <stdexcept>

class FrequencyAnalysis;
class CommandHistory;
class QLabel;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTimer;

// The controls of every page, as their builders return them.
struct PageControls {
    ReaderControls reader; // TabSheet_CMD and TabSheet3
    Gen2Controls gen2;
    Iso6BControls iso6b;
    FrequencyControls frequency;
    NetControls net; // TabSheet2
};

class TfrmZerboltdemomain : public QMainWindow, public PageServices {
    Q_OBJECT
public:
    // The frame only: empty pages, the status bar and the timers.
    explicit TfrmZerboltdemomain(QWidget *parent = nullptr);
    ~TfrmZerboltdemomain() override;

    PageControls pages;
    Actions actions;
    FrequencyAnalysis *analysis = nullptr;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet_CMD = nullptr;
    QWidget *TabSheet_EPCC1G2 = nullptr;
    QWidget *TabSheet_6B = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    ActionList *ActionList1 = nullptr;
    // An action by name, for tests and the tour; product code uses `actions`.
    TAction *action(const char *name) const;

    // A declared control of this window by name (the dialogs, children of the
    // window too, reuse some names), for tests and the tour; product code uses
    // the controls structs. Throws when it does not exist.
    template <class T> T *ctl(const char *name) const
    {
        if (T *w = find<T>(name))
            return w;
        throw std::logic_error(std::string("no control named ") + name);
    }
    // The same, or null when there is none.
    template <class T> T *find(const char *name) const
    {
        for (T *w : findChildren<T *>(QString::fromLatin1(name)))
            if (w->window() == this)
                return w;
        return nullptr;
    }

    // PageServices
    QWidget *owner() override { return this; }
    QString statusText(int panel) const override;
    void setStatusText(int panel, const QString &text) override;
    void writeLogLine(const QString &text) override;
    void AddCmdLog(const QString &text, int32_t result, int32_t tagError) override;
    void RefreshStatus() override;
    void ClearLastInfo() override;
    void requestClose() override { close(); }
    void setPagesEnabled(bool enabled) override;

    // The page's contents go here: a page that needs more room than the
    // window has scrolls inside it.
    QWidget *body(QWidget *page) const;

    // Panels 0 to 2 and, after them, the link the next command goes to
    // (kLinkPanel: "COM3 57600 bit/s addr FF", "TCP/IP host:port", "no link").
    static constexpr int kLinkPanel = 3;
    // Panel kLinkPanel from the link state; runs with RefreshStatus and each
    // time the application goes idle, so it follows every change of link.
    void showLink();

    // Every line of the command log this run, and its window (Ctrl+L, or a
    // double click on the status line).
    CommandHistory *history() const { return history_; }
    QWidget *showHistory();

    // Makes `page` the active page without running PageControl1Change, as code
    // that selects a page does.
    void setActivePage(QWidget *page);

    // Once the pages are built: the actions linked to their buttons, the key
    // filters of the digit fields, the page change and the web link.
    void bindControls();
    void FormCreate();
    // Fixed at the size the first page asks for (and the tab row, when more
    // tabs show), never larger than the screen's free area, centred on it;
    // the other pages scroll where they need more.
    void fixSize();
    void PageControl1Change();
    // The current link closed or changed: every tag timer stops and its
    // toggle goes up, so no timer goes on against a closed link or another
    // reader behind a button that is down.
    void StopTagTimers() override;
    // Label_Alarm hides with the EAS poll that shows it.
    void hideAlarm();
    void Label11Click();

signals:
    // Every line the command log shows, with its time.
    void logLineWritten(const QString &line);

protected:
    void closeEvent(QCloseEvent *event) override; // FormCloseQuery

private:
    void buildPages();
    void buildStatusBar();
    void buildTimers();
    void buildActions();
    // Puts up the query, read and write toggles of the tag pages but the 6B
    // query's.
    void releasePageToggles();
    void bindKeyFilters();
    QLabel *panels_[4] = {};
    CommandHistory *history_ = nullptr;
    QWidget *historyWindow_ = nullptr;
};
