// The reader subsystem's handler groups, created before FormCreate so that
// the radio buttons it checks run their bound handlers.
#include "app/Pages.h"
#include "ActiveMonitor.h"
#include "NetConnection.h"
#include "ReaderInfo.h"
#include "SerialConnection.h"
#include "WorkMode.h"
#include "app/fZerboltdemomain.h"

void attachReaderGroups(TfrmZerboltdemomain &w)
{
    auto *monitor = new ActiveMonitor(w);
    auto *workMode = new WorkMode(w, *monitor);
    auto *info = new ReaderInfo(w);
    auto *serial = new SerialConnection(w, *info, *workMode, *monitor);
    new NetConnection(w, *serial, *info, *monitor);
}
