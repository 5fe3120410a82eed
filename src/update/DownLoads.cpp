#include "update/DownLoads.h"

#include "app/HttpClient.h"
#include "app/TextRules.h"
#include "app/Trace.h"
#include "launch/FirstAid.h"
#include "launch/GameEnvironment.h"
#include "os/SystemBitness.h"
#include "update/PackageTransfer.h"
#include "update/PackageUnpacking.h"
#include "update/PackageVersion.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <stdexcept>

namespace zelto {

const QString TDownLoads::kChecking = QStringLiteral(u"正在取得更新信息...");
const QString TDownLoads::kCheckingFirstAid = QStringLiteral(u"正在取得更新信息360...");
const QString TDownLoads::kDownloading = QStringLiteral(u"正在下载更新软件...");
const QString TDownLoads::kFinished = QStringLiteral(u"更新完成...");
const QString TDownLoads::kIncomplete = QStringLiteral(u"更新未完成：%1 未能下载或解压，请稍后重试");
const QString TDownLoads::kFailed = QStringLiteral(u"更新出错，请稍后重试");

namespace {

const QString kPatchPackage = QStringLiteral("mod_fgbrel_patch.zip");
const QString kVersionDocument = QStringLiteral("mod_fgbrel_version.txt");
constexpr qint64 kMaxVersionDocumentBytes = 1 << 20;

QString MainPackageName(TClientKind kind)
{
    return kind == TClientKind::Quorra3D ? QStringLiteral("Quorra3D.zip") : QStringLiteral("mod_fgbrel.zip");
}

struct TAnnouncedVersion {
    bool Newer = false;
    QString Document; // the server's text, to become the local document
};

// Nothing when the server's answer has no line.
std::optional<TAnnouncedVersion> FetchVersionDocument(const QString &url, const QString &localDocument)
{
    THttpRequest request = HttpGet(url, kIndyUserAgent);
    request.MaxRedirects = kPackageMaxRedirects;
    request.MaxBodyBytes = kMaxVersionDocumentBytes;
    const THttpResponse answer = HttpFetch(request);
    if (!answer.Ok)
        throw std::runtime_error(QStringLiteral("%1: %2").arg(url, answer.Error).toStdString());
    const QString text = answer.Text();
    if (SplitLines(text).isEmpty())
        return std::nullopt;
    const std::optional<QString> remote = DocumentVersion(text);
    if (!remote)
        throw std::runtime_error(QStringLiteral("%1: not a version document").arg(url).toStdString());
    return TAnnouncedVersion { RemoteVersionIsNewer(LocalDocumentVersion(localDocument), *remote), text };
}

} // namespace

TDownLoads::TDownLoads(TDownRunState &shared, const TDownRunSource &source, bool bo360, bool Repair)
    : FShared(shared)
    , FSource(source)
    , Fbo360(bo360)
    , FRepair(Repair)
{
}

TDownLoads::~TDownLoads()
{
    Stop();
    requestInterruption();
    wait();
}

void TDownLoads::Stop()
{
    const QMutexLocker lock(&FListLock);
    for (const std::unique_ptr<TDownLoadFile> &file : FFileList)
        file->Stop();
}

void TDownLoads::run()
{
    while (!isInterruptionRequested()) {
        try {
            Act(FShared.State);
        } catch (const std::exception &error) {
            Trace(QStringLiteral(u"客户端更新出错 ") + QString::fromStdString(error.what()));
            FShared.Failed = true;
            FShared.SetStatusText(kFailed);
            FShared.State = rsDone;
        }
        msleep(1);
        if (FShared.State == rsDone)
            return;
    }
}

void TDownLoads::Act(int state)
{
    switch (state) {
    case rsCheck: return Fbo360 ? CheckFirstAid() : CheckClient();
    case rsDownload: return DownloadStep();
    case rsFinish: return FinishStep();
    default: return; // a finished run opened again has nothing to do
    }
}

void TDownLoads::BeginCheck(const QString &statusText)
{
    FShared.Failed = false;
    FShared.CurrentFile = nullptr;
    FShared.CurrentIndex = 0;
    FShared.QueuedCount = 0;
    FShared.SetStatusText(statusText);
}

void TDownLoads::CheckClient()
{
    BeginCheck(kChecking);
    const QString folder = FSource.Client.folder;
    const QString mainPackage = MainPackageName(FSource.Client.kind);
    if (folder.isEmpty()) { // no client folder decided: nothing to keep current
        FShared.State = rsFinish;
        return;
    }
    try {
        if (FRepair || !QFileInfo::exists(folder + ClientLayout(FSource.Client.kind).executable)) {
            FRepair = false;
            QFile::remove(folder + mainPackage);
            Queue({ mainPackage, folder + mainPackage, folder, FSource.WinUrl + mainPackage + FSource.ResVer });
        }
        QueueWhenNewer(FSource.WinUrl + kVersionDocument, folder + kVersionDocument,
            { kPatchPackage, folder + kPatchPackage, folder, FSource.WinUrl + kPatchPackage + FSource.ResVer });
    } catch (const std::exception &error) {
        Trace(QStringLiteral(u"取得更新信息失败 ") + QString::fromStdString(error.what()));
    }
    FShared.State = FFileList.empty() ? rsFinish : rsDownload;
}

void TDownLoads::CheckFirstAid()
{
    BeginCheck(kCheckingFirstAid);
    const bool bo64 = os::Is64BitSystem();
    const QString folder = LauncherFolder();
    const QString document = FirstAidVersionFileName(bo64);
    const QString package = FirstAidPackageName(bo64);
    const QString toolFolder = folder + FirstAidFolderName(bo64);
    try {
        QueueWhenNewer(FSource.WinUrl + document, folder + document,
            { package, folder + package, toolFolder, FSource.WinUrl + package });
    } catch (const std::exception &error) {
        Trace(QStringLiteral(u"取得更新信息360失败 ") + QString::fromStdString(error.what()));
    }
    if (!FFileList.empty()) {
        FShared.State = rsDownload;
        return;
    }
    if (Put360File(bo64, FSource.LauncherPath)) {
        UnpackPackage(folder + package, toolFolder, FSource.Client.kind, {});
        const TProgramRoad road { FSource.Configuration.sTitle.Text(),
                                  [this](const QString &progress) { FShared.SetStatusText(progress); } };
        FindAndStart360(bo64, folder, road);
    }
    SaveVersionDocument(folder + document, QLatin1String(kVersionZeroDocument));
    FShared.State = rsFinish;
}

void TDownLoads::QueueWhenNewer(const QString &documentUrl, const QString &localDocument, const TPackageFile &package)
{
    const std::optional<TAnnouncedVersion> announced = FetchVersionDocument(documentUrl, localDocument);
    if (!announced)
        return;
    if (!announced->Newer) {
        SaveVersionDocument(localDocument, announced->Document);
        return;
    }
    // What lies there is an older package or a carried copy: appending to it would corrupt both.
    QFile::remove(package.FullName);
    // Recorded only once the package is in place, so that a failed update is tried again.
    FPendingDocument = TPendingDocument { &Queue(package), localDocument, announced->Document };
}

TDownLoadFile &TDownLoads::Queue(const TPackageFile &package)
{
    const QMutexLocker lock(&FListLock);
    FFileList.push_back(std::make_unique<TDownLoadFile>(package, FSource.Client.kind, FSource.Configuration.sAppName.Text()));
    FShared.QueuedCount = int(FFileList.size());
    return *FFileList.back();
}

void TDownLoads::DownloadStep()
{
    FShared.SetStatusText(kDownloading);
    for (std::size_t i = 0; i < FFileList.size(); ++i) {
        TDownLoadFile &file = *FFileList[i];
        FShared.CurrentIndex = int(i);
        FShared.CurrentFile = &file;
        if (file.FFinish)
            continue;
        try {
            file.DownLoad();
        } catch (const std::exception &error) {
            Trace(QStringLiteral(u"下载失败 %1: %2").arg(file.FUrl, QString::fromStdString(error.what())));
        }
    }
    FShared.CurrentFile = nullptr;
    if (FPendingDocument && FPendingDocument->Package->FFinish)
        SaveVersionDocument(FPendingDocument->Path, FPendingDocument->Text);
    FShared.State = rsFinish;
}

void TDownLoads::FinishStep()
{
    QStringList unfinished;
    for (const std::unique_ptr<TDownLoadFile> &file : FFileList) {
        if (!file->FFinish)
            unfinished << file->FFileName;
    }
    FShared.Failed = !unfinished.isEmpty();
    FShared.SetStatusText(unfinished.isEmpty() ? kFinished : kIncomplete.arg(unfinished.join(QStringLiteral(u"、"))));
    if (!FSource.Client.folder.isEmpty())
        WriteStartInOneEnvironment(FSource.Configuration, FSource.Client);
    FShared.State = rsDone;
}

QString TDownLoads::LauncherFolder() const
{
    return QFileInfo(FSource.LauncherPath).absolutePath() + QLatin1Char('/');
}

} // namespace zelto
