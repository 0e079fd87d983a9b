// Round-trip-bound benches keep to one processor, with the simulators they
// start (children inherit it): a round trip is then a pair of context
// switches, not wake-ups across processors that vary from run to run.
#pragma once

#include <sched.h>

#include <algorithm>

// Pins the process to the processor it runs on (not always processor 0, so
// benches started at the same time do not all crowd onto one); that
// processor, or -1 when it could not.
inline int pinToOneProcessor()
{
    const int cpu = std::max(0, sched_getcpu());
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}
