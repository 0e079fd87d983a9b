// The monitor of data that a reader in active or trigger mode sends by
// itself (TabSheet3: SpeedButton2, Memo1, Button9; Timer1; ActiveReadBusy).
#pragma once
#include "ReaderControls.h"

#include <QObject>
#include <cstdint>
#include <vector>

class QAbstractButton;
class QPlainTextEdit;
class PageServices;
struct Actions;

class ActiveMonitor : public QObject {
    Q_OBJECT
public:
    ActiveMonitor(PageServices &w, const ReaderControls &c);

    void SpeedButton2Click();
    void Timer1Timer();
    void Button9Click();

    // The work mode decides whether there is anything to monitor.
    void setAvailable(bool on);
    // The link closed: button up ("Start") and disabled, "Clear" disabled,
    // polling stopped.
    void stopForClosedLink();
    void stop(); // button up ("Start"), polling stopped

    // One message as the memo shows it: "01 AB " (each byte and a blank).
    static QString lineText(const uint8_t *data, int count);

    // One tick reads reports while they come, up to this many or this long,
    // so a backlog drains (50,000 a second) and a flood still leaves the
    // window its events: the reading, the wait of the last poll and the
    // memo taking the tick's lines at once stay within the 20 ms tick.
    static constexpr int kReportsPerTick = 1000;
    static constexpr int kTickBudgetMs = 5;

private:
    PageServices &w;
    QAbstractButton *SpeedButton2;
    QPlainTextEdit *Memo1;
    QAbstractButton *Button9;
    std::vector<uint8_t> buffer_;
};
