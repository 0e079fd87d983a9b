// Serial links: the "COM Communication" group (Button2, Button4,
// ComboBox_AlreadyOpenCOM) and the hidden port, rate and opening-address
// controls (ComboBox_COM, ComboBox_baud2, ComboBox_baud, Edit_CmdComAddr).
// State: ReaderAddress, PortHandle, OpenedHandle, LinkOpen, BaudCode.
#pragma once
#include "ReaderControls.h"

#include <QObject>
#include <cstdint>

class ActiveMonitor;
class QComboBox;
class QLineEdit;
class ReaderInfo;
class TComboBox;
class PageServices;
struct Actions;
class WorkMode;

class SerialConnection : public QObject {
    Q_OBJECT
public:
    SerialConnection(PageServices &w, const ReaderControls &c, const Actions &a, ReaderInfo &info, WorkMode &workMode,
                     ActiveMonitor &monitor);

    void ComboBox_COMChange();
    void Action_OpenCOMExecute();
    void ComboBox_AlreadyOpenCOMCloseUp();
    void Action_CloseCOMExecute();
    // The selected opened port becomes the current link again, if one is
    // listed (a TCP/IP link was current meanwhile; the port stayed open).
    bool resumeSelected();
    // The current link changes: the tag timers and the active-mode monitor
    // stop with their toggles up, so none goes on against another reader.
    void stopRepeating();

private:
    // An open that ended early: the link stays on the port listed as
    // selected, at `address`; `reread` shows that port's information again.
    void keepSelected(uint8_t address, bool reread);
    // Reopens a listed port at the current rate, addressed to any reader.
    int32_t reopen(int32_t port);
    // The current port left the list: the first one listed is reopened and
    // becomes the link; one that does not reopen leaves the list too. With
    // none left the link is closed. Returns how many left the list.
    int followFirstListed();
    // The COM number of an opened-ports entry ("COM3" -> 3).
    static int32_t entryPort(const QString &entry);
    // The opened link just proved dead: tell the user and close the port.
    bool occupied(int32_t infoResult);

    PageServices &w;
    const ReaderControls c;
    ReaderInfo &info;
    WorkMode &workMode;
    ActiveMonitor &monitor;
    QComboBox *ComboBox_COM, *ComboBox_baud2, *ComboBox_baud;
    TComboBox *ComboBox_AlreadyOpenCOM;
    QLineEdit *Edit_CmdComAddr, *Edit_ComAdr;
};
