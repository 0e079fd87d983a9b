// The serial ports of the library's port map as this user finds them: which
// device each COM number is, whether it is there, and whether it can be
// opened (`orvane ports`, and the reason a link did not open, in both faces).
#pragma once
#include <string>
#include <vector>

namespace linkops {

// The COM numbers a port map can name.
constexpr int kFirstCom = 1, kLastCom = 12;

struct PortStatus {
    enum Access { Openable, Unmapped, Missing, NoLine, Denied, Busy, Failed };
    int com = 0;
    std::string device; // empty when the map has no such port
    Access access = Unmapped;
    std::string detail; // why it cannot be opened, in words; empty when it can

    bool present() const { return access != Unmapped && access != Missing; }
};

// Looks at COM `com` now. Opens the device for a moment (without setting it
// up) to learn whether it is busy: another program holds it exclusively.
PortStatus portStatus(int com);
// The ports an open of COM `port` tries, looked at now: that one, or for 0
// (a search) every port of the map.
std::vector<PortStatus> portsTried(int port);
// "openable", "missing", "busy", ...: the access as one word for output.
std::string accessWord(PortStatus::Access a);

} // namespace linkops
