// Read, write, block write and block erase of one memory bank of the chosen
// Gen-2 tag. Controls: GroupBox10 (ComboBox_EPC2, C_Reserve/C_EPC/C_TID/
// C_User, Edit_WordPtr, Edit_Len, Edit_AccessCode2, Edit_WriteData, CheckBox2,
// Edit_PC, SpeedButton_Read_G2, Memo_DataShow) and the mask group;
// Timer_G2_Read. State: ReaderAddress, PortHandle, TagErrorCode,
// CloseRequested.
#pragma once
#include "Gen2Controls.h"
#include "ops/Gen2Ops.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class PageServices;
class TAction;
struct Actions;

class Gen2Memory : public QObject {
    Q_OBJECT
public:
    Gen2Memory(PageServices &w, const Gen2Controls &c, const Actions &a);

    void SpeedButton_Read_G2Click();
    void Timer_G2_ReadTimer();
    void Action_ShowOrChangeDataExecute(TAction *sender);
    void Button_writeblockClick();
    void Button16Click();
    void CheckBox2Click();
    void Edit_WriteDataChange();
    void C_EPCClick();
    void C_ReserveClick();
    void C_TIDClick();
    void C_UserClick();

    bool busy() const { return busy_; }

private:
    // What every operation of the group sends besides its own data.
    using Access = gen2ops::MemoryRequest;
    enum class Count { Used, Unused };
    // The shared first steps. Nothing when a mask field is empty (silently)
    // or when no tag is chosen (the command log says so for `command`);
    // refusals and conversion errors are thrown.
    std::optional<Access> access(const QString &command, Count count);
    uint8_t bank() const;
    bool pcMode() const;
    void pcUpdate();
    void readOnce();
    void write(bool block);
    void erase();

    PageServices &w;
    const Gen2Controls c;
    QAbstractButton *SpeedButton_Read_G2;
    QRadioButton *C_Reserve, *C_EPC, *C_TID, *C_User;
    QCheckBox *CheckBox2;
    QLineEdit *Edit_WordPtr, *Edit_Len, *Edit_AccessCode2, *Edit_WriteData, *Edit_PC;
    QPlainTextEdit *Memo_DataShow;
    TAction *write_, *erase_;
    bool busy_ = false;
};
