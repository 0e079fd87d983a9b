/*
 * Connects the work-mode and output controls to their handlers, turns the radio buttons and lists
 * into reader parameters, and shows the reader's report in those controls again. Each write first
 * calls w.beforeReaderWrite with the command's quoted name, then sends through readercore on
 * w.link, then passes the result to w.logResult. Button8Click and ComboBox4Change share
 * readNumberMode_, so ComboBox5 is rebuilt only when the work mode really changes. A successful
 * write or read also decides through the monitor whether active-mode monitoring is offered. The
 * enable rules are repeated in several handlers, so a rule changed in one must be changed in the
 * others too.
 */
#include "WorkMode.h"

#include "ActiveMonitor.h"
#include "ops/CmdLog.h"
#include "ops/ReaderCore.h"
#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "ops/Convert.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Vcl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// Texts for Label40: whether the first address of the chosen area counts words or bytes.
const QString kWordAddr = QStringLiteral("First Word Addr(Hex):");
const QString kByteAddr = QStringLiteral("First Byte Addr(Hex):");
} // namespace

WorkMode::WorkMode(PageServices &services, const ReaderControls &c, ActiveMonitor &m)
    : QObject(services.owner()), w(services), monitor(m)
{
    // Index 0 stays null and 1 to 20 hold RadioButton1 to RadioButton20, so rb(n) and on(n) take
    // the button's own number.
    for (int n = 1; n <= 20; ++n)
        radio_[size_t(n)] = c.RadioButton[n];
    ComboBox1 = c.ComboBox1;
    ComboBox2 = c.ComboBox2;
    ComboBox3 = c.ComboBox3;
    ComboBox4 = c.ComboBox4;
    ComboBox5 = c.ComboBox5;
    ComboBox6 = c.ComboBox6;
    ComboBox7 = c.ComboBox7;
    ComboBox_OffsetTime = c.ComboBox_OffsetTime;
    ComboBox_tigtime = c.ComboBox_tigtime;
    ComboBox9 = c.ComboBox9;
    ComboBox10 = c.ComboBox10;
    Edit1 = c.Edit1;
    Label40 = c.Label40;
    Label41 = c.Label41;

    // Each click is bound by member pointer; the lambda captures its own copy of the pointer, so
    // each connection calls its own handler.
    const std::pair<QAbstractButton *, void (WorkMode::*)()> buttons[] = {
        {c.Button6, &WorkMode::Button6Click},
        {c.Button7, &WorkMode::Button7Click},
        {c.Button8, &WorkMode::Button8Click},
        {c.Button10, &WorkMode::Button10Click},
        {c.Button_OffsetTime, &WorkMode::Button_OffsetTimeClick},
        {c.Button_Tiggertime, &WorkMode::Button_TiggertimeClick},
        {c.Button_GetTiggertime, &WorkMode::Button_GetTiggertimeClick},
        {c.Button_relay, &WorkMode::Button_relayClick},
    };
    for (const auto &[button, handler] : buttons)
        vcl::onClick(button, [this, h = handler] { (this->*h)(); });
    // The four lists share one handler and pass themselves in, so it can tell a new work mode from
    // any other change.
    for (QComboBox *box : {ComboBox4, ComboBox6, ComboBox7, ComboBox_tigtime})
        vcl::onChange(box, [this, box] { ComboBox4Change(box); });

    // Several buttons share a handler: 5 and 6, 8 and 20, 9 to 12 and 18, 13 and 19.
    const std::pair<int, void (WorkMode::*)()> radios[] = {
        {5, &WorkMode::RadioButton5Click},   {6, &WorkMode::RadioButton5Click},   {7, &WorkMode::RadioButton7Click},
        {8, &WorkMode::RadioButton8Click},   {20, &WorkMode::RadioButton8Click},  {9, &WorkMode::RadioButton9Click},
        {10, &WorkMode::RadioButton9Click},  {11, &WorkMode::RadioButton9Click},  {12, &WorkMode::RadioButton9Click},
        {18, &WorkMode::RadioButton9Click},  {13, &WorkMode::RadioButton13Click}, {19, &WorkMode::RadioButton13Click},
        {16, &WorkMode::RadioButton16Click}, {17, &WorkMode::RadioButton17Click},
    };
    for (const auto &[n, handler] : radios)
        vcl::onClick(rb(n), [this, h = handler] { (this->*h)(); });
}

