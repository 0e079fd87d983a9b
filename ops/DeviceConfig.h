// A network module's configuration as the module reports it: 21 texts, list
// fields as the decimal index of their list entry.
#pragma once
#include <QString>
#include <QStringList>

struct NetDeviceConfig {
    QString UserName, DeviceName, MacAddr, IpAddr, PortNo, Protocol, WorkMode, ConnMode, ConnTimeout, RtsMode, DtrMode,
        BaudRate, Parity, DataBits, OnTheFly, MaxPacketLen, MaxCharDelay, RemoteIp, RemotePort, GatewayIp, NetMask;
};

struct ConfigField {
    const char *mnemonic;
    QString NetDeviceConfig::*field;
    bool required;     // the read fails without it
    const char *name;  // in files and on the command line
    const char *label; // as the dialogs caption it, for messages
};

// In the order of the get commands; the get number is the position + 1.
inline constexpr ConfigField kGetOrder[] = {
    {"ON", &NetDeviceConfig::UserName, false, "user_name", "User Name"},
    {"DN", &NetDeviceConfig::DeviceName, false, "device_name", "Device Name"},
    {"FE", &NetDeviceConfig::MacAddr, true, "mac", "MAC"},
    {"IP", &NetDeviceConfig::IpAddr, true, "ip", "IP"},
    {"PN", &NetDeviceConfig::PortNo, true, "port", "Port"},
    {"TP", &NetDeviceConfig::Protocol, true, "protocol", "Protocol"},
    {"RM", &NetDeviceConfig::WorkMode, true, "work_mode", "Work Mode"},
    {"CM", &NetDeviceConfig::ConnMode, false, "conn_mode", "Connection Mode"},
    {"CT", &NetDeviceConfig::ConnTimeout, false, "conn_timeout", "Connection Timeout"},
    {"FC", &NetDeviceConfig::RtsMode, true, "rts_mode", "RTS"},
    {"DT", &NetDeviceConfig::DtrMode, true, "dtr_mode", "DTR Mode"},
    {"BR", &NetDeviceConfig::BaudRate, true, "baud_rate", "Baud Rate"},
    {"PR", &NetDeviceConfig::Parity, true, "parity", "Parity"},
    {"BB", &NetDeviceConfig::DataBits, true, "data_bits", "Data Bits"},
    {"RC", &NetDeviceConfig::OnTheFly, false, "on_the_fly", "On-the-Fly Command"},
    {"ML", &NetDeviceConfig::MaxPacketLen, false, "max_packet_len", "Max packet length"},
    {"MD", &NetDeviceConfig::MaxCharDelay, false, "max_char_delay", "Max intercharacter delay"},
    {"DI", &NetDeviceConfig::RemoteIp, true, "remote_ip", "Remote IP"},
    {"DP", &NetDeviceConfig::RemotePort, true, "remote_port", "Remote Port"},
    {"GI", &NetDeviceConfig::GatewayIp, true, "gateway_ip", "Getway  IP"},
    {"NM", &NetDeviceConfig::NetMask, true, "net_mask", "Mask"},
};

// In the order of the set commands; the set number is the position + 18.
// Every field but the MAC, which no command sets.
inline constexpr const ConfigField *kSetOrder[] = {
    &kGetOrder[0],  &kGetOrder[1],  &kGetOrder[5],  &kGetOrder[4],  &kGetOrder[6],  &kGetOrder[9], &kGetOrder[10],
    &kGetOrder[11], &kGetOrder[12], &kGetOrder[13], &kGetOrder[14], &kGetOrder[7],  &kGetOrder[8], &kGetOrder[15],
    &kGetOrder[16], &kGetOrder[17], &kGetOrder[18], &kGetOrder[19], &kGetOrder[20], &kGetOrder[3],
};
inline constexpr int kFirstSetNumber = 18;

// The field of that name; null for none.
const ConfigField *fieldNamed(const QString &name);

// The entries of the list a dialog offers for the field, in index order; the
// field's value is the decimal index. Empty for a field that is no list.
const QStringList &listEntries(const ConfigField &f);
const QStringList &listEntries(QString NetDeviceConfig::*field);
// The longest value of the field one set request (a datagram) can carry.
qsizetype maxSettingLength(const ConfigField &f);
// Whether the field is a port number (0 to 65535).
bool isPort(const ConfigField &f);

// What keeps one value of a settable field from being written: an address
// that is none (IP, remote IP, gateway, mask), a list field's value that its
// list cannot produce, a port that is no number from 0 to 65535, a character
// no request can carry, a text longer than one request can carry, a "/" in
// the user or device name. "label: problem", or empty.
QString settingProblem(const ConfigField &f, const QString &value);
// The same for all settings of `c`, one line per field, where `was` is what
// the module reported: a list or port value it reported itself and that goes
// back unchanged is its own (a list that cannot show it leaves it as it is),
// so only its characters are checked. Empty when all can go.
QStringList settingProblems(const NetDeviceConfig &c, const NetDeviceConfig &was);
// The required fields a read left empty, by label.
QStringList missingFields(const NetDeviceConfig &c);
// Addresses and ports in their plain form ("192.168.001.008" gives
// "192.168.1.8", "0502" gives "502"), once they passed the check.
void plainSettings(NetDeviceConfig &c);
