#include "update/DownLoadFile.h"

#include "base/Trace.h"
#include "os/ReplacedFile.h"
#include "update/CocosNameRepair.h"
#include "update/PackageTransfer.h"
#include "update/PackageUnpacking.h"
#include "update/SegmentState.h"

#include <QFile>

namespace zelto {

TDownLoadFile::TDownLoadFile(const TPackageFile &package, TClientKind kind, const QString &appName)
    : FFileName(package.FileName)
    , FFullName(package.FullName)
    , FFilePath(package.FilePath)
    , FUrl(package.Url)
    , FInstallsClient(package.InstallsClient)
    , FKind(kind)
    , FAppName(appName)
{
}

void TDownLoadFile::DownLoad()
{
    while (!FStop) {
        if (!FDownFinish) {
            if (FDownLoadCount > 1)
                return;
            FDownLoadStep = TDownLoadStep::dDownLoad;
            Transfer();
        } else {
            FDownLoadStep = TDownLoadStep::dUnZipFile;
            if (Unpack()) {
                FFinish = true;
                return;
            }
            if (FStop)
                return;
            FFailure = DiagnoseWriteFailure(FFilePath);
            // Nothing about the folder explains it: the package itself is damaged, and is
            // fetched again from nothing rather than trusted on the next attempt.
            if (FFailure == TWriteFailure::None) {
                DiscardPackage(FFullName);
                FDownFinish = false;
            }
            if (FDownLoadCount > 1)
                return;
        }
        ++FDownLoadCount;
    }
}

void TDownLoadFile::Transfer()
{
    TTransferEvents events;
    events.OnProgress = [this](qint64 done, qint64 total) {
        FWorkCountCur = done;
        FWorkCountMax = total;
    };
    events.StopRequested = [this] { return FStop.load(); };
    try {
        if (TransferWithResumption(FUrl, FFullName, events) != TTransferEnd::Complete)
            return;
    } catch (const TTransferError &error) {
        FFailure = error.Failure;
        throw;
    }
    if (FWorkCountMax == 0) // the server did not announce the length
        FWorkCountMax = FWorkCountCur.load();
    FWorkCountCur = FWorkCountMax.load();
    FDownFinish = true;
}

// While a package is unpacked into the client folder, the folder holds the install marker:
// a launcher ended in the middle finds the client incomplete at its next start.
bool TDownLoadFile::Unpack()
{
    FWorkCountCur = 0;
    FWorkCountMax = 100;
    if (!FInstallsClient)
        return UnpackAndRepairNames();
    const QString marker = InstallMarkerPath(FFilePath);
    QString error;
    if (!os::ReplaceFileContent(marker, FFileName.toUtf8(), &error)) {
        Trace(QStringLiteral(u"解压失败 %1: %2").arg(FFullName, error));
        return false;
    }
    return UnpackAndRepairNames() && QFile::remove(marker);
}

bool TDownLoadFile::UnpackAndRepairNames()
{
    TUnpackEvents events;
    events.OnFilePercent = [this](int percent) { FWorkCountCur = percent; };
    events.StopRequested = [this] { return FStop.load(); };
    if (!UnpackPackage(FFullName, FFilePath, events))
        return false;
    if (FKind == TClientKind::Cocos)
        ModifyExeFileName(FFilePath, FAppName);
    return true;
}

void DiscardPackage(const QString &fullName)
{
    QFile::remove(fullName);
    QFile::remove(SegmentStatePath(fullName));
}

} // namespace zelto
