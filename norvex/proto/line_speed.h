// termios speed constant for a bit rate (B0 when termios has none).
#pragma once

#include <termios.h>

namespace norvex {

inline speed_t termiosSpeed(int bps)
{
    switch (bps) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

} // namespace norvex
