// The main window: pages, status bar, timers, actions and the link state.
// The pages' controls and their handlers live with their subsystems
// (reader/, tags/, netdev/); this class holds what they share. createForms()
// (Program.cpp) composes it.
#pragma once
#include "ops/LinkState.h"
#include "platform/ActionList.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <stdexcept>

class QLabel;
class QStatusBar;
class QTabWidget;
class QTimer;

class TfrmZerboltdemomain : public QMainWindow {
    Q_OBJECT
public:
    // The frame only: empty pages, the status bar and the timers.
    explicit TfrmZerboltdemomain(QWidget *parent = nullptr);
    ~TfrmZerboltdemomain() override;

    LinkState link;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet_CMD = nullptr;
    QWidget *TabSheet_EPCC1G2 = nullptr;
    QWidget *TabSheet_6B = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    QTimer *Timer_Test_ = nullptr;
    QTimer *Timer_Test_6B = nullptr;
    QTimer *Timer_G2_Alarm = nullptr;
    QTimer *Timer_G2_Read = nullptr;
    QTimer *Timer_6B_ReadWrite = nullptr;
    QTimer *Timer1 = nullptr;

    ActionList *ActionList1 = nullptr;
    TAction *action(const char *name) const;

    // A declared control of this window by name (the dialogs, children of the
    // window too, reuse some names); throws when it does not exist.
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

    QString statusText(int panel) const;
    void setStatusText(int panel, const QString &text);
    // The command log: panel 0 := the time "hh:mm:ss", then `text`.
    void writeLogLine(const QString &text);

    void AddCmdLog(const QString &text, int32_t result, int32_t tagError);

    // An operation bound to the reader it started on (the frequency analysis)
    // ends before the link changes or that reader is written to, so it puts
    // its reader back first; `why` names the change for the command log. The
    // group that runs such an operation sets the two hooks.
    void beforeLinkChange(const QString &why)
    {
        if (onLinkChange)
            onLinkChange(why);
    }
    void beforeReaderWrite(const QString &why)
    {
        if (onReaderWrite)
            onReaderWrite(link, why);
    }
    std::function<void(const QString &why)> onLinkChange;
    std::function<void(const LinkState &target, const QString &why)> onReaderWrite;
    void RefreshStatus();
    void ClearLastInfo();
    // Makes `page` the active page without running PageControl1Change, as code
    // that selects a page does.
    void setActivePage(QWidget *page);

    // Fill the port list and every selection list (reader/InitLists.cpp).
    void InitComList();
    void InitReaderList();

    // Once the pages are built: the actions linked to their buttons, the key
    // filters of the digit fields, the page change and the web link.
    void bindControls();
    void FormCreate();
    // Fixed at the size the pages ask for, centred on the screen.
    void fixSize();
    void PageControl1Change();
    // The current link closed or changed: every tag timer stops and its
    // toggle goes up, so no timer goes on against a closed link or another
    // reader behind a button that is down.
    void StopTagTimers();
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
    void bindKeyFilters();
    QLabel *panels_[3] = {};
};
