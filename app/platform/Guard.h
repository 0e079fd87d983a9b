// No exception may cross the Qt event loop: every handler runs inside guard(),
// which shows what ended it the way the platform shows an unhandled error.
#pragma once
#include <QString>
#include <functional>
#include <stdexcept>

namespace vcl {

// An input check that failed: guard() shows `message` as an information
// message and the handler ends there, before any library call.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString &message) : std::runtime_error(message.toStdString()), msg_(message) {}
    QString message() const { return msg_; }

private:
    QString msg_;
};

void guard(const std::function<void()> &handler);

// Shows what guard() would show for the exception being handled; for use
// inside a catch block of a handler that must clean up first.
void showCurrentException();

} // namespace vcl