bool WorkMode::on(int n) const { return radio_[n]->isChecked(); }

void WorkMode::enable(std::initializer_list<int> radios, bool enabled)
{
    for (int n : radios)
        radio_[n]->setEnabled(enabled);
}

int WorkMode::workMode() const { return ComboBox4->currentIndex(); }

void WorkMode::Button6Click()
{
    readercore::WiegandSettings s;
    // RadioButton2 and RadioButton3 are the buttons Button8Click checks for the 34-bit and
    // LSB-first formats.
    s.format = readercore::WiegandFormat{on(2), on(3)}.byte();
    s.interval = uint8_t(ComboBox1->currentIndex());
    // These two lists start at 1, so index 0 sends 1; Button8Click subtracts 1 again.
    s.pulseWidth = uint8_t(ComboBox2->currentIndex() + 1);
    s.pulseInterval = uint8_t(ComboBox3->currentIndex() + 1);
    w.beforeReaderWrite(cmdlog::quoted(readercore::kSetWgParameter));
    w.logResult(readercore::writeWiegand(w.link, s));
}

void WorkMode::Button7Click()
{
    readercore::WorkModeBlock block;
    block.mode = uint8_t(workMode());
    block.flags.iso6b = on(6);
    // The third output (RadioButton20) wins over serial (RadioButton8); with neither checked the
    // output is Wiegand.
    block.flags.output = on(20) ? readercore::Output::Third
        : on(8)                 ? readercore::Output::Serial
                                : readercore::Output::Wiegand;
    block.flags.buzzerOff = on(15);
    block.flags.byteAddress = on(17);
    block.area = 0;
    // The area code is the checked button's place in this list: 9 gives 0, 13 gives 4, 19 gives 6.
    // With none checked it stays 0.
    const int areas[] = {9, 10, 11, 12, 13, 18, 19};
    for (int i = 0; i < readercore::kAreas; ++i)
        if (on(areas[i])) {
            block.area = uint8_t(i);
            break;
        }
    // An empty start address stops here, before anything is sent.
    if (Edit1->text().isEmpty()) {
        Dialogs::messageDlg(readercore::kStartAddressEmpty, Dialogs::Icon::Information);
        return;
    }
    // The address is read as hex and cut to one byte: "1F" gives 31.
    block.firstAddress = uint8_t(HexToInt(Edit1->text().trimmed()));
    block.readNumber = uint8_t(ComboBox5->currentIndex() + 1);
    block.filterTime = uint8_t(ComboBox6->currentIndex());
    w.beforeReaderWrite(cmdlog::quoted(readercore::kSetParameter));
    const ops::CommandResult r = readercore::writeWorkMode(w.link, block);
    // Only a successful write changes the UI. Modes 1 to 3 offer the monitor and mode 0 withdraws
    // it; mode 4 leaves it as it was.
    if (r.code == 0) {
        const int mode = block.mode;
        if (mode >= 1 && mode <= 3) {
            if (on(6) || on(20))
                enable({13, 19}, false);
            monitor.setAvailable(true);
        } else if (mode == 0) {
            monitor.setAvailable(false);
        }
    }
    w.logResult(r);
}

