// Finding modules: "Search" broadcasts "X" and lists every new MAC that
// answers, now or later; "Specific  Search" opens the dialog that asks one
// address.
#pragma once
#include <QObject>

class DeviceProtocol;
class PageServices;
struct NetControls;

class Discovery : public QObject {
    Q_OBJECT
public:
    Discovery(PageServices &w, const NetControls &c, DeviceProtocol &net);

    void Button11Click();
    // Receive handler of the search endpoint IdUDPServer2.
    void IdUDPServer2UDPRead(const QString &text, const QString &from);
    void Button12Click();

private:
    PageServices &w;
    DeviceProtocol &net;
};
