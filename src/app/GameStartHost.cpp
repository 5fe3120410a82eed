/*
 * Gives the game start its view of the launcher. Configuration and server info come from
 * TuClientApp, the selected server is read from the session's globals, the first-aid run opens
 * through the downloader, and ending the launcher asks the application to terminate.
 */
#include "app/GameStartHost.h"

#include "app/uLogin.h"
#include "base/Termination.h"
#include "protocol/SelectedServer.h"
#include "update/DownManager.h"

namespace zelto {

TSelectedServer CurrentSelectedServer()
{
    return { g_sServerName, g_sServerKey, g_sServerAddr, g_nServerPort, g_nServerID };
}

const TLauncherConfiguration &TGameStartHost::Configuration() const { return FApp.Configuration(); }

const TServerInfo &TGameStartHost::ServerInfo() const { return FApp.ServerInfo(); }

void TGameStartHost::OpenFirstAidRun()
{
    // Without a downloader subsystem, the player gets a warning instead.
    if (IClientDownloader *downloader = FApp.Subsystems().downloader.get())
        downloader->OpenDown(IClientDownloader::kFirstAidRun);
    else
        FApp.Print(TMessageType::mtWaringin, TuClientApp::kNotAvailable);
}

void TGameStartHost::EndLauncher() { RequestApplicationTermination(); }

void TGameStartHost::Print(TMessageType type, const QString &message) { FApp.Print(type, message); }

} // namespace zelto
