// Command codes, status codes and value tables of the reader protocol
// (docs/reader-protocol.md). Shared by the library and the simulator.
#pragma once

#include <cstdint>

namespace norvex {

namespace cmd {
// Gen-2
constexpr uint8_t InventoryG2 = 0x01;
constexpr uint8_t ReadG2 = 0x02;
constexpr uint8_t WriteG2 = 0x03;
constexpr uint8_t EraseG2 = 0x04;
constexpr uint8_t LockG2 = 0x05;
constexpr uint8_t KillG2 = 0x06;
constexpr uint8_t WriteEpcG2 = 0x07;
constexpr uint8_t SetReadProtectG2 = 0x08;
constexpr uint8_t SetMultiReadProtectG2 = 0x09;
constexpr uint8_t RemoveReadProtectG2 = 0x0A;
constexpr uint8_t CheckReadProtectedG2 = 0x0B;
constexpr uint8_t SetEasG2 = 0x0C;
constexpr uint8_t CheckEasG2 = 0x0D;
constexpr uint8_t LockUserBlockG2 = 0x0E;
constexpr uint8_t WriteBlockG2 = 0x10;
// Reader
constexpr uint8_t GetInfo = 0x21;
constexpr uint8_t WriteFreq = 0x22;
constexpr uint8_t WriteAddr = 0x24;
constexpr uint8_t WriteScanTime = 0x25;
constexpr uint8_t WriteBaud = 0x28;
constexpr uint8_t SetPower = 0x2F;
constexpr uint8_t SetWiegand = 0x34;
constexpr uint8_t SetWorkMode = 0x35;
constexpr uint8_t GetWorkMode = 0x36;
constexpr uint8_t SetAccuracy = 0x37;
constexpr uint8_t SetOffsetTime = 0x3B;
constexpr uint8_t TriggerTime = 0x3C;
constexpr uint8_t SetRelay = 0x3D;
constexpr uint8_t SetFhss = 0x41;
constexpr uint8_t GetFhss = 0x42;
// 18000-6B
constexpr uint8_t Inventory6B = 0x50;
constexpr uint8_t InventoryCond6B = 0x51;
constexpr uint8_t Read6B = 0x52;
constexpr uint8_t Write6B = 0x53;
constexpr uint8_t CheckLock6B = 0x54;
constexpr uint8_t Lock6B = 0x55;
// Sent by the reader unasked (active and trigger modes).
constexpr uint8_t ActiveReport = 0xE0;
} // namespace cmd

namespace status {
constexpr uint8_t Ok = 0x00;
constexpr uint8_t InventoryDone = 0x01;
constexpr uint8_t InventoryTimeout = 0x02;
constexpr uint8_t MoreData = 0x03;
constexpr uint8_t ReaderFull = 0x04;
constexpr uint8_t AccessPasswordError = 0x05;
constexpr uint8_t KillPasswordError = 0x09;
constexpr uint8_t KillPasswordZero = 0x0A;
constexpr uint8_t TagUnsupported = 0x0B;
constexpr uint8_t AccessPasswordZero = 0x0C;
constexpr uint8_t AlreadyProtected = 0x0D;
constexpr uint8_t NotProtected = 0x0E;
constexpr uint8_t LockedBytes = 0x10;
constexpr uint8_t CannotLock = 0x11;
constexpr uint8_t AlreadyLocked = 0x12;
constexpr uint8_t SaveFailed = 0x13;
constexpr uint8_t CannotAdjust = 0x14;
constexpr uint8_t Inventory6BDone = 0x15;
constexpr uint8_t Inventory6BTimeout = 0x16;
constexpr uint8_t MoreData6B = 0x17;
constexpr uint8_t ReaderFull6B = 0x18;
constexpr uint8_t UnsupportedOrZeroPassword = 0x19;
constexpr uint8_t WrongMode = 0xEE;
constexpr uint8_t PoorCommunication = 0xFA;
constexpr uint8_t NoTag = 0xFB;
constexpr uint8_t TagError = 0xFC;
constexpr uint8_t BadCommandLength = 0xFD;
constexpr uint8_t IllegalCommand = 0xFE;
constexpr uint8_t ParameterError = 0xFF;
} // namespace status

// Codes produced by the library itself.
namespace result {
constexpr int32_t Ok = 0x00;
constexpr int32_t NoAnswer = 0x30;
constexpr int32_t BadCrc = 0x31;
constexpr int32_t BadLength = 0x32;
constexpr int32_t PortOpen = 0x35;
constexpr int32_t PortClosed = 0x36;
constexpr int32_t InvalidHandle = 0x37;
constexpr int32_t InvalidPort = 0x38;
} // namespace result

// Tag error codes (answer status 0xFC, first data byte).
namespace tagerr {
constexpr uint8_t Other = 0x00;
constexpr uint8_t Overrun = 0x03;
constexpr uint8_t Locked = 0x04;
constexpr uint8_t NoPower = 0x0B;
constexpr uint8_t NotSpecial = 0x0F;
} // namespace tagerr

// Rate code -> bit/s; 0 for codes the reader does not know.
inline int baudForCode(int code)
{
    switch (code) {
    case 0: return 9600;
    case 1: return 19200;
    case 2: return 38400;
    case 5: return 57600;
    case 6: return 115200;
    default: return 0;
    }
}

// Frequency bytes: bits 0-5 channel; bits 6-7 of the low byte carry band code
// bits 0-1, of the high byte bits 2-3.
inline int bandOf(uint8_t maxfre, uint8_t minfre) { return ((maxfre >> 6) << 2) | (minfre >> 6); }
inline int channelOf(uint8_t fre) { return fre & 0x3F; }

struct Band {
    double baseMHz;
    double stepMHz;
    int channels;
};
constexpr Band kBands[5] = {
    {902.6, 0.4, 63}, {920.125, 0.25, 20}, {902.75, 0.5, 50}, {917.1, 0.2, 32}, {865.1, 0.2, 15},
};

} // namespace norvex
