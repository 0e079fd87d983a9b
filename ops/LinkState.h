// The link state every reader operation reads and writes, owned by the main
// window. Every field is zero until FormCreate sets the start-up values.
#pragma once
#include <cstdint>
#include <string>

struct LinkState {
    uint8_t ReaderAddress = 0; // 0xFF reaches any reader; the library may rewrite it
    int32_t PortHandle = 0;    // last argument of every library call; COM number on serial
    int32_t OpenedHandle = 0;  // copy of PortHandle after an open attempt; -1 while closed
    bool LinkOpen = false;
    int32_t LastResult = 0;
    int32_t TagErrorCode = 0; // -1: no tag error reported
    uint8_t BaudCode = 0;     // rate code, see baudIndexToCode
    bool CloseRequested = false;
    bool AnalysisStopRequested = false;
    bool ActiveReadBusy = false;
    double MinFrequencyMHz = 0;
    double MaxFrequencyMHz = 0;
    // The TCP/IP link OpenNetPort handed out, so that it can be named;
    // NetHandle -1: none.
    int32_t NetHandle = -1;
    std::string NetHost;
    int32_t NetPort = 0;
};

// Rate codes 0, 1, 2, 5, 6 against the rate lists' indexes 0 to 4.
inline uint8_t baudIndexToCode(int index) { return uint8_t(index > 2 ? index + 2 : index); }
inline int baudCodeToIndex(uint8_t code) { return code > 3 ? code - 2 : code; }
