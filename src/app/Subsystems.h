#pragma once

#include <memory>

// The subsystems the application controller forwards to. Each is a member object of the
// controller behind the interface its subsystem declares, bound in BindSubsystems; a
// subsystem that is not bound makes its operations report that they are not available.
namespace zelto {

class TuClientApp;
class IGateSession;           // protocol/GateSession.h
class IAccountPlatform;       // platform/AccountPlatform.h
class IClassicAccountDialogs; // protocol/ClassicAccountDialogs.h
class IGameStart;             // launch/GameStart.h
class IClientDownloader;      // update/DownManager.h
class IStartupUpdates;        // update/StartupUpdates.h

struct TSubsystems {
    std::unique_ptr<IGateSession> gate;
    std::unique_ptr<IAccountPlatform> platform;
    std::unique_ptr<IClassicAccountDialogs> accountDialogs;
    std::unique_ptr<IGameStart> gameStart;
    std::unique_ptr<IClientDownloader> downloader;
    std::unique_ptr<IStartupUpdates> startupUpdates;
};

// The one place where the subsystems built so far are bound to the controller.
void BindSubsystems(TuClientApp &app, TSubsystems &subsystems);

} // namespace zelto
