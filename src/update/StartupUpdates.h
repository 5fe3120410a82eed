#pragma once

#include "base/LauncherConfiguration.h"
#include "update/UpdatePasses.h"

#include <memory>

// The start-up pass's part in the updates: the launcher settles where the game client lives
// and installs itself there, replaces itself when the catalogue announces another build,
// makes its desktop shortcut and runs the update passes.
namespace zelto {

// The launcher's installation into the game-client folder, its self-update and the update
// passes over the catalogue's files.
class IStartupUpdates {
public:
    virtual ~IStartupUpdates() = default;
    virtual void InstallIntoClientFolder() = 0;
    // True when a replacement has been started and the launcher must end.
    virtual bool UpdateMySelf() = 0;
    virtual void CreateDesktopShortcut() = 0;
    virtual void RunUpdatePasses() = 0;   // on-demand registration, system and background passes
};

// What these steps need of the application controller besides the passes' needs.
class IStartupUpdatesHost : public IUpdatePassHost {
public:
    virtual const TLauncherConfiguration &Configuration() const = 0;
    // The running launcher's file; its folder is the home folder.
    virtual QString LauncherPath() const = 0;
    // The replacement script waits for this process to end before it touches any file.
    virtual qint64 LauncherProcessId() const = 0;
};

extern const QString kCheckingLauncherVersion; // "检查登陆器版本..."
extern const QString kDownloadingLauncher;     // "开始下载登陆器..."
extern const QString kLauncherUpdated;         // "登陆器更新完成，请重新打开登陆器"
// In red: the fetched build is not the one the catalogue announces; the running one stays.
extern const QString kNotTheAnnouncedBuild;    // "登陆器更新文件校验失败，继续使用当前登陆器"

class TStartupUpdates final : public IStartupUpdates {
public:
    explicit TStartupUpdates(std::unique_ptr<IStartupUpdatesHost> host) : FHost(std::move(host)) {}

    // Sets g_sBrelPath; copies the launcher and the client's main program into place as needed.
    void InstallIntoClientFolder() override;
    // When the catalogue names a launcher build whose MD5 is not the running launcher's
    // (letter case aside): fetches it and, when what arrived has that MD5, writes and starts
    // the replacement script and answers true (the launcher must end). Any failure answers
    // false and changes nothing; a build of another MD5 is reported in red.
    bool UpdateMySelf() override;
    void CreateDesktopShortcut() override;
    void RunUpdatePasses() override;

    const TFileDownManager &OnDemandFiles() const { return FFileDownManager; }

private:
    QString InstalledLauncher() const;

    std::unique_ptr<IStartupUpdatesHost> FHost;
    TFileDownManager FFileDownManager;
};

} // namespace zelto
