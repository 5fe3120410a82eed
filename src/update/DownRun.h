#pragma once

#include "base/GameClient.h"
#include "base/LauncherConfiguration.h"

#include <QMutex>
#include <QString>

#include <atomic>

// What a client update run works with and what it shares with the presenter.
namespace zelto {

class TDownLoadFile;

// The launcher's values a run needs, taken on the user-interface thread when it opens, so
// that the worker reads no process-wide value.
struct TDownRunSource {
    QString WinUrl;   // the mod entry's winURL: where packages and version documents lie
    QString ResVer;   // the mod list's resVer, appended to the client's package addresses
    TGameClient Client;
    TLauncherConfiguration Configuration;
    QString LauncherPath; // the running launcher, which carries the first-aid packages
};

// The run's state, which tells the worker what to do next.
enum TRunState : int {
    rsCheck = 1,    // the check step of the mode
    rsDownload = 2, // transferring and unpacking the queued packages
    rsFinish = 3,   // the finishing step
    rsDone = 5,     // the worker has ended; the presenter fills the bars
    rsCleaned = 6,  // the presenter disposes of the run
};

// Written by the worker, read by the presenter every tick. The status text is exchanged
// whole under a lock; everything else is a single atomic value.
class TDownRunState {
public:
    std::atomic<int> State { rsCheck };
    std::atomic<TDownLoadFile *> CurrentFile { nullptr }; // owned by the run
    std::atomic<int> CurrentIndex { 0 };
    std::atomic<int> QueuedCount { 0 };
    std::atomic<bool> Failed { false }; // some package or step did not complete
    // The client folder holds a whole client: the player may choose a server and play while
    // the run goes on (a patch is fetched meanwhile), except while a package is unpacked.
    std::atomic<bool> ClientComplete { false };

    QString StatusText() const;
    void SetStatusText(const QString &text);

private:
    mutable QMutex FLock;
    QString FStatusText;
};

} // namespace zelto
