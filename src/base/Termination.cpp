/*
 * Keeps a process-wide atomic flag that termination was requested and, when an application object
 * exists, queues its quit, so the event loop ends only once it reaches that queued call while the
 * flag can be read and cleared at any time.
 */
#include "base/Termination.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace zelto {
namespace {

std::atomic_bool g_terminationRequested { false };

} // namespace

void RequestApplicationTermination()
{
    g_terminationRequested = true;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool ApplicationTerminationRequested() { return g_terminationRequested; }

void WithdrawApplicationTermination() { g_terminationRequested = false; }

} // namespace zelto
