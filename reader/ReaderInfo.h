// Reader information and basic parameters: the "Reader Information" and
// "Set Reader Parameter" groups, the band radio buttons, the hidden type,
// address, new-address, rate and "Single Freq" controls, and the enabled
// state of the reader buttons. State: ReaderAddress, PortHandle,
// BaudCode, LinkOpen, MinFrequencyMHz, MaxFrequencyMHz.
#pragma once
#include "ReaderControls.h"
#include "tags/FrequencyControls.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;
class TAction;
class PageServices;
struct Actions;

class ReaderInfo : public QObject {
    Q_OBJECT
public:
    ReaderInfo(PageServices &w, const ReaderControls &c, const FrequencyControls &f, const Actions &a);

    // The read's result.
    int32_t Action_GetReaderInformationExecute();
    // "Set Parameter" (Action_SetReaderInformation) or "Default Parameter"
    // (Action_SetReaderInformation_0), told apart by the action that fired.
    void Action_SetReaderInformationExecute(TAction *sender);
    void Action_GetReaderInformationUpdate();
    // RadioButton_band1Click .. RadioButton_band5Click: one body, by band code.
    void RadioButton_bandClick(int bandCode);
    void ComboBox_dfreSelect(QComboBox *sender);
    void CheckBox_SameFreClick();

    // The code of the checked band radio button, 0 when none is checked.
    int checkedBand() const;

private:
    PageServices &w;
    const Actions &a;
    QLineEdit *Edit_Version, *Edit_ComAdr, *Edit_NewComAdr, *Edit_scantime, *Edit_Type, *Edit_powerdBm, *Edit_dminfre,
        *Edit_dmaxfre;
    QCheckBox *ISO180006B, *EPCC1G2, *CheckBox_SameFre;
    QComboBox *ComboBox_PowerDbm, *ComboBox_dminfre, *ComboBox_dmaxfre, *ComboBox_scantime, *ComboBox_baud;
    QRadioButton *band_[5];
    std::vector<QWidget *> linkButtons_;
};