void WorkMode::Button8Click()
{
    const readercore::WorkModeReport r = readercore::readWorkMode(w.link);
    const auto &report = r.bytes;
    // A failed read returns here and leaves every control as it was.
    if (r.code != 0) {
        w.logResult(r);
        return;
    }
    // The Wiegand buttons are set only when WiegandFormat::of recognises the byte.
    if (const auto format = readercore::WiegandFormat::of(report[0])) {
        rb(format->bits34 ? 2 : 1)->setChecked(true);
        rb(format->lsbFirst ? 3 : 4)->setChecked(true);
    }
    // Report bytes in GetWorkModeParameter order; the pulse lists start at 1, so a byte of 1
    // selects index 0.
    ComboBox1->setCurrentIndex(report[1]);
    ComboBox2->setCurrentIndex(report[2] - 1);
    ComboBox3->setCurrentIndex(report[3] - 1);
    ComboBox4->setCurrentIndex(report[4]);
    // Stores the reader's mode, so a later ComboBox4Change only rebuilds ComboBox5 when the mode
    // really differs from this one.
    readNumberMode_ = report[4];

    const int mode = report[4];
    const uint8_t flags = report[5];
    const readercore::ModeFlags f = readercore::ModeFlags::of(flags);
    if (mode >= 1 && mode <= 4) {
        monitor.setAvailable(true);
        enable({5, 6, 7, 8}, true);
        if (on(5)) {
            enable({16, 17}, on(7));
            enable({9, 10, 11, 12, 18, 20}, true);
            // Areas 13 and 19 stay disabled while flag bit 0x10 is set.
            enable({13, 19}, !(flags & 0x10));
            // With area 13 or 19 checked the filtering time is not used, matching
            // RadioButton13Click.
            ComboBox6->setEnabled(!(on(13) || on(19)));
        } else {
            ComboBox6->setEnabled(true);
        }
        enable({14, 15}, true);
        Edit1->setEnabled(true);
        if (on(8) || on(20))
            ComboBox5->setEnabled(true);
    } else if (mode == 0) {
        monitor.setAvailable(false);
        for (int n = 5; n <= 20; ++n)
            rb(n)->setEnabled(false);
        Edit1->setEnabled(false);
        ComboBox5->setEnabled(false);
        ComboBox6->setEnabled(false);
    }

    rb(f.iso6b ? 6 : 5)->setChecked(true);
    rb(f.output == readercore::Output::Wiegand ? 7 : f.output == readercore::Output::Third ? 20 : 8)->setChecked(true);
    rb(f.buzzerOff ? 15 : 14)->setChecked(true);
    rb(f.byteAddress ? 17 : 16)->setChecked(true);

    const int areas[] = {9, 10, 11, 12, 13, 18, 19};
    // An area byte of kAreas or more checks no area button, and it is never used as an index into
    // areas.
    if (report[6] < readercore::kAreas)
        rb(areas[report[6]])->setChecked(true);
    // Shown as two hex digits, so 31 shows as "1F".
    Edit1->setText(IntToHex(report[7], 2));
    ComboBox5->setCurrentIndex(report[8] - 1);
    ComboBox6->setCurrentIndex(report[9]);
    ComboBox7->setCurrentIndex(report[10]);
    ComboBox_OffsetTime->setCurrentIndex(report[11]);
    w.logResult(r);
}

// Clearing and refilling the list drops the previous choice; the default becomes 4 bytes (index 3)
// or 1 word (index 0).
void WorkMode::rebuildReadNumber(bool bytes)
{
    ComboBox5->clear();
    ComboBox5->addItems(forms::numbered(1, bytes ? 4 : 32));
    ComboBox5->setCurrentIndex(bytes ? 3 : 0);
    Label41->setText(bytes ? QStringLiteral("Read Byte Number:") : QStringLiteral("Read Word Number:"));
}

void WorkMode::ComboBox4Change(QComboBox *sender)
{
    const int mode = workMode();
    // The other lists share this handler; only a new work mode may reset the
    // read number, or a changed filtering time would overwrite the reader's.
    const bool modeChanged = sender == ComboBox4 && mode != readNumberMode_;
    if (sender == ComboBox4)
        readNumberMode_ = mode;
    // Mode 0 turns off every mode-dependent control and skips the rest.
    if (mode == 0) {
        for (int n = 5; n <= 20; ++n)
            rb(n)->setEnabled(false);
        Edit1->setEnabled(false);
        ComboBox5->setEnabled(false);
        ComboBox6->setEnabled(false);
        return;
    }
    // An index above 4 changes nothing.
    if (mode < 1 || mode > 4)
        return;
    enable({5, 6, 7, 8, 20}, true);
    // The read number is rebuilt only for a new mode, which keeps the value Button8Click showed.
    if (modeChanged)
        rebuildReadNumber(on(20));
    enable({16, 17}, on(7));
    if (on(5)) {
        enable({9, 10, 11, 12, 18}, true);
        enable({13, 19}, !on(20));
        ComboBox6->setEnabled(!(on(13) || on(19)));
    } else {
        ComboBox6->setEnabled(true);
    }
    enable({14, 15}, true);
    Edit1->setEnabled(true);
    // With Wiegand output the read number cannot be chosen.
    ComboBox5->setEnabled(!on(7));
}

