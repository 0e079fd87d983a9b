// Opening and closing reader links, as both faces do it: a serial port
// chosen or searched for, with the rate search, and a TCP/IP link. Each call
// keeps ReaderAddress and PortHandle, and records its result (and BaudCode for a serial
// open) in the link state; whether the link counts as open (LinkOpen,
// OpenedHandle) is the face's to say, after it has seen a reader answer.
#pragma once
#include "CommandResult.h"
#include "LinkState.h"
#include "PortStatus.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace linkops {

struct SerialRequest {
    int32_t port = 0; // COM number; 0: the library searches the ports of its map
    uint8_t address = 0xFF;
    std::optional<uint8_t> baud; // nothing: the rates of readercore::kRateSearch in turn
};

struct OpenResult : ops::CommandResult {
    int32_t handle = -1;  // PortHandle after the last try
    int32_t port = 0;     // the COM number asked for or found; the TCP port
    uint8_t baud = 0;     // the rate code of the last try
    int32_t sysError = 0; // the library's GetOpenError after the last try
    // A port (or TCP link) the library handed out.
    bool opened() const { return code == 0 && handle != -1; }
    // The port is open already (0x35): no rate will open it again.
    bool alreadyOpen() const;
};

// OpenComPort on a chosen port, AutoOpenComPort for a search. Without a rate
// the rates are tried in turn until one answers; a port that is open already
// or does not exist (0x38) ends the search at once, as no other rate changes
// that. The library's open gives up quickly at a rate the reader does not use,
// so the search costs little for each. ReaderAddress is set to the request's
// address before each try.
[[nodiscard]] OpenResult openSerial(LinkState &l, const SerialRequest &r);
// A listed port made the link again: closed, and opened at the current
// BaudCode addressed to any reader (0xFF).
[[nodiscard]] OpenResult reopenSerial(LinkState &l, int32_t port);
// CloseSpecComPort; its result.
[[nodiscard]] int32_t closeSerial(LinkState &l, int32_t port);
// The device the library's port map gives COM `port` now; nothing when the
// map has no such port.
std::optional<QString> portDevice(int32_t port);

struct NetRequest {
    int32_t port = 6000;
    QString host; // blanks around it are not sent
    uint8_t address = 0xFF;
};
// OpenNetPort; PortHandle receives the link's handle, -1 when there is none.
[[nodiscard]] OpenResult openNet(LinkState &l, const NetRequest &r);
// CloseNetPort with a handle or a TCP port number; its result.
[[nodiscard]] int32_t closeNet(LinkState &l, int32_t handleOrPort);

// Why an open failed, in English, beside the window's short message: what
// was tried (ports, rates, address), what stood in the way, what to check.
// The serial text looks at the port asked for, or at each port of the map,
// as it is now (the library has let go of the lines it tried).
QString serialFailureText(const SerialRequest &r, int32_t code);
// The same for ports already looked at.
QString serialFailureText(const SerialRequest &r, int32_t code, const std::vector<PortStatus> &ports);
// sysError: the OpenResult's, errno of the failed connect.
QString netFailureText(const NetRequest &r, int32_t code, int32_t sysError);
// The reason alone: "connection refused (nothing listens on that port)", ...
QString netFailureReason(int32_t code, int32_t sysError);

// The link the next reader command goes to: "COM3 57600 bit/s addr FF",
// "TCP/IP 192.168.1.192:6000" or "no link".
QString linkText(const LinkState &l);

} // namespace linkops
