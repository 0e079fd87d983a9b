// Cancel (and the close box, and Escape) of a dialog whose module write is
// under way: the close only asks the write to stop, after the request in
// flight; the dialog closes once the write has said what it got.
#pragma once
#include "ops/ModuleCore.h"
#include "ops/UdpEndpoint.h"
#include "platform/Dialogs.h"

#include <functional>

namespace netdlg {

class WriteCancel {
public:
    // From the dialog's done(): true when the close was taken as a cancel,
    // and the dialog must stay open until the write ends.
    bool takeClose()
    {
        if (!running_)
            return false;
        requested_ = true;
        return true;
    }

    // Runs `write` so that a close cancels it; true when it was cancelled,
    // after the warning that names what the module confirmed and what not.
    bool run(const std::function<modules::WriteResult()> &write, modules::WriteResult &result)
    {
        running_ = true;
        requested_ = false;
        {
            struct Done {
                bool &flag;
                ~Done() { flag = false; }
            } done{running_};
            protocol::CancelScope scope([this] { return requested_; });
            result = write();
        }
        if (!requested_)
            return false;
        requested_ = false;
        Dialogs::messageDlg(modules::cancelMessage(result), Dialogs::Icon::Warning);
        return true;
    }

private:
    bool running_ = false, requested_ = false;
};

} // namespace netdlg
