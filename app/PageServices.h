// What a handler group may use of the main window besides its own page's
// controls: the link state, the timers, the command log and status panels,
// and a close request. The window implements it; a group gets it with its
// controls struct and never sees the window. Messages go through the
// Dialogs seam (platform/Dialogs.h), which tests answer.
#pragma once
#include "ops/CommandResult.h"
#include "ops/LinkState.h"

#include <QString>
#include <cstdint>
#include <functional>

class QTimer;
class QWidget;

class PageServices {
public:
    LinkState link;

    QTimer *Timer_Test_ = nullptr;
    QTimer *Timer_Test_6B = nullptr;
    QTimer *Timer_G2_Alarm = nullptr;
    QTimer *Timer_G2_Read = nullptr;
    QTimer *Timer_6B_ReadWrite = nullptr;
    QTimer *Timer1 = nullptr;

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

    // The window as a parent: of every handler group, so groups live as long
    // as the window, and of the dialogs.
    virtual QWidget *owner() = 0;

    virtual QString statusText(int panel) const = 0;
    virtual void setStatusText(int panel, const QString &text) = 0;
    // The command log: panel 0 := the time "hh:mm:ss", then `text`.
    virtual void writeLogLine(const QString &text) = 0;
    // A command's line in the log; a failure also shows it in a message box.
    virtual void AddCmdLog(const QString &text, int32_t result, int32_t tagError) = 0;
    // An operation's result in the log, under the name the operation gave it.
    void logResult(const ops::CommandResult &r) { AddCmdLog(r.command, r.code, r.tagError); }
    virtual void RefreshStatus() = 0;
    // The link closed: the reader fields clear and the reader page shows.
    virtual void ClearLastInfo() = 0;
    // Every tag timer stops and its toggle goes up.
    virtual void StopTagTimers() = 0;
    // Closes the window (after a close that came while an operation ran).
    virtual void requestClose() = 0;
    // The pages and the status bar, not the window: a dialog the window owns
    // stays usable while it holds them disabled.
    virtual void setPagesEnabled(bool enabled) = 0;

protected:
    PageServices() = default;
    ~PageServices() = default;
    PageServices(const PageServices &) = delete;
    PageServices &operator=(const PageServices &) = delete;
};
