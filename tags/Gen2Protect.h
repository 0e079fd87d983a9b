// Read protection, the EAS alarm and the user-block lock on the "EPCC1-G2
// Test" page. Controls: GroupBox20 (ComboBox_EPC4, Edit_AccessCode4),
// GroupBox21 (ComboBox_EPC5, Edit_AccessCode5, Alarm_G2/NoAlarm_G2,
// SpeedButton_CheckAlarm_G2, Label_Alarm; Timer_G2_Alarm), GroupBox22
// (ComboBox_EPC6, ComboBox_BlockNum, Edit_AccessCode6) and the mask group.
// State: ReaderAddress, PortHandle, CloseRequested.
#pragma once
#include "Gen2Controls.h"

#include <QObject>
#include <QString>

class QAbstractButton;
class QLabel;
class PageServices;
struct Actions;

class Gen2Protect : public QObject {
    Q_OBJECT
public:
    Gen2Protect(PageServices &w, const Gen2Controls &c, const Actions &a);

    void Action_SetReadProtect_G2Execute();
    void Action_SetMultiReadProtect_G2Execute();
    void Action_RemoveReadProtect_G2Execute();
    void Action_CheckReadProtected_G2Execute();
    void Action_SetEASAlarm_G2Execute();
    void Action_CheckEASAlarm_G2Execute();
    void Timer_G2_AlarmTimer();
    void Action_LockUserBlock_G2Execute();

private:
    void alarmPollOver();

    PageServices &w;
    const Gen2Controls c;
    QAbstractButton *SpeedButton_CheckAlarm_G2;
    QLabel *Label_Alarm;
    bool alarmBusy_ = false;
};
