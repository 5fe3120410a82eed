/*
 * Runs the system and the background update passes through a TUpdateManager, wiring its callbacks
 * to the host's overall bars and status line, and keeps the table of files fetched on demand.
 * RunPass builds the manager from the host's server info, sets its home path, sizes the bars to
 * the pass's file count, then calls DownloadBy for one DownType. The pass prints its done message
 * unless termination was requested, and prints the error message instead when a std::exception
 * escapes.
 */
#include "update/UpdatePasses.h"

#include "base/Termination.h"
#include "update/UpdateManager.h"

namespace zelto {

const QString kSystemFilesDone = QStringLiteral(u"关键更新已完成,可以进入游戏了");
const QString kBackgroundFilesDone = QStringLiteral(u"所有后台文件更新完成...");
const QString kUpdateError = QStringLiteral(u"更新异常...");

namespace {

// The lambdas capture the host by reference, but they live in the local manager, which is
// destroyed before RunPass returns.
void RunPass(IUpdatePassHost &host, TutDownType downType, int count, const QString &done)
{
    TUpdateManager manager(host.ServerInfo());
    manager.FHomePath = host.HomeFolder();
    host.PrepareOverallBars(count);
    manager.FOnFileBegin = [&host] { host.DoFileBegin(); };
    manager.FOnBeginUpdateItem = [&host](const TUpdateItem &, qint64 allSize) { host.DoBeginUpdateItem(allSize); };
    manager.FOnProgress = [&host](const TUpdateItem &, qint64 allSize, qint64 position) { host.DoProgress(allSize, position); };
    manager.FOnPrint = [&host](const TUpdateItem &, const QString &value) { host.Print(TMessageType::mtNormal, value); };
    manager.FOnEndUpdateItem = [&host](const TUpdateItem &, qint64) { host.DoEndUpdateItem(); };
    manager.FOnFileEnd = [&host] { host.DoFileEnd(); };
    try {
        manager.DownloadBy(downType);
        // A pass that ends while termination is requested prints nothing, neither done nor error.
        if (!ApplicationTerminationRequested())
            host.Print(TMessageType::mtNormal, done);
    } catch (const std::exception &) {
        // Only exceptions derived from std::exception are caught here; the error message then
        // replaces the done message.
        host.Print(TMessageType::mtError, kUpdateError);
    }
}

} // namespace

void UpdateSysFiles(IUpdatePassHost &host)
{
    RunPass(host, TutDownType::dtSystem, host.ServerInfo().SysFileCount(), kSystemFilesDone);
}

void UpdateBgFiles(IUpdatePassHost &host)
{
    RunPass(host, TutDownType::dtBackground, host.ServerInfo().BgFileCount(), kBackgroundFilesDone);
}

void TFileDownManager::Add(const QString &fileName, const QString &url, TupDownKind downKind, bool zip,
    bool miniServer, const QString &path)
{
    // The key is upper-cased, so "a.dat" and "A.DAT" are one file; try_emplace leaves an existing
    // entry untouched, so the first registration's url and path win.
    const QString key = fileName.toUpper();
    FFiles.try_emplace(key, TFileItem{key, TFileState::ftNormal, url, path, zip, miniServer, downKind});
}

const TFileItem *TFileDownManager::Find(const QString &fileName) const
{
    // The returned pointer refers into the map; no shown code erases entries, and adding to a
    // std::map does not move existing ones.
    const auto found = FFiles.find(fileName.toUpper());
    return found == FFiles.end() ? nullptr : &found->second;
}

void RegisterDownIfNeedItems(const TServerInfo &serverInfo, TFileDownManager &table)
{
    for (int i = 0; i < serverInfo.UpdateItems.Count(); ++i) {
        const TUpdateItem &item = serverInfo.UpdateItems.Items(i);
        // Disabled items are skipped, and MiniServer is always registered as false.
        if (item.Enable && item.DownType == TutDownType::dtDownIfNeed)
            table.Add(item.FileName, item.Url, item.DownKind, item.Zip, false, item.Path);
    }
}

} // namespace zelto
