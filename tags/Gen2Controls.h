// The controls of the "EPCC1-G2 Test" page that its handlers and the window
// use, as buildGen2Page() returns them; each is named as its object name.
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
class TagChoiceModel;
class TagListModel;
} // namespace tagpages

struct Gen2Controls {
    // GroupBox17 "Query Tag"
    QGroupBox *GroupBox17 = nullptr;
    QPushButton *SpeedButton_Query = nullptr;
    TComboBox *ComboBox_IntervalTime = nullptr;
    QCheckBox *CheckBox_TID = nullptr;
    QGroupBox *GroupBox31 = nullptr;
    QLineEdit *Edit4 = nullptr, *Edit5 = nullptr;
    // GroupBox11 "List EPC of Tags"
    QTreeView *ListView_EPC = nullptr;
    tagpages::TagListModel *tags = nullptr; // its model
    // The model the six EPC choice lists share.
    tagpages::TagChoiceModel *epcChoices = nullptr;
    // GroupBox29 "EPC Mask Enabled"
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *Edit2 = nullptr, *Edit3 = nullptr;

    // GroupBox10 "Read Data / Write Data / Block Erase"
    QGroupBox *GroupBox10 = nullptr;
    TComboBox *ComboBox_EPC2 = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QRadioButton *C_Reserve = nullptr, *C_EPC = nullptr, *C_TID = nullptr, *C_User = nullptr;
    QLabel *Label9 = nullptr, *Label18 = nullptr, *Label19 = nullptr, *Label20 = nullptr;
    QLineEdit *Edit_WordPtr = nullptr, *Edit_Len = nullptr, *Edit_AccessCode2 = nullptr, *Edit_WriteData = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QLineEdit *Edit_PC = nullptr;
    QPushButton *SpeedButton_Read_G2 = nullptr, *Button_DataWrite = nullptr, *Button_writeblock = nullptr,
                *Button_BlockErase = nullptr;
    QPlainTextEdit *Memo_DataShow = nullptr;
    QPushButton *Button16 = nullptr;

    // GroupBox5 "Set Protect For Reading Or Writing"
    QGroupBox *GroupBox5 = nullptr;
    TComboBox *ComboBox_EPC1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *P_Reserve = nullptr, *P_EPC = nullptr, *P_TID = nullptr, *P_User = nullptr;
    QRadioButton *DestroyCode = nullptr, *AccessCode = nullptr;
    QRadioButton *NoProect = nullptr, *Proect = nullptr, *Always = nullptr, *AlwaysNot = nullptr;
    QGroupBox *GroupBox18 = nullptr;
    QRadioButton *NoProect2 = nullptr, *Proect2 = nullptr, *Always2 = nullptr, *AlwaysNot2 = nullptr;
    QLabel *Label24 = nullptr;
    QLineEdit *Edit_AccessCode1 = nullptr;
    QPushButton *Button_SetProtectState = nullptr;

    // GroupBox9 "Kill Tag"
    QGroupBox *GroupBox9 = nullptr;
    TComboBox *ComboBox_EPC3 = nullptr;
    QLabel *Label33 = nullptr;
    QLineEdit *Edit_DestroyCode = nullptr;
    QPushButton *Button_DestroyCard = nullptr;

    // GroupBox23 "Write EPC(Random write one tag in the antenna)"
    QGroupBox *GroupBox23 = nullptr;
    QLabel *Label38 = nullptr, *Label39 = nullptr;
    QLineEdit *Edit_WriteEPC = nullptr, *Edit_AccessCode3 = nullptr;
    QPushButton *Button_WriteEPC_G2 = nullptr;
    QPushButton *Button_Encode = nullptr;

    // GroupBox20 "Read Protection"
    QGroupBox *GroupBox20 = nullptr;
    TComboBox *ComboBox_EPC4 = nullptr;
    QLabel *Label32 = nullptr;
    QLineEdit *Edit_AccessCode4 = nullptr;
    QPushButton *Button_SetReadProtect_G2 = nullptr, *Button_SetMultiReadProtect_G2 = nullptr,
                *Button_RemoveReadProtect_G2 = nullptr, *Button_CheckReadProtected_G2 = nullptr;

    // GroupBox21 "EAS Alarm"
    QGroupBox *GroupBox21 = nullptr;
    TComboBox *ComboBox_EPC5 = nullptr;
    QLabel *Label35 = nullptr;
    QLineEdit *Edit_AccessCode5 = nullptr;
    QGroupBox *GroupBox24 = nullptr;
    QRadioButton *Alarm_G2 = nullptr, *NoAlarm_G2 = nullptr;
    QPushButton *Button_SetEASAlarm_G2 = nullptr;
    QLabel *Label_Alarm = nullptr;
    QPushButton *SpeedButton_CheckAlarm_G2 = nullptr;

    // GroupBox22 "Lock Block for User (Permanently Lock)"
    QGroupBox *GroupBox22 = nullptr;
    TComboBox *ComboBox_EPC6 = nullptr;
    QLabel *Label37 = nullptr, *Label36 = nullptr;
    QLineEdit *Edit_AccessCode6 = nullptr;
    TComboBox *ComboBox_BlockNum = nullptr;
    QPushButton *Button_LockUserBlock_G2 = nullptr;
};
