// The reader subsystem's handler groups, created before FormCreate so that
// the radio buttons it checks run their bound handlers.
#include "app/Pages.h"
#include "ActiveMonitor.h"
#include "NetConnection.h"
#include "ReaderInfo.h"
#include "SerialConnection.h"
#include "WorkMode.h"

ReaderInfo &attachReaderGroups(PageServices &w, const ReaderControls &c, const FrequencyControls &f, const Actions &a)
{
    auto *monitor = new ActiveMonitor(w, c);
    auto *workMode = new WorkMode(w, c, *monitor);
    auto *info = new ReaderInfo(w, c, f, a);
    auto *serial = new SerialConnection(w, c, a, *info, *workMode, *monitor);
    new NetConnection(w, c, a, *serial, *info, *monitor);
    return *info;
}
