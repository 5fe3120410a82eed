/*
 * A 64-bit build answers at compile time; a 32-bit build looks for "64" in Qt's CPU architecture.
 */
#include "os/SystemBitness.h"

#include <QString>
#include <QSysInfo>

namespace zelto::os {

bool Is64BitSystem()
{
    if constexpr (sizeof(void *) == 8)
        return true;
    else
        return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}

} // namespace zelto::os
