/*
 * Finds, for each COM number, what its device is and whether this user could open it. portStatus
 * goes step by step: the library's port map, then stat, then whether it is a character device, a
 * brief non-blocking open, whether it is a terminal and whether the exclusive flag is set. The
 * first step that fails decides the Access and the words in detail. portsTried applies this to one
 * asked-for port or to every mapped COM number, and accessWord names an Access for output.
 */
#include "PortStatus.h"

#include "LinkOps.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace linkops {

namespace {

std::string deniedText(const std::string &path, const struct stat &st)
{
    // The group that owns the device, by name, or by its number when the lookup finds no name.
    const group *g = getgrgid(st.st_gid);
    const std::string owner = g ? g->gr_name : std::to_string(st.st_gid);
    return "permission denied: the user is not in the group " + owner + " that may use " + path
        + "; serial ports belong to the dialout group: sudo usermod -aG dialout $USER, then log in again";
}

} // namespace

PortStatus portStatus(int com)
{
    PortStatus p;
    p.com = com;
    const auto device = linkops::portDevice(com);
    if (!device) {
        // The status stays Unmapped with an empty device.
        p.detail = "the port map has no COM" + std::to_string(com);
        return p;
    }
    p.device = device->toStdString();
    struct stat st {};
    // Any stat failure counts as Missing.
    if (stat(p.device.c_str(), &st) != 0) {
        p.access = PortStatus::Missing;
        p.detail = "no such device";
        return p;
    }
    if (!S_ISCHR(st.st_mode)) {
        p.access = PortStatus::NoLine;
        p.detail = S_ISDIR(st.st_mode) ? "a directory, not a serial line" : "not a serial line";
        return p;
    }
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the port from
    // becoming the controlling terminal; the descriptor is closed at once, and no line settings
    // are changed.
    const int fd = ::open(p.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // EACCES or EPERM count as Denied, EBUSY as Busy, and any other errno as Failed, with
        // strerror's text.
        p.access = e == EACCES || e == EPERM ? PortStatus::Denied : e == EBUSY ? PortStatus::Busy : PortStatus::Failed;
        p.detail = p.access == PortStatus::Denied ? deniedText(p.device, st)
            : p.access == PortStatus::Busy        ? "busy: another program holds it open"
                                                  : std::strerror(e);
        return p;
    }
    int exclusive = 0;
    if (!isatty(fd)) {
        p.access = PortStatus::NoLine;
        p.detail = "not a serial line";
    } else if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) {
        // Root gets past the exclusive flag, but the line is another program's.
        p.access = PortStatus::Busy;
        p.detail = "busy: another program holds it open";
    } else {
        p.access = PortStatus::Openable;
    }
    ::close(fd);
    return p;
}

std::vector<PortStatus> portsTried(int port)
{
    // A chosen port is looked at even when unmapped, so its status can explain the failure.
    if (port != 0)
        return {portStatus(port)};
    std::vector<PortStatus> ports;
    // A search lists only mapped ports, but keeps the missing and unusable ones so the failure
    // text can name them.
    for (int com = kFirstCom; com <= kLastCom; ++com)
        if (PortStatus p = portStatus(com); p.access != PortStatus::Unmapped)
            ports.push_back(std::move(p));
    return ports;
}

std::string accessWord(PortStatus::Access a)
{
    switch (a) {
    case PortStatus::Openable: return "yes";
    case PortStatus::Unmapped: return "unmapped";
    case PortStatus::Missing: return "missing";
    case PortStatus::NoLine: return "no serial line";
    case PortStatus::Denied: return "permission denied";
    case PortStatus::Busy: return "busy";
    case PortStatus::Failed: break;
    }
    // Failed, and any value outside the enumeration, come out as "failed".
    return "failed";
}

} // namespace linkops
