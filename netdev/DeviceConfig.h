// A network module's configuration as the module reports it: 21 texts, list
// fields as the decimal index of their list entry.
#pragma once
#include <QString>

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
inline constexpr struct {
    const char *mnemonic;
    QString NetDeviceConfig::*field;
} kSetOrder[] = {
    {"ON", &NetDeviceConfig::UserName},     {"DN", &NetDeviceConfig::DeviceName},
    {"TP", &NetDeviceConfig::Protocol},     {"PN", &NetDeviceConfig::PortNo},
    {"RM", &NetDeviceConfig::WorkMode},     {"FC", &NetDeviceConfig::RtsMode},
    {"DT", &NetDeviceConfig::DtrMode},      {"BR", &NetDeviceConfig::BaudRate},
    {"PR", &NetDeviceConfig::Parity},       {"BB", &NetDeviceConfig::DataBits},
    {"RC", &NetDeviceConfig::OnTheFly},     {"CM", &NetDeviceConfig::ConnMode},
    {"CT", &NetDeviceConfig::ConnTimeout},  {"ML", &NetDeviceConfig::MaxPacketLen},
    {"MD", &NetDeviceConfig::MaxCharDelay}, {"DI", &NetDeviceConfig::RemoteIp},
    {"DP", &NetDeviceConfig::RemotePort},   {"GI", &NetDeviceConfig::GatewayIp},
    {"NM", &NetDeviceConfig::NetMask},      {"IP", &NetDeviceConfig::IpAddr},
};
inline constexpr int kFirstSetNumber = 18;
