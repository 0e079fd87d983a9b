// ports: the serial ports of the library's port map, as this user finds them.
#include "Commands.h"
#include "ops/PortStatus.h"

namespace cli {

using linkops::accessWord;
using linkops::PortStatus;
using linkops::portStatus;

namespace {

void runPorts(Run &run)
{
    std::vector<Json> rows;
    // One row for every COM number in the range, including ports not present, so the list length
    // is fixed.
    for (int com = linkops::kFirstCom; com <= linkops::kLastCom; ++com) {
        const PortStatus p = portStatus(com);
        Json r;
        r["port"] = "COM" + std::to_string(com);
        r["device"] = p.device;
        r["present"] = p.present();
        r["openable"] = p.access == PortStatus::Openable;
        // The reason is empty when the port can be opened, the failure's own detail when opening
        // failed, and otherwise the word accessWord gives for that state.
        r["reason"] = p.access == PortStatus::Openable ? std::string()
            : p.access == PortStatus::Failed           ? p.detail
                                                       : accessWord(p.access);
        rows.push_back(r);
    }
    run.print(rows, {"port", "device", "present", "openable", "reason"});
}

} // namespace

void addPortCommands(Registry &r)
{
    r.command(r.app(), "ports",
              "List COM1 to COM12 of the library's port map: the device each is, whether it is there and whether "
              "this user can open it (reason: missing, permission denied, busy, no serial line, unmapped)",
              runPorts);
}

} // namespace cli
