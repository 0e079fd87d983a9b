// No exception may cross the Qt event loop: every handler runs inside guard(),
// which shows what ended it the way the platform shows an unhandled error.
#pragma once
#include "ops/Refusal.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace vcl {

using ops::Refusal;

void guard(const std::function<void()> &handler);

// Shows what guard() would show for the exception being handled; for use
// inside a catch block of a handler that must clean up first.
void showCurrentException();

} // namespace vcl
