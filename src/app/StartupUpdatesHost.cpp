/*
 * Adapts the application controller to the start-up updates' host interface. Messages, server
 * information, progress bars and configuration pass straight to the TuClientApp it was made with.
 * The home folder, launcher path and process id come from the running executable and this process.
 */
#include "app/StartupUpdatesHost.h"

#include "app/uLogin.h"
#include "base/ConfigurationReader.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zelto {

void TStartupUpdatesHost::Print(TMessageType type, const QString &message) { FApp.Print(type, message); }

TServerInfo &TStartupUpdatesHost::ServerInfo() { return FApp.ServerInfo(); }

// The launcher's folder with a trailing slash, e.g. "D:/zeltoprime/" for "D:/zeltoprime/x.exe".
QString TStartupUpdatesHost::HomeFolder() const { return QFileInfo(LauncherPath()).absolutePath() + QLatin1Char('/'); }

void TStartupUpdatesHost::PrepareOverallBars(int count) { FApp.PrepareOverallBars(count); }

void TStartupUpdatesHost::DoFileBegin() { FApp.DoFileBegin(); }

void TStartupUpdatesHost::DoProgress(qint64 total, qint64 done) { FApp.DoProgress(total, done); }

void TStartupUpdatesHost::DoFileEnd() { FApp.DoFileEnd(); }

void TStartupUpdatesHost::DoBeginUpdateItem(qint64 total) { FApp.DoBeginUpdateItem(total); }

void TStartupUpdatesHost::DoEndUpdateItem() { FApp.DoEndUpdateItem(); }

const TLauncherConfiguration &TStartupUpdatesHost::Configuration() const { return FApp.Configuration(); }

QString TStartupUpdatesHost::LauncherPath() const { return RunningExecutablePath(); }

qint64 TStartupUpdatesHost::LauncherProcessId() const { return QCoreApplication::applicationPid(); }

} // namespace zelto
