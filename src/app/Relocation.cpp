/*
 * Moves a launcher that was started from the system drive to another fixed drive.
 * RelocateFromSystemDrive compares the launcher's drive with the system drive, picks the target
 * with FindOtherFixedDrive and copies the executable into the target's folder. It then hands over
 * to WriteRelaunchBatch, which builds the steps with RelaunchScript, writes them to the temporary
 * folder and starts the shell form. Termination is requested afterwards, so the old process ends
 * and the script can delete its file.
 */
#include "app/Relocation.h"

#include "base/Guid.h"
#include "base/Termination.h"
#include "base/Trace.h"
#include "os/Processes.h"
#include "os/ReplacedFile.h"
#include "os/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelto {
namespace {

const QString kTargetFolderName = QStringLiteral("zeltoprime/");


} // namespace

QString FindOtherFixedDrive(const os::IDriveTable &drives, QChar systemLetter)
{
    // A and B are never tried, and the first fixed letter wins: with C as the system drive and D
    // and E fixed, "D:/" is returned.
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        if (QChar(letter) == systemLetter.toUpper())
            continue;
        const QString root = QChar(letter) + QStringLiteral(":/");
        if (drives.IsFixedDrive(root))
            return root;
    }
    return {};
}

QString DriveOfPath(const QString &path)
{
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        return path.left(2);
    return {};
}

os::TScript RelaunchScript(const QString &launcherPath, const QString &tempFolder, const QString &targetFolder,
    const QString &fileName, qint64 processId)
{
    os::TScript script(processId);
    // This is a plain substring test, so any launcher path containing the temporary folder's text
    // keeps its file.
    if (!launcherPath.contains(tempFolder))
        script.DeleteUntilGone(QStringLiteral("DelMySelf"), launcherPath);
    script.Start(targetFolder + fileName);
    return script;
}

QByteArray RelaunchBatchText(const QString &launcherPath, const QString &tempFolder, const QString &targetFolder,
    const QString &fileName)
{
    return RelaunchScript(launcherPath, tempFolder, targetFolder, fileName).BatchText();
}

QString WriteRelaunchBatch(const QString &launcherPath, const QString &targetFolder, const QString &fileName,
    qint64 processId)
{
    const QString stem = os::TemporaryFolder() + NewGuidHex();
    const QString batch = stem + QStringLiteral(".bat");
    const QString shell = stem + QStringLiteral(".sh");
    const os::TScript script = RelaunchScript(launcherPath, os::TemporaryFolder(), targetFolder, fileName, processId);
    os::ReplaceFileContent(batch, script.BatchText());
    if (os::ReplaceFileContent(shell, script.ShellText()))
        os::StartHiddenScript(shell, targetFolder);
    return batch;
}

bool RelocateFromSystemDrive(const os::IDriveTable &drives, const QString &launcherPath)
{
    const QString systemDirectory = drives.SystemDirectory();
    // An empty system directory is taken as drive C.
    const QChar systemLetter = systemDirectory.isEmpty() ? QChar(u'C') : systemDirectory.at(0);
    const QString systemDrive = QString(systemLetter) + QLatin1Char(':');
    // Example: "C:/Windows" gives "C:" and a launcher at "c:/games/x.exe" gives "c:"; both
    // lowercase to "c:", so relocation goes on. A path without a drive letter gives an empty
    // string and returns false.
    if (DriveOfPath(launcherPath).toLower() != systemDrive.toLower())
        return false;
    const QString root = FindOtherFixedDrive(drives, systemLetter);
    if (root.isEmpty())
        return false;
    const QString target = root + kTargetFolderName;
    QDir().mkpath(target);
    const QString fileName = QFileInfo(launcherPath).fileName();
    // QFile::copy does not overwrite an existing file, so an older copy at the target is removed
    // first.
    QFile::remove(target + fileName);
    if (!QFile::copy(launcherPath, target + fileName))
        return false;
    WriteRelaunchBatch(launcherPath, target, fileName, QCoreApplication::applicationPid());
    Trace(QStringLiteral(u"登陆器已复制到 %1").arg(target + fileName));
    RequestApplicationTermination(); // no window exists yet to minimise

    return true;
}

} // namespace zelto
