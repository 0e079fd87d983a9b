// Frame trace: NORVEX_TRACE=1 (stderr) or NORVEX_TRACE=/path (appended).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace norvex {

bool traceOn();
// dir: '>' sent, '<' received, '!' a note (timeout, resync...).
void trace(const std::string &link, char dir, const uint8_t *data, size_t len, const char *note = nullptr);

} // namespace norvex
