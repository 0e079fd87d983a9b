// The Gen-2 query on the "EPCC1-G2 Test" page and the page's enabling.
// Controls: GroupBox17 (SpeedButton_Query, ComboBox_IntervalTime,
// CheckBox_TID, GroupBox31 with Edit4/Edit5), ListView_EPC, ComboBox_EPC1 to
// ComboBox_EPC6, CheckBox1; Timer_Test_; the enabled state of every group of
// the page. State: ReaderAddress, PortHandle, LinkOpen,
// CloseRequested.
#pragma once
#include "Gen2Controls.h"
#include "ops/TagCore.h"
#include "TagListModel.h"
#include "TagWidgets.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;
class PageServices;
class TAction;
struct Actions;

class Gen2Query : public QObject {
    Q_OBJECT
public:
    Gen2Query(PageServices &w, const Gen2Controls &c, const Actions &a);

    void Action_OpenTestModeExecute();
    void Timer_Test_Timer();
    void Action_InventoryExecute();
    void ComboBox_IntervalTimeChange();
    void CheckBox_TIDClick();
    void Action_SetProtectStateUpdate();

    bool busy() const { return busy_; }

private:
    using TidArgs = tagcore::Tid;
    // From Edit4/Edit5 in TID mode; the platform's conversion error when a
    // text is not hexadecimal.
    TidArgs tidArgs() const;
    // Merges the records of the reply in reply_.
    void merge(int32_t total, int32_t count, bool tid);

    // When a control of the page may be used (see Action_SetProtectStateUpdate).
    enum When { QueryButton, Idle, Tags, TagsReserve, TagsNotReserve, MemoryGroup, EasGroup, MaskEdits, WhenCount };
    struct Governed {
        QWidget *control;
        TAction *action; // the action a button is linked to, or null
        When when;
    };
    void govern(When when, std::initializer_list<QWidget *> controls);

    PageServices &w;
    std::vector<std::pair<QWidget *, TAction *>> linked_;
    QAbstractButton *SpeedButton_Query, *SpeedButton_Read_G2, *SpeedButton_CheckAlarm_G2, *P_Reserve;
    QComboBox *ComboBox_IntervalTime;
    QCheckBox *CheckBox_TID, *CheckBox1;
    QWidget *GroupBox31;
    QLineEdit *Edit4, *Edit5;
    std::array<QComboBox *, 6> epcLists_{};
    tagpages::TagListModel *tags_;
    tagpages::TagChoiceModel *epcChoices_;
    std::vector<QString> newIds_; // a reply's new EPCs, for the choice lists at once
    std::vector<Governed> governed_;
    std::vector<uint8_t> reply_;
    bool busy_ = false;
};
