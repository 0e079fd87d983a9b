// The controls of the "18000-6B Test" page that its handlers and the window
// use, as build6BPage() returns them; each is named as its object name.
#pragma once
#include "app/platform/Vcl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

namespace tagpages {
class TagListModel;
} // namespace tagpages

struct Iso6BControls {
    // GroupBox19 "Query Tag"
    QPushButton *SpeedButton_Query_6B = nullptr;
    TComboBox *ComboBox_IntervalTime_6B = nullptr;
    QRadioButton *Byone_6B = nullptr, *Bycondition_6B = nullptr;
    // GroupBox14 "Query Tags by Condition"
    QGroupBox *GroupBox14 = nullptr;
    QLabel *Label_QueryStartAddress_6B = nullptr, *Label_ConditionContent_6B = nullptr;
    QLineEdit *Edit_Query_StartAddress_6B = nullptr, *Edit_ConditionContent_6B = nullptr;
    QRadioButton *Same_6B = nullptr, *Different_6B = nullptr, *Greater_6B = nullptr, *Less_6B = nullptr;
    // GroupBox12 "List ID of Tags"
    QTreeView *ListView_ID_6B = nullptr;
    tagpages::TagListModel *ids = nullptr; // its model
    // GroupBox13 "Read and Write Data Block / Permanently Write  Protect Block of  byte"
    QGroupBox *GroupBox13 = nullptr;
    TComboBox *ComboBox_ID1_6B = nullptr;
    QLabel *Label29 = nullptr, *Label30 = nullptr, *Label31 = nullptr;
    QLineEdit *Edit_WriteData_6B = nullptr, *Edit_StartAddress_6B = nullptr, *Edit_Len_6B = nullptr;
    QPushButton *SpeedButton_Read_6B = nullptr, *SpeedButton_Write_6B = nullptr, *Button14 = nullptr,
                *Button15 = nullptr;
    QPlainTextEdit *Memo_DataShow_6B = nullptr;
    QPushButton *Button22 = nullptr;
};
