/*
 * Isolates a test from the machine and from earlier tests: the constructor points the home,
 * temporary and XDG variables into one fresh temporary folder, clears the proxy variables and
 * resets the launcher's process-wide globals, and the destructor undoes all of it. Every change to
 * the environment goes through Save first, so the value from before the scope is recorded and put
 * back at the end. The globals are reset at both ends, so a test neither inherits nor leaves
 * behind an account, a chosen server, a running client or a termination request.
 */
#include "support/LocalState.h"

#include "base/BrelPath.h"
#include "base/ConfigurationReader.h"
#include "base/GameType.h"
#include "base/LocalSettings.h"
#include "base/RunningClients.h"
#include "base/Termination.h"
#include "platform/PlatformSession.h"
#include "protocol/SelectedServer.h"

#include <QDir>

namespace zelto::testing {
namespace {

// Puts each global the launcher keeps between calls back to the value it starts with; called on
// entry to and exit from every scope.
void ResetProcessWideValues()
{
    g_sAccount.clear();
    g_nSID = 0;
    g_nResolutionIndex = 8;
    g_sResolution.clear();
    g_nWidth = 1024;
    g_nHeight = 768;
    g_boFullScreen = true;
    g_boWaitVBlank = true;
    g_bo3D = true;
    g_nScreenWidth = 1024;
    g_nScreenHeight = 768;
    g_boNewInterface = false;
    g_sServerListCache.clear();
    GameType = QStringLiteral("brel");
    g_sBrelPath.clear();
    RunningClients().clear();
    g_sServerName.clear();
    g_sServerKey.clear();
    g_sServerAddr.clear();
    g_nServerPort = 0;
    g_nServerID = 0;
    PlatformSession().Reset();
    WithdrawApplicationTermination();
}

} // namespace

ScopedLocalState::ScopedLocalState(int gatewaySpacingMs)
{
    // Only tmp, config and data are made here; the cache folder named by XDG_CACHE_HOME is left
    // for the code under test to create.
    QDir(FFolder.path()).mkpath(QStringLiteral("tmp"));
    QDir(FFolder.path()).mkpath(QStringLiteral("config"));
    QDir(FFolder.path()).mkpath(QStringLiteral("data"));
    SetEnvironment("TMPDIR", (FFolder.path() + QStringLiteral("/tmp")).toLocal8Bit());
    SetEnvironment("HOME", FFolder.path().toLocal8Bit());
    SetEnvironment("XDG_CONFIG_HOME", (FFolder.path() + QStringLiteral("/config")).toLocal8Bit());
    SetEnvironment("XDG_CACHE_HOME", (FFolder.path() + QStringLiteral("/cache")).toLocal8Bit());
    SetEnvironment("XDG_DATA_HOME", (FFolder.path() + QStringLiteral("/data")).toLocal8Bit());
    SetEnvironment("ZELTO_GATEWAY_SPACING_MS", QByteArray::number(gatewaySpacingMs));
    for (const char *proxy : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY" })
        UnsetEnvironment(proxy);
    ResetProcessWideValues();
    // Comes after the reset, so the launcher's own path points into the test folder instead of
    // staying empty.
    SetRunningExecutablePath(LauncherPath());
}

QString ScopedLocalState::TemporaryFolder() const { return FFolder.path() + QStringLiteral("/cache/zelto-launcher/"); }

QString ScopedLocalState::LauncherPath() const { return FFolder.path() + QStringLiteral("/launcher/zelto-launcher"); }

ScopedLocalState::~ScopedLocalState()
{
    SetRunningExecutablePath(QString());
    ResetProcessWideValues();
    // Runs after the globals are reset; a std::nullopt entry means the variable was unset before
    // the scope and is unset again, which is not the same as one that was set to empty.
    for (const auto &[name, value] : FSaved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void ScopedLocalState::SetEnvironment(const char *name, const QByteArray &value)
{
    Save(name);
    qputenv(name, value);
}

void ScopedLocalState::UnsetEnvironment(const char *name)
{
    Save(name);
    qunsetenv(name);
}

void ScopedLocalState::Save(const char *name)
{
    // Only the first call for a name records anything, so the saved value is the one from before
    // the scope; later Set or Unset calls on that name change the environment but not the record.
    if (!FSaved.contains(name))
        FSaved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

} // namespace zelto::testing
