// The 18000-6B query: singly or by condition, repeated by Timer_Test_6B, into
// ListView_ID_6B and the ID choice ComboBox_ID1_6B (GroupBox19, GroupBox14,
// GroupBox12). State: ReaderAddress, PortHandle, CloseRequested.
#pragma once
#include "Iso6BControls.h"
#include "ops/CommandResult.h"
#include "ops/Iso6BCore.h"
#include "TagListModel.h"
#include "TagWidgets.h"

#include <QObject>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QRadioButton;
class PageServices;
struct Actions;

class Iso6BQuery : public QObject {
    Q_OBJECT
public:
    Iso6BQuery(PageServices &w, const Iso6BControls &c, const Actions &a);

    void Action_Query_6BExecute();
    void Timer_G2_Timer();
    void Action_Inventory_6BExecute();
    void ComboBox_IntervalTime_6BChange();

    bool busy() const { return busy_; }

private:
    iso6b::ConditionQuery pageCondition() const;
    ops::CommandResult querySingle();
    ops::CommandResult queryByCondition();
    // The status line after a query of the repeating timer.
    void report(const ops::CommandResult &r);
    void merge(const QString &id, int64_t seenMs);

    PageServices &w;
    QAbstractButton *SpeedButton_Query_6B;
    QComboBox *ComboBox_IntervalTime_6B, *ComboBox_ID1_6B;
    QRadioButton *Byone_6B, *Bycondition_6B, *Same_6B, *Different_6B, *Greater_6B;
    QLineEdit *Edit_Query_StartAddress_6B, *Edit_ConditionContent_6B;
    tagpages::TagListModel *list_;
    bool busy_ = false;
};
