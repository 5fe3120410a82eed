#include "update/DownLoadFile.h"

#include "update/CocosNameRepair.h"
#include "update/PackageTransfer.h"
#include "update/PackageUnpacking.h"

namespace zelto {

TDownLoadFile::TDownLoadFile(const TPackageFile &package, TClientKind kind, const QString &appName)
    : FFileName(package.FileName)
    , FFullName(package.FullName)
    , FFilePath(package.FilePath)
    , FUrl(package.Url)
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
                if (FKind == TClientKind::Cocos)
                    ModifyExeFileName(FFilePath, FAppName);
                FFinish = true;
                return;
            }
            if (FDownLoadCount > 1 || FStop)
                return;
        }
        ++FDownLoadCount;
    }
}

void TDownLoadFile::Transfer()
{
    TTransferEvents events;
    events.OnDocumentBegin = [this](qint64 announced) {
        FWorkCountCur = 0;
        FWorkCountMax = announced;
    };
    events.OnBlock = [this](qint64 length) { FWorkCountCur += length; };
    events.StopRequested = [this] { return FStop.load(); };
    if (TransferWithResumption(FUrl, FFullName, events) != TTransferEnd::Complete)
        return;
    if (FWorkCountMax == 0) // the server did not announce the length
        FWorkCountMax = FWorkCountCur.load();
    FWorkCountCur = FWorkCountMax.load();
    FDownFinish = true;
}

bool TDownLoadFile::Unpack()
{
    FWorkCountCur = 0;
    FWorkCountMax = 100;
    TUnpackEvents events;
    events.OnFilePercent = [this](int percent) { FWorkCountCur = percent; };
    events.StopRequested = [this] { return FStop.load(); };
    return UnpackPackage(FFullName, FFilePath, events);
}

} // namespace zelto
