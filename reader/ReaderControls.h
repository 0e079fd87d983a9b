// The controls of the "Reader Parameters" page (TabSheet_CMD) and of the
// hidden TabSheet3 that the reader's handlers and the window use, as
// buildReaderParametersPage() and buildTabSheet3() fill them; each is named
// as its object name.
#pragma once
#include "app/platform/Vcl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

struct ReaderControls {
    // TabSheet_CMD: the link kind, "COM Communication", "TCPIP Communication"
    QRadioButton *RD_Port = nullptr, *RD_Net = nullptr;
    TComboBox *ComboBox_AlreadyOpenCOM = nullptr;
    QPushButton *Button2 = nullptr, *Button4 = nullptr;
    QLineEdit *Edit6 = nullptr, *Edit7 = nullptr;
    QPushButton *opnet = nullptr, *closenet = nullptr;
    // "Reader Information"
    QLineEdit *Edit_Version = nullptr, *Edit_powerdBm = nullptr, *Edit_scantime = nullptr, *Edit_dminfre = nullptr,
              *Edit_dmaxfre = nullptr;
    QCheckBox *ISO180006B = nullptr, *EPCC1G2 = nullptr;
    QPushButton *Button3 = nullptr;
    // "Set Reader Parameter"
    TComboBox *ComboBox_PowerDbm = nullptr, *ComboBox_dminfre = nullptr, *ComboBox_dmaxfre = nullptr,
              *ComboBox_scantime = nullptr;
    QRadioButton *RadioButton_band1 = nullptr, *RadioButton_band2 = nullptr, *RadioButton_band3 = nullptr,
                 *RadioButton_band4 = nullptr, *RadioButton_band5 = nullptr;
    QPushButton *Button5 = nullptr, *Button1 = nullptr;
    // "Set Work Mode parameters" (RadioButton14 and 15 are in RadioButton)
    TComboBox *ComboBox6 = nullptr;
    QPushButton *Button7 = nullptr;
    // Panel1's web link
    QLabel *Label11 = nullptr;

    // TabSheet3: the active-mode monitor and the relays
    QPushButton *SpeedButton2 = nullptr, *Button9 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    TComboBox *ComboBox9 = nullptr, *ComboBox10 = nullptr;
    QPushButton *Button_relay = nullptr;
    // The link settings
    TComboBox *ComboBox_COM = nullptr;
    QLineEdit *Edit_CmdComAddr = nullptr;
    TComboBox *ComboBox_baud2 = nullptr;
    QLineEdit *Edit8 = nullptr, *Edit_Type = nullptr, *Edit_ComAdr = nullptr, *Edit_NewComAdr = nullptr;
    TComboBox *ComboBox_baud = nullptr;
    QCheckBox *CheckBox_SameFre = nullptr;
    // "Wiegand Parameter" and "Set Work Mode"
    TComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
              *ComboBox5 = nullptr, *ComboBox7 = nullptr, *ComboBox_OffsetTime = nullptr, *ComboBox_tigtime = nullptr;
    QPushButton *Button6 = nullptr, *Button8 = nullptr, *Button10 = nullptr, *Button_OffsetTime = nullptr,
                *Button_Tiggertime = nullptr, *Button_GetTiggertime = nullptr;
    QLabel *Label40 = nullptr, *Label41 = nullptr;
    QLineEdit *Edit1 = nullptr;
    // RadioButton1 to RadioButton20 by their number (RadioButton[5] is
    // RadioButton5); [0] stays null.
    QRadioButton *RadioButton[21] = {};
};
