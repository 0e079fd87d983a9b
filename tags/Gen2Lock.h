// Lock states, kill and Write EPC on the "EPCC1-G2 Test" page. Controls:
// GroupBox5 (ComboBox_EPC1, P_Reserve/P_EPC/P_TID/P_User, DestroyCode and
// AccessCode, the password and bank lock states, Edit_AccessCode1),
// GroupBox9 (ComboBox_EPC3, Edit_DestroyCode), GroupBox23 (Edit_WriteEPC,
// Edit_AccessCode3) and the mask group. State: ReaderAddress, PortHandle.
#pragma once
#include "Gen2Controls.h"

#include <QObject>
#include <QString>
#include <cstdint>

class PageServices;
struct Actions;

class Gen2Lock : public QObject {
    Q_OBJECT
public:
    Gen2Lock(PageServices &w, const Gen2Controls &c, const Actions &a);

    void Action_SetProtectStateExecute();
    void Action_DestroyCardExecute();
    void Action_WriteEPC_G2Execute();

    // What the radio buttons ask for: the lock target (0 kill password,
    // 1 access password, 2 EPC, 3 TID, 4 user) and the lock state (0 open,
    // 1 permanently, 2 secured, 3 never); a permanent state carries its
    // confirmation question.
    struct LockChoice {
        uint8_t target;
        uint8_t state;
        QString question; // empty: nothing to confirm
    };
    LockChoice lockChoice() const;

private:
    PageServices &w;
    const Gen2Controls c;
};
