#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <map>
#include <optional>

namespace zelto::testing {

// Gives a test its own temporary, home, configuration, cache and data folders (TMPDIR, HOME,
// XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME point into one fresh folder), no proxy
// variables (the simulator on loopback is reached directly whatever the machine's), a short
// gateway spacing, the launcher's process-wide settings, cache, game type, client folder,
// running clients, chosen server and platform session at their start values, and a launcher
// file of its own (LauncherPath(), not created: what the launcher does beside its file happens
// in the test's folder); restores all on exit.
class ScopedLocalState {
public:
    explicit ScopedLocalState(int gatewaySpacingMs = 100);
    ~ScopedLocalState();
    ScopedLocalState(const ScopedLocalState &) = delete;
    ScopedLocalState &operator=(const ScopedLocalState &) = delete;

    QString Path() const { return FFolder.path(); }
    // The launcher's own temporary folder under the test's cache folder, ending with "/":
    // settings, server-list cache, scripts and temporary files.
    QString TemporaryFolder() const;
    // "<Path()>/launcher/zelto-launcher", the running launcher's file for the test.
    QString LauncherPath() const;
    // Sets or unsets an environment variable until the end of the scope.
    void SetEnvironment(const char *name, const QByteArray &value);
    void UnsetEnvironment(const char *name);

private:
    void Save(const char *name);

    QTemporaryDir FFolder;
    std::map<QByteArray, std::optional<QByteArray>> FSaved;
};

} // namespace zelto::testing
