// The two advanced dialogs of "Property Setting". They have no close box;
// "OK" stores their values, "Cancle" (and Escape) only leaves, and either
// gives the Property Setting dialog back.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class TComboBox;
class TfrmZerboltdemomain;

class TAdvancedDlg : public QDialog {
    Q_OBJECT
public:
    TAdvancedDlg(TfrmZerboltdemomain &w, const char *name, const QString &caption);
    TfrmZerboltdemomain &w;
    QPushButton *Button1; // OK
    QPushButton *Button2; // Cancle

    virtual void Button1Click() = 0;
    void Button2Click();
    void reject() override;

protected:
    // Lays out the caption/control rows above the buttons and binds them.
    void finish(const std::initializer_list<std::pair<const char *, QWidget *>> &rows);
    void leave();
};

class TfNhSetDlg : public TAdvancedDlg {
    Q_OBJECT
public:
    explicit TfNhSetDlg(TfrmZerboltdemomain &w);
    TComboBox *ComboBox1; // connection mode
    TComboBox *ComboBox2; // connection timeout
    void FormCreate();
    void Button1Click() override;
};

class TfPhSetDlg : public TAdvancedDlg {
    Q_OBJECT
public:
    explicit TfPhSetDlg(TfrmZerboltdemomain &w);
    QLineEdit *Edit1; // max packet length
    QLineEdit *Edit2; // max intercharacter delay
    TComboBox *ComboBox1; // on-the-fly command
    void Button1Click() override;
};

extern TfNhSetDlg *fNhSetDlg;
extern TfPhSetDlg *fPhSetDlg;
