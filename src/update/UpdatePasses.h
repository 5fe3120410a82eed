#pragma once

#include "base/StatusLine.h"
#include "catalog/uServerList.h"

#include <QString>

#include <map>

// The two update passes over the catalogue's files, system files first (after which the game
// may be entered) and background files next, with their progress on the main window's bars
// and status line; and the table where the files fetched on demand are registered.
namespace zelto {

// What the passes need of the application controller.
class IUpdatePassHost : public IStatusLine {
public:
    virtual TServerInfo &ServerInfo() = 0;
    // The launcher's own folder, ending with a separator: the base of every target.
    virtual QString HomeFolder() const = 0;
    // Every overall bar of the main window: minimum 0, maximum `count`, position 0.
    virtual void PrepareOverallBars(int count) = 0;
    virtual void DoFileBegin() = 0;
    virtual void DoProgress(qint64 total, qint64 done) = 0;
    virtual void DoFileEnd() = 0;
    virtual void DoBeginUpdateItem(qint64 total) = 0;
    virtual void DoEndUpdateItem() = 0;
};

extern const QString kSystemFilesDone;     // "关键更新已完成,可以进入游戏了"
extern const QString kBackgroundFilesDone; // "所有后台文件更新完成..."
extern const QString kUpdateError;         // "更新异常..."

void UpdateSysFiles(IUpdatePassHost &host);
void UpdateBgFiles(IUpdatePassHost &host);

enum class TFileState { ftNormal, ftDowning, ftDowned };

struct TFileItem {
    QString FileName; // upper-cased
    TFileState State = TFileState::ftNormal;
    QString Url;
    QString Path;
    bool Zip = false;
    bool MiniServer = false;
    TupDownKind DownKind = TupDownKind::dkHttp;
};

// The files fetched on demand, by name without regard to letter case. The launcher only
// registers them.
class TFileDownManager {
public:
    // Registers the file unless one of that name is registered already.
    void Add(const QString &fileName, const QString &url, TupDownKind downKind, bool zip, bool miniServer,
        const QString &path);
    const TFileItem *Find(const QString &fileName) const; // none when not registered
    int Count() const { return int(FFiles.size()); }

private:
    std::map<QString, TFileItem> FFiles; // by upper-cased name
};

// Registers the enabled dtDownIfNeed items of the catalogue, in order; the first of a name wins.
void RegisterDownIfNeedItems(const TServerInfo &serverInfo, TFileDownManager &table);

} // namespace zelto
