// The main window built as the program builds it, against the fake reader
// library, with a scripted reader behind it.
#pragma once
#include "FakeNorvex.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "app/Pages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include "platform/Vcl.h"
#include <array>
#include <gtest/gtest.h>

using testing_support::dialogs;

// What the scripted reader answers to GetReaderInformation.
struct ReaderAnswer {
    uint8_t major = 3, minor = 30, type = 0x09, protocols = 0x02;
    uint8_t high = 0x3E, low = 0x00, power = 30, scanTime = 10;
    int32_t result = 0;
};

// Resets the fake before the window is built, so start-up calls are recorded.
struct FreshFake {
    FreshFake() { fake::reset(); }
};

class ReaderTest : public ::testing::Test, private FreshFake {
protected:
    void SetUp() override
    {
        startUpCalls = fake::calls;
        fake::calls.clear();
        dialogs().clear();
        answerInformation(info);
    }

    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;
    std::vector<fake::Call> startUpCalls;
    ReaderAnswer info;
    std::array<uint8_t, 12> report{}; // what GetWorkModeParameter answers

    template <class T> T *c(const char *name) { return w.ctl<T>(name); }
    QString text(const char *name) { return c<QLineEdit>(name)->text(); }
    bool enabled(const char *name) { return c<QWidget>(name)->isEnabled(); }
    void select(const char *combo, int index) { c<QComboBox>(combo)->setCurrentIndex(index); }

    void answerInformation(const ReaderAnswer &a)
    {
        info = a;
        fake::on.GetReaderInformation = [this](uint8_t *, uint8_t *version, uint8_t *type, uint8_t *protocols,
                                               uint8_t *high, uint8_t *low, uint8_t *power, uint8_t *scan, int32_t) {
            version[0] = info.major;
            version[1] = info.minor;
            *type = info.type;
            *protocols = info.protocols;
            *high = info.high;
            *low = info.low;
            *power = info.power;
            *scan = info.scanTime;
            return info.result;
        };
        fake::on.GetWorkModeParameter = [this](uint8_t *, uint8_t *out, int32_t) {
            std::copy(report.begin(), report.end(), out);
            return 0;
        };
    }

    // A serial reader found by the automatic search on `port`.
    void openAuto(int32_t port)
    {
        fake::on.AutoOpenComPort = [port](int32_t *found, uint8_t *, uint8_t, int32_t *handle) {
            *found = port;
            *handle = port;
            return 0;
        };
        w.action("Action_OpenCOM")->onExecute(nullptr);
    }

    // A link as an open serial port leaves it, without the open's calls.
    void fakeLinkOpen()
    {
        w.link.LinkOpen = true;
        w.link.PortHandle = 3;
        w.link.ReaderAddress = 0xFF;
    }

    void runIdleUpdate() { w.ActionList1->update(); }

    // The user opens the opened-ports drop-down and closes it again, keeping
    // the entry selected.
    void closeUpOpenedPorts()
    {
        w.show();
        auto *opened = c<TComboBox>("ComboBox_AlreadyOpenCOM");
        opened->showPopup();
        opened->hidePopup();
        QCoreApplication::processEvents();
    }
};
