// Work mode and reader outputs: the work-mode block and report, Wiegand
// output, EAS accuracy, offset and trigger times, relays. Controls: the
// "Set Work Mode parameters" group of the first page (RadioButton14/15,
// ComboBox6, Button7) and GroupBox8/GroupBox32 on TabSheet3. State:
// ReaderAddress, PortHandle.
#pragma once
#include "ReaderControls.h"

#include <QObject>
#include <array>
#include <cstdint>

class ActiveMonitor;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class PageServices;
struct Actions;

class WorkMode : public QObject {
    Q_OBJECT
public:
    WorkMode(PageServices &w, const ReaderControls &c, ActiveMonitor &monitor);

    void Button6Click();
    void Button7Click();
    void Button8Click();
    // Run by ComboBox4, ComboBox6, ComboBox7 and ComboBox_tigtime.
    void ComboBox4Change(QComboBox *sender);
    void RadioButton5Click();
    void RadioButton7Click();
    void RadioButton8Click();
    void RadioButton9Click();  // also RadioButton10, 11, 12 and 18
    void RadioButton13Click(); // also RadioButton19
    void RadioButton16Click();
    void RadioButton17Click();
    void Button10Click();
    void Button_OffsetTimeClick();
    void Button_TiggertimeClick();
    void Button_GetTiggertimeClick();
    void Button_relayClick();

private:
    QRadioButton *rb(int n) const { return radio_[n]; }
    bool on(int n) const;
    void enable(std::initializer_list<int> radios, bool enabled);
    int workMode() const;
    // ComboBox5 for bytes (the third output: 1 to 4, "4") or words (1 to 32, "1").
    void rebuildReadNumber(bool bytes);

    PageServices &w;
    ActiveMonitor &monitor;
    std::array<QRadioButton *, 21> radio_{}; // RadioButton1 .. RadioButton20
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6, *ComboBox7;
    QComboBox *ComboBox_OffsetTime, *ComboBox_tigtime, *ComboBox9, *ComboBox10;
    QLineEdit *Edit1;
    QLabel *Label40, *Label41;
    int readNumberMode_ = 0; // the work mode ComboBox5 was last built or read for
};
