// "Configuration": reads the selected module's 21 settings into DeviceConfig
// with get commands and opens "Property Setting" filled with them.
#pragma once
#include <QObject>

class DeviceProtocol;
class PageServices;
struct NetControls;

class ConfigRead : public QObject {
    Q_OBJECT
public:
    ConfigRead(PageServices &w, const NetControls &c, DeviceProtocol &net);

    void Button13Click();

private:
    void configure();
    void fillDialogs();
    PageServices &w;
    DeviceProtocol &net;
};
