// Byte read, write, lock and lock check of the chosen 18000-6B tag
// (GroupBox13; Timer_6B_ReadWrite), and the enabling of the whole page.
// State: ReaderAddress, PortHandle, LinkOpen, CloseRequested.
#pragma once
#include "Iso6BControls.h"
#include "ops/Iso6BOps.h"

#include <QObject>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;
class TAction;
class PageServices;
struct Actions;

class Iso6BMemory : public QObject {
    Q_OBJECT
public:
    Iso6BMemory(PageServices &w, const Iso6BControls &c, const Actions &a);

    // Either toggle; `sender` is the one clicked.
    void SpeedButton_ReadWrite_6BClick(QAbstractButton *sender);
    void Timer_6B_ReadWriteTimer();
    void Action_LockByte_6BExecute();
    void Action_CheckLock_6BExecute();
    void Action_CheckLock_6BUpdate();
    void Button22Click();

    bool busy() const { return busy_; }

private:
    void checkStart();
    // The page's inputs as requests, each field checked by its rule.
    iso6bops::ReadRequest readRequest() const;
    iso6bops::WriteRequest writeRequest() const;
    iso6bops::ByteRequest byteRequest() const;
    void readOnce();
    void writeOnce();
    void over(const QString &command);

    PageServices &w;
    QAbstractButton *SpeedButton_Read_6B, *SpeedButton_Write_6B, *SpeedButton_Query_6B;
    QComboBox *ComboBox_ID1_6B;
    QLineEdit *Edit_WriteData_6B, *Edit_StartAddress_6B, *Edit_Len_6B;
    QPlainTextEdit *Memo_DataShow_6B;
    QRadioButton *Byone_6B, *Bycondition_6B;
    QWidget *ComboBox_IntervalTime_6B;
    TAction *Action_LockByte_6B, *Action_CheckLock_6B;
    // Enabled together by the page's update handler.
    std::vector<QWidget *> conditionControls_, groupControls_, inputControls_;
    bool busy_ = false;
};
