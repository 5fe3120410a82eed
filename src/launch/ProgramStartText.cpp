/*
 * Gives the missing-software text when present, else the prefix followed by the numeric error
 * code.
 */
#include "launch/ProgramStartText.h"

namespace zelto {

QString NotStartedText(const QString &prefix, const os::TProgramStart &start)
{
    if (!start.missing.isEmpty())
        return start.missing;
    return prefix + QString::number(start.errorCode);
}

} // namespace zelto
