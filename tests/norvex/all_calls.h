// Every function that takes a link handle, called with harmless arguments.
#pragma once

#include "Zerbolt_DLL_Head.h"

#include <functional>
#include <vector>

// Pairs a function's name with a call that needs only the link handle, so a test can run the whole
// list against one handle and name each failure.
struct NamedCall {
    const char *name;
    std::function<int32_t(int32_t handle)> call;
};

inline std::vector<NamedCall> allHandleCalls()
{
    // The buffers are static so the capture-less lambdas can reach them by name and they outlive
    // this function for as long as the returned vector is kept. All calls share them, so the calls
    // in one list must not run at the same time.
    static uint8_t adr, b[NORVEX_INVENTORY_BUF], d[NORVEX_ACTIVE_BUF];
    static int32_t i1, i2, e;
    // Read-only input of 64 bytes used for every EPC, password, mask and data argument.
    static const uint8_t z[64] = {};
    // Reset on every call of allHandleCalls, since calls such as WriteComAdr take the address by
    // pointer and can change it.
    adr = 0xFF;
    // Tag calls pass 12 as the EPC length and report the tag error through e; the counting calls
    // write into i1 and i2.
    return {
        {"GetReaderInformation",
         [](int32_t h) { return GetReaderInformation(&adr, b, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, h); }},
        {"WriteComAdr",
         [](int32_t h) {
             // a is the new address asked for; adr stays the address the command is sent to.
             uint8_t a = 0;
             return WriteComAdr(&adr, &a, h);
         }},
        {"SetPowerDbm", [](int32_t h) { return SetPowerDbm(&adr, 30, h); }},
        {"Writedfre",
         [](int32_t h) {
             // Highest then lowest value of the range, both by pointer, in the same order as the
             // range tests that refuse a lowest above the highest.
             uint8_t mx = 0x3E, mn = 0;
             return Writedfre(&adr, &mx, &mn, h);
         }},
        {"Writebaud",
         [](int32_t h) {
             // Rate code 5 is the same code Linked::open passes by default.
             uint8_t r = 5;
             return Writebaud(&adr, &r, h);
         }},
        {"WriteScanTime",
         [](int32_t h) {
             // The scan-time tests refuse 2 and accept 5; 10 is used here.
             uint8_t s = 10;
             return WriteScanTime(&adr, &s, h);
         }},
        {"SetWGParameter", [](int32_t h) { return SetWGParameter(&adr, 0, 30, 10, 15, h); }},
        {"SetWorkMode", [](int32_t h) { return SetWorkMode(&adr, z, h); }},
        {"GetWorkModeParameter", [](int32_t h) { return GetWorkModeParameter(&adr, b, h); }},
        {"SetAccuracy", [](int32_t h) { return SetAccuracy(&adr, 8, h); }},
        {"SetOffsetTime", [](int32_t h) { return SetOffsetTime(&adr, 5, h); }},
        {"SetTriggerTime",
         [](int32_t h) {
             // 255 does not set a time; the trigger-time test passes 255 to read the stored time
             // back into t.
             uint8_t t = 255;
             return SetTriggerTime(&adr, &t, h);
         }},
        {"SetRelay", [](int32_t h) { return SetRelay(&adr, 0, h); }},
        {"ReadActiveModeData", [](int32_t h) { return ReadActiveModeData(d, &i1, h); }},
        {"Inventory_G2", [](int32_t h) { return Inventory_G2(&adr, 0, 0, 0, b, &i1, &i2, h); }},
        {"ReadCard_G2", [](int32_t h) { return ReadCard_G2(&adr, z, 1, 2, 1, z, 0, 0, 0, b, 12, &e, h); }},
        {"WriteCard_G2", [](int32_t h) { return WriteCard_G2(&adr, z, 3, 0, 2, z, z, 0, 0, 0, 0, 12, &e, h); }},
        {"EraseCard_G2", [](int32_t h) { return EraseCard_G2(&adr, z, 3, 0, 1, z, 0, 0, 0, 12, &e, h); }},
        {"WriteBlock_G2", [](int32_t h) { return WriteBlock_G2(&adr, z, 3, 0, 2, z, z, 0, 0, 0, 0, 12, &e, h); }},
        {"SetCardProtect_G2", [](int32_t h) { return SetCardProtect_G2(&adr, z, 4, 0, z, 0, 0, 0, 12, &e, h); }},
        {"DestroyCard_G2", [](int32_t h) { return DestroyCard_G2(&adr, z, z, 0, 0, 0, 12, &e, h); }},
        {"WriteEPC_G2", [](int32_t h) { return WriteEPC_G2(&adr, z, z, 12, &e, h); }},
        {"SetReadProtect_G2", [](int32_t h) { return SetReadProtect_G2(&adr, z, z, 0, 0, 0, 12, &e, h); }},
        {"SetMultiReadProtect_G2", [](int32_t h) { return SetMultiReadProtect_G2(&adr, z, &e, h); }},
        {"RemoveReadProtect_G2", [](int32_t h) { return RemoveReadProtect_G2(&adr, z, &e, h); }},
        {"CheckReadProtected_G2", [](int32_t h) { return CheckReadProtected_G2(&adr, b, &e, h); }},
        {"SetEASAlarm_G2", [](int32_t h) { return SetEASAlarm_G2(&adr, z, z, 0, 0, 0, 0, 12, &e, h); }},
        {"CheckEASAlarm_G2", [](int32_t h) { return CheckEASAlarm_G2(&adr, &e, h); }},
        {"LockUserBlock_G2", [](int32_t h) { return LockUserBlock_G2(&adr, z, z, 0, 0, 0, 0, 12, &e, h); }},
        {"Inventory_6B", [](int32_t h) { return Inventory_6B(&adr, b, h); }},
        {"inventory2_6B", [](int32_t h) { return inventory2_6B(&adr, 0, 0, 0, z, b, &i1, h); }},
        {"ReadCard_6B", [](int32_t h) { return ReadCard_6B(&adr, z, 8, 1, b, &e, h); }},
        {"WriteCard_6B", [](int32_t h) { return WriteCard_6B(&adr, z, 8, z, 1, &i1, &e, h); }},
        {"LockByte_6B", [](int32_t h) { return LockByte_6B(&adr, z, 8, &e, h); }},
        {"CheckLock_6B", [](int32_t h) { return CheckLock_6B(&adr, z, 8, b, &e, h); }},
        {"SetFhssMode", [](int32_t h) { return SetFhssMode(&adr, 0, h); }},
        {"GetFhssMode", [](int32_t h) { return GetFhssMode(&adr, &i1, h); }},
    };
}
