// The check both faces make before a module write, and the plain form the
// settings then go out in.
#include "ops/DeviceConfig.h"
#include "ops/ModuleCore.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
std::string s(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

const ConfigField &field(const char *name)
{
    const ConfigField *f = fieldNamed(QString::fromLatin1(name));
    EXPECT_NE(f, nullptr) << name;
    return *f;
}

// A configuration a module could have reported.
NetDeviceConfig reported()
{
    NetDeviceConfig c;
    c.UserName = QStringLiteral("user");
    c.DeviceName = QStringLiteral("dev");
    c.MacAddr = QStringLiteral("00-11-22-33-44-55");
    c.IpAddr = QStringLiteral("192.168.1.7");
    c.PortNo = QStringLiteral("502");
    c.Protocol = c.WorkMode = c.ConnMode = QStringLiteral("1");
    c.ConnTimeout = QStringLiteral("30");
    c.RtsMode = c.DtrMode = QStringLiteral("0");
    c.BaudRate = QStringLiteral("6");
    c.Parity = QStringLiteral("0");
    c.DataBits = c.OnTheFly = QStringLiteral("1");
    c.MaxPacketLen = QStringLiteral("512");
    c.MaxCharDelay = QStringLiteral("10");
    c.RemoteIp = QStringLiteral("0.0.0.0");
    c.RemotePort = QStringLiteral("0");
    c.GatewayIp = QStringLiteral("192.168.1.1");
    c.NetMask = QStringLiteral("255.255.255.0");
    return c;
}

// One value of one field: "" when it may go, else the problem.
TEST(ModuleSettings, WhatKeepsAValueFromGoingOut)
{
    const struct {
        const char *field, *value;
        bool ok;
    } cases[] = {
        // Ports: decimal 0 to 65535, leading zeros allowed.
        {"port", "0", true},
        {"port", "65535", true},
        {"remote_port", "0", true},
        {"remote_port", "65535", true},
        {"port", "00502", true},
        {"port", "65536", false},
        {"remote_port", "65536", false},
        {"port", "", false},
        {"port", "-1", false},
        {"port", " 502", false},
        {"port", "100000", false},
        {"port", "0x1F", false},
        // List fields: the index of an entry of the dialog's list.
        {"protocol", "0", true},
        {"protocol", "1", true},
        {"protocol", "2", false},
        {"protocol", "TCP", false},
        {"baud_rate", "11", true},
        {"baud_rate", "12", false},
        {"conn_timeout", "99", true},
        {"conn_timeout", "100", false},
        {"conn_timeout", "01", false},
        // Addresses, each of its kind.
        {"ip", "192.168.001.008", true},
        {"ip", "127.0.0.1", false},
        {"ip", "0.0.0.0", false},
        {"ip", "", false},
        {"remote_ip", "0.0.0.0", true},
        {"remote_ip", "192.168.1.300", false},
        {"net_mask", "255.255.0.0", true},
        {"net_mask", "255.0.255.0", false},
        // Free texts: only what no request can carry.
        {"user_name", "any name", true},
        {"user_name", "a|b", false},
        // The identity answer divides the names at the first "/".
        {"user_name", "a/b", false},
        {"device_name", "b/NetModule", false},
        {"remote_ip", "10.0.0.1", true},
    };
    for (const auto &c : cases) {
        const QString problem = settingProblem(field(c.field), QString::fromLatin1(c.value));
        EXPECT_EQ(problem.isEmpty(), c.ok) << c.field << " \"" << c.value << "\": " << s(problem);
        if (!c.ok)
            EXPECT_TRUE(problem.startsWith(QString::fromLatin1(field(c.field).label) + QStringLiteral(": ")))
                << s(problem);
    }
}

// A set request is one datagram: "S" + mnemonic + value + "|" + number.
TEST(ModuleSettings, ATextFitsOneRequest)
{
    const ConfigField &name = field("user_name");
    EXPECT_EQ(maxSettingLength(name), 65507 - 6);
    EXPECT_EQ(s(settingProblem(name, QString(65501, u'u'))), "");
    EXPECT_EQ(s(settingProblem(name, QString(65502, u'u'))),
              "User Name: 65502 characters are more than one request to the module can carry (at most 65501).");
    // A name the module holds already goes back as it is.
    NetDeviceConfig was = reported();
    was.DeviceName = QStringLiteral("b/NetModule");
    NetDeviceConfig c = was;
    EXPECT_EQ(s(modules::checkedForWrite(c, was)), "");
}

// Before a write: a list or port value the module reported itself goes back
// as it is; any other value is checked, and what passes goes out plain.
TEST(ModuleSettings, CheckedForWrite)
{
    NetDeviceConfig was = reported();
    was.ConnTimeout = QStringLiteral("150"); // beyond the list, as the module said it
    was.PortNo = QStringLiteral("70000");

    NetDeviceConfig c = was;
    c.IpAddr = QStringLiteral("192.168.001.008");
    c.RemotePort = QStringLiteral("0502");
    EXPECT_EQ(s(modules::checkedForWrite(c, was)), "");
    EXPECT_EQ(s(c.IpAddr), "192.168.1.8");
    EXPECT_EQ(s(c.RemotePort), "502");
    EXPECT_EQ(s(c.ConnTimeout), "150");
    EXPECT_EQ(s(c.PortNo), "70000");

    NetDeviceConfig changed = was;
    changed.ConnTimeout = QStringLiteral("151");
    changed.RemotePort = QStringLiteral("65536");
    changed.UserName = QStringLiteral("a|b");
    changed.IpAddr = QStringLiteral("192.168.001.007");
    const QStringList problems = modules::checkedForWrite(changed, was);
    ASSERT_EQ(problems.size(), 3) << s(problems);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("User Name: "))) << s(problems);
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("Connection Timeout: "))) << s(problems);
    EXPECT_TRUE(problems[2].startsWith(QStringLiteral("Remote Port: "))) << s(problems);
    EXPECT_EQ(s(changed.IpAddr), "192.168.001.007") << "a refused write is left as it was";
}

TEST(ModuleSettings, RequiredFieldsAReadLeftEmpty)
{
    NetDeviceConfig c = reported();
    EXPECT_EQ(s(missingFields(c)), "");
    c.UserName.clear(); // not required
    c.PortNo.clear();
    c.NetMask.clear();
    EXPECT_EQ(s(missingFields(c)), "Port\nMask");
}

} // namespace
