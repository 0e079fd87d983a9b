// What the TCPIP Config page's operations share on the main window: its two
// endpoints (IdUDPServer2 searches, IdUDPServer1 carries commands), their
// common mailbox LastReply/LastReplyFrom, the device list ListView1 and the
// configuration record DeviceConfig. The page's groups and the network
// dialogs get it when they are made.
#pragma once
#include "NetControls.h"
#include "ops/DeviceConfig.h"
#include "ops/ModuleCore.h"
#include "ops/UdpEndpoint.h"

#include <QObject>
#include <functional>
#include <optional>

class PageServices;
class QTreeWidget;

class DeviceProtocol : public QObject {
    Q_OBJECT
public:
    DeviceProtocol(PageServices &w, const NetControls &c);

    PageServices &w;
    const NetControls c;
    QTreeWidget *const ListView1;
    UdpEndpoint *IdUDPServer1; // children of the main window
    UdpEndpoint *IdUDPServer2;
    Mailbox mailbox; // shared by both endpoints
    NetDeviceConfig DeviceConfig;

    // Receive handler of the command endpoint: keeps the datagram.
    void IdUDPServer1UDPRead(const QString &text, const QString &from);

    // The selected row's MAC and IP. Without a selection `noSelection` is
    // shown as a warning; a row without MAC counts as no device, silently.
    struct Row {
        QString mac, ip;
    };
    std::optional<Row> selectedDevice(const QString &noSelection) const;
    void addDevice(const modules::Module &m);
    bool listsMac(const QString &mac) const;
    void clearDevices();

    // The main window's contents; its child dialogs stay usable.
    void setMainEnabled(bool enabled);

    // Runs `operation` as the page's only exchange. An operation that waits
    // for replies processes events, and a second one started meanwhile would
    // take its replies; so the buttons that start one are disabled while it
    // runs, and a start that comes in all the same is dropped (false).
    bool exclusively(const std::function<void()> &operation);

private:
    bool busy_ = false;
};