void WorkMode::RadioButton5Click()
{
    // RadioButton6 runs this handler too; unchecking 5 turns off the area and address-unit buttons
    // and switches to bytes.
    if (!on(5)) {
        enable({9, 10, 11, 12, 13, 16, 17, 18, 19}, false);
        Label40->setText(kByteAddr);
        ComboBox6->setEnabled(true);
        return;
    }
    const int mode = workMode();
    // Modes 0 and 4 leave the rest untouched.
    if (mode < 1 || mode > 3)
        return;
    enable({9, 10, 11, 12, 18}, true);
    Label40->setText(on(16) ? kWordAddr : kByteAddr);
    if (on(20)) {
        enable({13, 19}, false);
        Label40->setText(kByteAddr);
    } else {
        enable({13, 19}, true);
    }
    if (on(7)) {
        enable({16, 17}, true);
    } else {
        enable({16, 17}, false);
        Label40->setText(on(20) ? kByteAddr : kWordAddr);
    }
    ComboBox6->setEnabled(!(on(13) || on(19)));
}

void WorkMode::RadioButton7Click()
{
    if (on(5)) {
        enable({16, 17, 13, 19}, true);
        Label40->setText(on(16) ? kWordAddr : kByteAddr);
        Label41->setText(QStringLiteral("Read Word Num:"));
    }
    ComboBox5->setEnabled(false);
}

// Also runs for RadioButton20; ComboBox5 is rebuilt on every click, so its choice is reset even
// when the output stays the same.
void WorkMode::RadioButton8Click()
{
    const int mode = workMode();
    if (mode < 1 || mode > 3)
        return;
    if (on(8))
        ComboBox5->setEnabled(true);
    rebuildReadNumber(on(20));
    if (on(20)) {
        ComboBox5->setEnabled(true);
        Label40->setText(kByteAddr);
    } else {
        Label40->setText(kWordAddr);
    }
    // Without RadioButton5 the address always counts bytes and areas 13 and 19 stay off.
    if (!on(5)) {
        Label40->setText(kByteAddr);
        enable({13, 19}, false);
    } else {
        enable({16, 17}, false);
        enable({13, 19}, !on(20));
    }
}

// Areas 9 to 12 and 18 use the filtering time.
void WorkMode::RadioButton9Click() { ComboBox6->setEnabled(true); }

// Areas 13 and 19 do not use the filtering time, so its list is disabled.
void WorkMode::RadioButton13Click() { ComboBox6->setEnabled(false); }

void WorkMode::RadioButton16Click() { Label40->setText(kWordAddr); }

void WorkMode::RadioButton17Click() { Label40->setText(kByteAddr); }

void WorkMode::Button10Click()
{
    w.beforeReaderWrite(cmdlog::quoted(readercore::kSetAccuracy));
    w.logResult(readercore::writeAccuracy(w.link, uint8_t(ComboBox7->currentIndex())));
}

void WorkMode::Button_OffsetTimeClick()
{
    w.beforeReaderWrite(cmdlog::quoted(readercore::kSetOffsetTime));
    w.logResult(readercore::writeOffsetTime(w.link, uint8_t(ComboBox_OffsetTime->currentIndex())));
}

void WorkMode::Button_TiggertimeClick()
{
    // With no selection (a failed read leaves none) the byte would be 255,
    // which asks instead of sets.
    uint8_t seconds = uint8_t(readercore::chosenIndex(ComboBox_tigtime->currentIndex(), QStringLiteral("Tigger time")));
    w.beforeReaderWrite(cmdlog::quoted(readercore::kSetTriggerTime));
    w.logResult(readercore::triggerTime(w.link, seconds));
}

void WorkMode::Button_GetTiggertimeClick()
{
    // kAskTriggerTime asks for the stored time instead of setting one; the reader's value comes
    // back in seconds.
    uint8_t seconds = readercore::kAskTriggerTime;
    const ops::CommandResult r = readercore::triggerTime(w.link, seconds);
    ComboBox_tigtime->setCurrentIndex(seconds); // 255 is past the list: no selection
    w.logResult(r);
}

void WorkMode::Button_relayClick()
{
    // Index 0 of either list means that relay is off; any other index means on.
    const uint8_t relays = readercore::relayByte(ComboBox9->currentIndex() != 0, ComboBox10->currentIndex() != 0);
    w.beforeReaderWrite(cmdlog::quoted(readercore::kSetRelay));
    w.logResult(readercore::writeRelays(w.link, relays));
}
