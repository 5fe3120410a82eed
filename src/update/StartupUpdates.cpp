#include "update/StartupUpdates.h"

#include "base/BrelPath.h"
#include "base/Digests.h"
#include "base/GameClient.h"
#include "base/PathHelpers.h"
#include "base/Trace.h"
#include "update/LauncherInstallation.h"
#include "update/SelfUpdate.h"
#include "update/UpdateFiles.h"
#include "update/uUpdateTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelto {

const QString kCheckingLauncherVersion = QStringLiteral(u"检查登陆器版本...");
const QString kDownloadingLauncher = QStringLiteral(u"开始下载登陆器...");
const QString kLauncherUpdated = QStringLiteral(u"登陆器更新完成，请重新打开登陆器");
const QString kNotTheAnnouncedBuild = QStringLiteral(u"登陆器更新文件校验失败，继续使用当前登陆器");

namespace {

constexpr QFileDevice::Permissions kProgramPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Digests as the catalogue writes them, in either letter case.
bool SameDigest(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The self-update's item, as the catalogue describes the new build.
void DescribeNewLauncher(const TServerInfo &info, TUpdateItem &item)
{
    item.Url = info.LoginVerURL;
    item.Zip = info.LoginVerZip;
    item.DownKind = info.LoginVerKind;
    item.Path = QStringLiteral("\\");
    item.FileName = info.LoginVerFile;
    item.Code = info.LoginVerMD5;
}

// Where each fetched file goes: under the home folder as it lies under the extraction
// folder, or, a single file, as the new launcher.
QStringList DestinationsOf(const QStringList &sources, const TUpdateTool &tool, const QString &home)
{
    if (!tool.FUpdateItem.Zip)
        return {home + tool.FUpdateItem.FileName};
    QStringList destinations;
    for (QString source : sources) {
        const qsizetype at = source.indexOf(tool.FExtractPath);
        destinations << home + (at < 0 ? source : source.remove(at, tool.FExtractPath.size()));
    }
    return destinations;
}

// The fetched build replaces the launcher; false (and nothing written) when it cannot.
bool HandOverToScript(TUpdateTool &tool, IStartupUpdatesHost &host)
{
    QStringList sources;
    if (!tool.ExtractFiles(sources) || sources.isEmpty())
        return false;
    const QString home = host.HomeFolder();
    const QStringList destinations = DestinationsOf(sources, tool, home);
    const TReplacement replacement{host.LauncherPath(), home + QFileInfo(host.LauncherPath()).fileName(),
        home + tool.FUpdateItem.FileName, destinations, sources, tool.FExtractPath};
    // The script deletes the launcher and then starts N: without a new launcher there, the
    // player would be left with none.
    const qsizetype newLauncher = destinations.indexOf(replacement.N);
    const auto giveUp = [&tool] {
        if (tool.FUpdateItem.Zip)
            QDir(tool.FExtractPath).removeRecursively();
        return false;
    };
    if (newLauncher < 0 || !IsInsideFolder(replacement.N, home)) {
        Trace(QStringLiteral(u"登陆器更新包中没有 %1").arg(tool.FUpdateItem.FileName));
        return giveUp();
    }
    // A build that is not the announced one (damaged on the way, swapped, or a wrong digest
    // in the catalogue) would replace the launcher on every start without end.
    if (!SameDigest(FileMD5(sources[newLauncher]), tool.FUpdateItem.Code)) {
        Trace(QStringLiteral(u"登陆器更新文件校验失败 %1").arg(FileMD5(sources[newLauncher])));
        host.Print(TMessageType::mtError, kNotTheAnnouncedBuild);
        return giveUp();
    }
    QFile::setPermissions(sources[newLauncher], kProgramPermissions);
    host.Print(TMessageType::mtNormal, kLauncherUpdated);
    tool.FDeleteTempFile = false; // the script moves it into place
    WriteReplaceScript(replacement, host.LauncherProcessId());
    return true;
}

} // namespace

QString TStartupUpdates::InstalledLauncher() const
{
    return g_sBrelPath + FHost->Configuration().sAppName.Text() + QStringLiteral(".exe");
}

void TStartupUpdates::InstallIntoClientFolder()
{
    const TGamteFileInfo own = ReadOwnFileInfo(FHost->LauncherPath());
    const QString mainProgram = ClientLayout(CurrentClientKind()).executable;
    const TClientFolder client = SettleClientFolder(own, FHost->Configuration().nGMChannel);
    g_sBrelPath = client.Folder;
    if (!client.LauncherInside)
        InstallLauncherCopy(own, InstalledLauncher());
    RestoreMainProgram(g_sBrelPath, mainProgram);
}

bool TStartupUpdates::UpdateMySelf()
{
    const TServerInfo &info = FHost->ServerInfo();
    if (info.LoginVerURL.isEmpty())
        return false;
    FHost->Print(TMessageType::mtNormal, kCheckingLauncherVersion);
    TUpdateItem item;
    DescribeNewLauncher(info, item);
    const std::unique_ptr<TUpdateTool> tool = TUpdateTool::CreateTool(item);
    if (!tool)
        return false;
    const QString launcher = FHost->LauncherPath();
    tool->FHomePath = FHost->HomeFolder();
    tool->FOnProgress = [this](const TUpdateItem &, qint64 allSize, qint64 position) { FHost->DoProgress(allSize, position); };
    tool->FOnPrint = [this](const TUpdateItem &, const QString &value) { FHost->Print(TMessageType::mtNormal, value); };
    // As for every update item: without a digest there is nothing to fetch, since no build
    // could be checked against it.
    tool->FCheckUpdateEvent = [launcher](const TUpdateItem &described) {
        return !described.Code.isEmpty() && !SameDigest(FileMD5(launcher), described.Code);
    };
    try {
        if (!tool->CheckNeedUpdate())
            return false;
        FHost->Print(TMessageType::mtNormal, kDownloadingLauncher);
        tool->Prepare();
        return tool->DoDownload() && HandOverToScript(*tool, *FHost);
    } catch (const std::exception &error) {
        Trace(QStringLiteral(u"登陆器更新失败 %1").arg(QString::fromLocal8Bit(error.what())));
        return false;
    }
}

void TStartupUpdates::CreateDesktopShortcut()
{
    const QString title = FHost->Configuration().sAppName.Text();
    Trace(QStringLiteral("uHomePath (%1)").arg(FHost->HomeFolder()));
    Trace(QStringLiteral(u"创建快捷方式  ExeName(%1) Title(%2)").arg(InstalledLauncher(), title));
    zelto::CreateDesktopShortcut(InstalledLauncher(), title);
}

void TStartupUpdates::RunUpdatePasses()
{
    TServerInfo &info = FHost->ServerInfo();
    RegisterDownIfNeedItems(info, FFileDownManager);
    if (info.SysFileCount() > 0)
        UpdateSysFiles(*FHost);
    if (info.BgFileCount() > 0)
        UpdateBgFiles(*FHost);
}

} // namespace zelto
