/*
 * Guards the status text with the state's mutex, so worker writes and presenter reads never
 * overlap.
 */
#include "update/DownRun.h"

#include <QMutexLocker>

namespace zelto {

QString TDownRunState::StatusText() const
{
    const QMutexLocker lock(&FLock);
    return FStatusText;
}

void TDownRunState::SetStatusText(const QString &text)
{
    const QMutexLocker lock(&FLock);
    FStatusText = text;
}

} // namespace zelto
