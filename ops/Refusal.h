// An input check that failed. Both faces catch it: the window shows `message`
// as an information message, orvane prints it; either way nothing was sent.
#pragma once
#include <QString>
#include <stdexcept>

namespace ops {

class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString &message) : std::runtime_error(message.toStdString()), msg_(message) {}
    QString message() const { return msg_; }

private:
    QString msg_;
};

} // namespace ops
