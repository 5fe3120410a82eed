/*
 * Builds each subsystem the controller forwards to, giving it the controller either directly or
 * through a host adapter that the subsystem takes ownership of.
 */
#include "app/Subsystems.h"

#include "app/AccountPlatformHost.h"
#include "app/DownManagerHost.h"
#include "app/GameStartHost.h"
#include "app/StartupUpdatesHost.h"
#include "app/uLogin.h"
#include "deploy/Deployment.h"
#include "platform/AccountPlatform.h"
#include "protocol/ClassicAccountDialogs.h"
#include "protocol/GateSession.h"

namespace zelto {

void BindSubsystems(TuClientApp &app, TSubsystems &subsystems)
{
    // Each assignment destroys any subsystem bound before it, so a second call to BindSubsystems
    // replaces all six.
    subsystems.gate = std::make_unique<TGateSession>(app, app, deploy::GateConnectDeadlineMs());
    subsystems.accountDialogs = std::make_unique<TClassicAccountDialogs>(app, app);
    subsystems.platform = std::make_unique<TAccountPlatform>(std::make_unique<TAccountPlatformHost>(app));
    subsystems.gameStart = std::make_unique<TGameStart>(std::make_unique<TGameStartHost>(app));
    subsystems.downloader = std::make_unique<TDownManager>(std::make_unique<TDownManagerHost>(app));
    subsystems.startupUpdates = std::make_unique<TStartupUpdates>(std::make_unique<TStartupUpdatesHost>(app));
}

} // namespace zelto
