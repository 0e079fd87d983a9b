// No exception may cross the Qt event loop: every handler runs inside guard(),
// which shows what ended it the way the platform shows an unhandled error.
#pragma once
#include <functional>

namespace vcl {
void guard(const std::function<void()> &handler);
}
