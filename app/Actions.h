// The window's actions (ActionList1), by their names. buildActions()
// (fZerboltdemomain.cpp) creates them and links their buttons; the handler
// groups set their execute and update handlers.
#pragma once

// Holds one pointer to each of the window's actions, each null until set, with TAction only
// forward-declared so that includers need not see its definition. The struct deletes nothing and
// has no behaviour of its own.
class TAction;

// A plain aggregate: copying it copies the pointers, so every copy refers to the same actions.
struct Actions {
    TAction *Action_GetReaderInformation = nullptr;
    TAction *Action_SetReaderInformation = nullptr;
    TAction *Action_SetReaderInformation_0 = nullptr;
    TAction *Action_OpenCOM = nullptr;
    TAction *Action_CloseCOM = nullptr;
    TAction *Action_OpenTestMode = nullptr;
    TAction *Action_CloseTestMode = nullptr;
    TAction *Action_Inventory = nullptr;
    TAction *Action_ShowOrChangeData = nullptr;
    TAction *Action_ShowOrChangeData_write = nullptr;
    TAction *Action_ShowOrChangeData_BlockErase = nullptr;
    TAction *Action_SetProtectState = nullptr;
    TAction *Action_DestroyCard = nullptr;
    TAction *Action_WriteEPC_G2 = nullptr;
    TAction *Action_SetReadProtect_G2 = nullptr;
    TAction *Action_SetMultiReadProtect_G2 = nullptr;
    TAction *Action_RemoveReadProtect_G2 = nullptr;
    TAction *Action_CheckReadProtected_G2 = nullptr;
    TAction *Action_SetEASAlarm_G2 = nullptr;
    TAction *Action_LockUserBlock_G2 = nullptr;
    TAction *Action_CheckEASAlarm_G2 = nullptr;
    TAction *Action_Query_6B = nullptr;
    TAction *Action_LockByte_6B = nullptr;
    TAction *Action_CheckLock_6B = nullptr;
};
