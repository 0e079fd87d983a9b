// The controls of the "TCPIP Config" page that its handlers and the window
// use, as buildTcpipConfigPage() returns them; each is named as its object
// name.
#pragma once

class QGroupBox;
class QPushButton;
class QTreeWidget;

struct NetControls {
    // GroupBox33: the device list and the buttons that act on it
    QGroupBox *GroupBox33 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *Button11 = nullptr; // Search
    QPushButton *Button12 = nullptr; // Specific  Search
    QPushButton *Button13 = nullptr; // Configuration
    QPushButton *Button17 = nullptr; // Change  IP
    QPushButton *Button24 = nullptr; // LED Flashing
};
