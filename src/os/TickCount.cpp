#include "os/TickCount.h"

#include <ctime>

namespace zelto::os {

quint32 TickCount()
{
    // The boot-time clock goes on while the machine sleeps, as the system's tick count does;
    // the monotonic one stops, which made every resume look like a sped-up clock.
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<quint32>(quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000);
}

} // namespace zelto::os
