// The controls of the network dialogs, as their builders return them; each
// is named as its object name. A dialog is its controls struct and its
// handlers, so `fSetdlg->Edit4` reads as the form declares it.
#pragma once

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TComboBox;

// "Specific  Search" (locateForm) and "Change IP" (ChangeIPdlg)
struct IpInputControls {
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *MaskEdit1 = nullptr;
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancle
};

// "Property Setting" (fSetdlg)
struct SetdlgControls {
    QTabWidget *PageControl1 = nullptr;
    // "Network Setting"
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    TComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
    QLineEdit *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr;
    QPushButton *Button1 = nullptr; // Advanced option...
    // "Serial Setting"
    TComboBox *ComboBox3 = nullptr, *ComboBox4 = nullptr, *ComboBox5 = nullptr, *ComboBox6 = nullptr,
              *ComboBox7 = nullptr;
    QPushButton *Button4 = nullptr; // Advanced option...
    QPushButton *Button2 = nullptr; // OK
    QPushButton *Button3 = nullptr; // Cancel
};

// "Network Advanced Setting" (fNhSetDlg)
struct NhSetControls {
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancle
    TComboBox *ComboBox1 = nullptr; // connection mode
    TComboBox *ComboBox2 = nullptr; // connection timeout
};

// "Serial Advanced Setting" (fPhSetDlg)
struct PhSetControls {
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancle
    QLineEdit *Edit1 = nullptr;     // max packet length
    QLineEdit *Edit2 = nullptr;     // max intercharacter delay
    TComboBox *ComboBox1 = nullptr; // on-the-fly command
};
