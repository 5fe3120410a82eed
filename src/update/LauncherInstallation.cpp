/*
 * Decides which folder holds the game client, installs a copy of the running launcher there when
 * needed, and restores the client's main program from another executable with the right
 * description. ReadOwnFileInfo supplies the name, folder and version that SettleClientFolder and
 * InstallLauncherCopy take. The folder from SettleClientFolder is where RestoreMainProgram
 * searches. Copy failures are only traced, so each step goes on whatever the previous one did.
 */
#include "update/LauncherInstallation.h"

#include "base/GameClient.h"
#include "base/PathHelpers.h"
#include "base/Trace.h"
#include "update/UpdateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zelto {
namespace {

// Copies a program into place, executable as its source is; a failure leaves the target as it was.
void CopyProgram(const QString &source, const QString &target)
{
    // The source's permissions go with the copy so it stays executable; a false return is traced
    // and the caller carries on.
    if (!ReplaceFileWithCopy(source, target, QFileInfo(source).permissions()))
        Trace(QStringLiteral("复制失败 %1 -> %2").arg(source, target));
}

// A part that is not a number becomes -1, so "x" ranks below any numeric part such as "0".
int VersionPart(const QString &part)
{
    bool number = false;
    const int value = part.toInt(&number);
    return number ? value : -1;
}

} // namespace

TGamteFileInfo ReadOwnFileInfo(const QString &launcherPath)
{
    const QFileInfo info(launcherPath);
    // The folder ends with "/" because later paths are built by plain concatenation, as in
    // FilePath + FileName.
    return {info.fileName(), info.absolutePath() + QLatin1Char('/'), GetFileVersionText(launcherPath)};
}

TClientFolder SettleClientFolder(const TGamteFileInfo &own, qint32 channel)
{
    // A launcher inside a client uses its own folder, with no registry read or write.
    if (IsGameClientDir(own.FilePath)) {
        Trace(QStringLiteral(u"当前路径是游戏客户端 当前文件名(%1) 当前路径(%2)").arg(own.FileName, own.FilePath));
        return {own.FilePath, true};
    }
    Trace(QStringLiteral(u"当前路径不是游戏客户端 当前文件名(%1) 当前路径(%2)").arg(own.FileName, own.FilePath));
    // The channel picks the registry value, so each channel remembers a folder of its own.
    const QString valueName = ClientFolderValueName(channel);
    const QString remembered = ReadMachineRegistry(TRegistryKind::rkString, QLatin1String(kClientFolderKey), valueName).Text;
    // Paths are formed by concatenation: a folder written without its separator gets one.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return {WithTrailingSeparator(remembered)};
    // Also reached when no value was stored, in which case the trace shows an empty path.
    Trace(QStringLiteral(u"目录不存在 %1").arg(remembered));
    // For example, a launcher in "C:/Games/" on channel 3 gives "C:/Games/GameClient3/"; recording
    // it sends later starts through the remembered branch.
    const QString folder = own.FilePath + QStringLiteral("GameClient") + QString::number(channel) + QLatin1Char('/');
    QDir().mkpath(folder);
    Trace(QStringLiteral(u"创建目录 %1").arg(folder));
    WriteMachineRegistry(TRegistryKind::rkString, QLatin1String(kClientFolderKey), valueName, folder);
    return {folder};
}

void InstallLauncherCopy(const TGamteFileInfo &own, const QString &installedLauncher)
{
    const QString running = own.FilePath + own.FileName;
    Trace(QStringLiteral(u"当前登陆器版本信息 %1").arg(own.Version));
    // With no file at the target, the copy is made without reading a description or version.
    if (!QFileInfo(installedLauncher).isFile()) {
        Trace(QStringLiteral(u"复制登陆器文件"));
        CopyProgram(running, installedLauncher);
        return;
    }
    const QString description = GetFileDescription(installedLauncher);
    const QString version = GetFileVersionText(installedLauncher);
    const int newer = CompareVersion(own.Version, version);
    Trace(QStringLiteral(u"登陆器文件信息 %1 %2 %3").arg(description, version, QString::number(newer)));
    if (description != kLauncherFileDescription || newer == 1) {
        Trace(QStringLiteral(u"更新登陆器文件"));
        CopyProgram(running, installedLauncher);
    } else {
        Trace(QStringLiteral(u"无需更新登陆器文件"));
    }
}

void RestoreMainProgram(const QString &clientFolder, const QString &executableName)
{
    const QString mainProgram = clientFolder + executableName;
    // A present main program with the expected description is left untouched.
    if (QFileInfo(mainProgram).isFile() && GetFileDescription(mainProgram) == kGameModuleFileDescription)
        return;
    QStringList programs;
    // ListFiles sorts names without regard to case, so the alphabetically first matching
    // executable is the one copied.
    ListFiles(programs, clientFolder + QStringLiteral("*.exe"));
    for (qsizetype i = 0; i < programs.size(); ++i) {
        const QString description = GetFileDescription(programs[i]);
        Trace(QStringLiteral("%1  %2  %3  %4").arg(i).arg(description, GetFileVersionText(programs[i]), programs[i].toLower()));
        if (description == kGameModuleFileDescription) {
            Trace(QStringLiteral(u"备份游戏主程序  %1 复制到 %2").arg(programs[i], mainProgram));
            // The search stops at the first match; with none, nothing changes.
            CopyProgram(programs[i], mainProgram);
            return;
        }
    }
}

int CompareVersion(const QString &a, const QString &b)
{
    // Static, so it is compiled once; skipping empty parts makes "1..2" two parts.
    static const QRegularExpression separators(QStringLiteral("[. ]"));
    const QStringList partsA = a.split(separators, Qt::SkipEmptyParts);
    const QStringList partsB = b.split(separators, Qt::SkipEmptyParts);
    if (partsA.size() != partsB.size())
        return -2;
    for (qsizetype i = 0; i < partsA.size(); ++i) {
        const int partA = VersionPart(partsA[i]);
        const int partB = VersionPart(partsB[i]);
        // The first differing part decides numerically: "1.10" against "1.9" gives 1.
        if (partA != partB)
            return partA > partB ? 1 : -1;
    }
    return 0;
}

void ListFiles(QStringList &list, const QString &pathWithMask)
{
    const qsizetype split = pathWithMask.lastIndexOf(QLatin1Char('/')) + 1;
    const QString folder = pathWithMask.left(split);
    // Cleared before the existence check, so a missing folder leaves the list empty.
    list.clear();
    const QDir directory(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!directory.exists())
        return;
    const QStringList names = directory.entryList({pathWithMask.mid(split)},
        QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        list << folder + name;
}

} // namespace zelto
