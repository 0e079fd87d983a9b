// Pieces the two tag pages share on top of their widgets: the interval
// lists, and the guard of a repeating operation.
#pragma once
#include <QString>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QComboBox;
class QTimer;

namespace tagpages {

// The index of the item whose text is exactly the box's text, or -1: Qt keeps
// the previous index while the user types something else.
int exactIndex(const QComboBox *box);

// One tick of a repeating operation. An input that is refused or does not
// convert stops the repetition (the timer, and its toggles put up) before
// its message is shown, so the user sees it once, not once a tick.
void guardTick(QTimer *timer, std::initializer_list<QAbstractButton *> toggles, const std::function<void()> &tick);

// Sets a busy flag for as long as it lives.
class BusyFlag {
public:
    explicit BusyFlag(bool &flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    bool &flag_;
};

} // namespace tagpages
