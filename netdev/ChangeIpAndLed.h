// "Change  IP" opens the Change IP dialog; "LED Flashing" broadcasts "B" so a
// module flashes its LED, and waits briefly for one to answer.
#pragma once
#include <QObject>

class DeviceProtocol;
class PageServices;
struct NetControls;

class ChangeIpAndLed : public QObject {
    Q_OBJECT
public:
    ChangeIpAndLed(PageServices &w, const NetControls &c, DeviceProtocol &net);

    void Button17Click();
    void Button24Click();

private:
    void flashLed();
    DeviceProtocol &net;
};
