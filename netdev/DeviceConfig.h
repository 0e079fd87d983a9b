// A network module's configuration as the module reports it: 21 texts, list
// fields as the decimal index of their list entry.
#pragma once
#include <QString>
#include <QStringList>

struct NetDeviceConfig {
    QString UserName, DeviceName, MacAddr, IpAddr, PortNo, Protocol, WorkMode, ConnMode,
        ConnTimeout, RtsMode, DtrMode, BaudRate, Parity, DataBits, OnTheFly, MaxPacketLen,
        MaxCharDelay, RemoteIp, RemotePort, GatewayIp, NetMask;
};

struct ConfigField {
    const char *mnemonic;
    QString NetDeviceConfig::*field;
    bool required; // the read fails without it
};

// In the order of the get commands; the get number is the position + 1.
inline constexpr ConfigField kGetOrder[] = {
    {"ON", &NetDeviceConfig::UserName, false},    {"DN", &NetDeviceConfig::DeviceName, false},
    {"FE", &NetDeviceConfig::MacAddr, true},      {"IP", &NetDeviceConfig::IpAddr, true},
    {"PN", &NetDeviceConfig::PortNo, true},       {"TP", &NetDeviceConfig::Protocol, true},
    {"RM", &NetDeviceConfig::WorkMode, true},     {"CM", &NetDeviceConfig::ConnMode, false},
    {"CT", &NetDeviceConfig::ConnTimeout, false}, {"FC", &NetDeviceConfig::RtsMode, true},
    {"DT", &NetDeviceConfig::DtrMode, true},      {"BR", &NetDeviceConfig::BaudRate, true},
    {"PR", &NetDeviceConfig::Parity, true},       {"BB", &NetDeviceConfig::DataBits, true},
    {"RC", &NetDeviceConfig::OnTheFly, false},    {"ML", &NetDeviceConfig::MaxPacketLen, false},
    {"MD", &NetDeviceConfig::MaxCharDelay, false}, {"DI", &NetDeviceConfig::RemoteIp, true},
    {"DP", &NetDeviceConfig::RemotePort, true},   {"GI", &NetDeviceConfig::GatewayIp, true},
    {"NM", &NetDeviceConfig::NetMask, true},
};

// In the order of the set commands; the set number is the position + 18.
// `label`: the field as the dialogs caption it, for messages.
inline constexpr struct {
    const char *mnemonic;
    QString NetDeviceConfig::*field;
    const char *label;
} kSetOrder[] = {
    {"ON", &NetDeviceConfig::UserName, "User Name"},
    {"DN", &NetDeviceConfig::DeviceName, "Device Name"},
    {"TP", &NetDeviceConfig::Protocol, "Protocol"},
    {"PN", &NetDeviceConfig::PortNo, "Port"},
    {"RM", &NetDeviceConfig::WorkMode, "Work Mode"},
    {"FC", &NetDeviceConfig::RtsMode, "RTS"},
    {"DT", &NetDeviceConfig::DtrMode, "DTR Mode"},
    {"BR", &NetDeviceConfig::BaudRate, "Baud Rate"},
    {"PR", &NetDeviceConfig::Parity, "Parity"},
    {"BB", &NetDeviceConfig::DataBits, "Data Bits"},
    {"RC", &NetDeviceConfig::OnTheFly, "On-the-Fly Command"},
    {"CM", &NetDeviceConfig::ConnMode, "Connection Mode"},
    {"CT", &NetDeviceConfig::ConnTimeout, "Connection Timeout"},
    {"ML", &NetDeviceConfig::MaxPacketLen, "Max packet length"},
    {"MD", &NetDeviceConfig::MaxCharDelay, "Max intercharacter delay"},
    {"DI", &NetDeviceConfig::RemoteIp, "Remote IP"},
    {"DP", &NetDeviceConfig::RemotePort, "Remote Port"},
    {"GI", &NetDeviceConfig::GatewayIp, "Getway  IP"},
    {"NM", &NetDeviceConfig::NetMask, "Mask"},
    {"IP", &NetDeviceConfig::IpAddr, "IP"},
};
inline constexpr int kFirstSetNumber = 18;

// What keeps the settings from being written, one line per field: an
// address that is none (IP, gateway, mask) and a character no request can
// carry. Empty when all can go.
QStringList settingProblems(const NetDeviceConfig &c);
// The addresses in their plain dotted form, once they passed the check.
void plainAddresses(NetDeviceConfig &c);
