/*
 * Drives one update run as a state machine over the shared run state. Each pass of run calls Act
 * for the present State. A check step queues packages and moves on to rsDownload or rsFinish.
 * DownloadStep then drives the queued packages in order and records a pending version document
 * only once all of them are in place. FinishStep sets the final status and moves on to rsDone,
 * which ends the thread, and an exception that escapes any step ends it at once. FListLock guards
 * FFileList, because Stop may walk the list from another thread while Queue appends to it.
 */
#include "update/DownLoads.h"

#include "base/HttpClient.h"
#include "base/TextRules.h"
#include "base/Trace.h"
#include "launch/FirstAid.h"
#include "launch/GameEnvironment.h"
#include "os/SystemBitness.h"
#include "update/PackageTransfer.h"
#include "update/PackageUnpacking.h"
#include "update/PackageVersion.h"
#include "update/SegmentState.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <stdexcept>

namespace zelto {

const QString TDownLoads::kChecking = QStringLiteral(u"正在取得更新信息...");
const QString TDownLoads::kCheckingFirstAid = QStringLiteral(u"正在取得更新信息360...");
const QString TDownLoads::kDownloading = QStringLiteral(u"正在下载更新软件...");
const QString TDownLoads::kFinished = QStringLiteral(u"更新完成...");
const QString TDownLoads::kIncomplete = QStringLiteral(u"更新未完成：%1 未能下载或解压，请稍后重试");
const QString TDownLoads::kDiskFull = QStringLiteral(u"更新未完成：磁盘空间不足，%1 未能下载或解压，请清理磁盘后重试");
const QString TDownLoads::kNoPermission = QStringLiteral(u"更新未完成：没有写入游戏目录的权限，%1 未能下载或解压");
const QString TDownLoads::kNotAFolder = QStringLiteral(u"更新未完成：游戏目录不是文件夹，%1 未能下载或解压，请重新选择游戏目录");
const QString TDownLoads::kFailed = QStringLiteral(u"更新出错，请稍后重试");

namespace {

const QString kPatchPackage = QStringLiteral("mod_fgbrel_patch.zip");
const QString kVersionDocument = QStringLiteral("mod_fgbrel_version.txt");
// 1 << 20 = 1,048,576 bytes; the answer body is capped at this size.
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
    // A transport failure throws; the check step's catch traces it and goes on with whatever was
    // queued before.
    if (!answer.Ok)
        throw std::runtime_error(QStringLiteral("%1: %2").arg(url, answer.Error).toStdString());
    const QString text = answer.Text();
    // An answer with no lines queues nothing and saves no document.
    if (SplitLines(text).isEmpty())
        return std::nullopt;
    const std::optional<QString> remote = DocumentVersion(text);
    // Unlike an empty answer, text with lines but no version is an error.
    if (!remote)
        throw std::runtime_error(QStringLiteral("%1: not a version document").arg(url).toStdString());
    return TAnnouncedVersion { RemoteVersionIsNewer(LocalDocumentVersion(localDocument), *remote), text };
}

// The status text of a run whose packages did not all arrive: the cause the folder gives for
// the first that failed, when it gives one.
QString IncompleteText(const std::vector<const TDownLoadFile *> &unfinished)
{
    QStringList names;
    TWriteFailure failure = TWriteFailure::None;
    for (const TDownLoadFile *file : unfinished) {
        names << file->FFileName;
        // Takes the first cause that is not None: for the causes [None, DiskFull, NoPermission]
        // the text names a full disk.
        if (failure == TWriteFailure::None)
            failure = file->FFailure;
    }
    const QString joined = names.join(QStringLiteral(u"、"));
    switch (failure) {
    case TWriteFailure::DiskFull: return TDownLoads::kDiskFull.arg(joined);
    case TWriteFailure::NoPermission: return TDownLoads::kNoPermission.arg(joined);
    case TWriteFailure::NotAFolder: return TDownLoads::kNotAFolder.arg(joined);
    case TWriteFailure::None: break;
    }
    return TDownLoads::kIncomplete.arg(joined);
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
    // The packages are stopped first so that a DownLoad loop returns, and the thread is joined
    // before any member it uses is destroyed.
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
    // A step changes State, and the next pass acts on the new state.
    while (!isInterruptionRequested()) {
        try {
            Act(FShared.State);
        } catch (const std::exception &error) {
            Trace(QStringLiteral(u"客户端更新出错 ") + QString::fromStdString(error.what()));
            // Goes straight to rsDone and skips FinishStep, so the kFailed text stays on the
            // label.
            FShared.Failed = true;
            FShared.SetStatusText(kFailed);
            FShared.State = rsDone;
        }
        // The short sleep keeps a state with nothing to do from spinning at full speed.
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
    // The shared values are reset before anything is queued, so the presenter does not point at a
    // file from an earlier run.
    FShared.Failed = false;
    FShared.CurrentFile = nullptr;
    FShared.CurrentIndex = 0;
    FShared.QueuedCount = 0;
    FShared.SetStatusText(statusText);
    PublishClientState();
}

void TDownLoads::PublishClientState()
{
    // A client without a folder never counts as complete.
    FShared.ClientComplete = !FSource.Client.folder.isEmpty()
        && ClientInstallState(FSource.Client) == TClientInstall::Installed;
}

void TDownLoads::CheckClient()
{
    BeginCheck(kChecking);
    const QString folder = FSource.Client.folder;
    const QString mainPackage = MainPackageName(FSource.Client.kind);
    // FinishStep also skips writing the start environment in this case, because the folder is
    // empty.
    if (folder.isEmpty()) { // no client folder decided: nothing to keep current
        FShared.State = rsFinish;
        return;
    }
    try {
        // A main package kept from an earlier run is unpacked again without being fetched
        // again while its state file vouches for it; a repair fetches it whatever is there.
        if (FRepair)
            DiscardPackage(folder + mainPackage);
        // FRepair is cleared once used, so only one check discards and fetches the main package
        // again.
        if (FRepair || !FShared.ClientComplete) {
            FRepair = false;
            Queue({ mainPackage, folder + mainPackage, folder, FSource.WinUrl + mainPackage + FSource.ResVer, true });
        }
        // The patch is queued after the main package, so DownloadStep reaches it only once the
        // main package is in place. If the version fetch throws, the main package stays queued.
        QueueWhenNewer(FSource.WinUrl + kVersionDocument, folder + kVersionDocument,
            { kPatchPackage, folder + kPatchPackage, folder, FSource.WinUrl + kPatchPackage + FSource.ResVer, true });
    } catch (const std::exception &error) {
        Trace(QStringLiteral(u"取得更新信息失败 ") + QString::fromStdString(error.what()));
    }
    // The state is reached even after an exception, and it depends only on whether anything was
    // queued.
    FShared.State = FFileList.empty() ? rsFinish : rsDownload;
}

void TDownLoads::CheckFirstAid()
{
    BeginCheck(kCheckingFirstAid);
    // The bitness selects the names of the document, the package and the tool folder.
    const bool bo64 = os::Is64BitSystem();
    const QString folder = LauncherFolder();
    const QString document = FirstAidVersionFileName(bo64);
    const QString package = FirstAidPackageName(bo64);
    const QString toolFolder = folder + FirstAidFolderName(bo64);
    try {
        // The first-aid package leaves InstallsClient at false and adds no ResVer to its address.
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
        QFile::remove(SegmentStatePath(folder + package)); // it vouched for a downloaded copy
        // It is unpacked with default events, so there is no progress report and no stop check.
        UnpackPackage(folder + package, toolFolder, {});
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
    // Nothing newer is announced: the server's text becomes the local document at once and nothing
    // is fetched.
    if (!announced->Newer) {
        SaveVersionDocument(localDocument, announced->Document);
        return;
    }
    // What lies there may be an older package or a carried copy. Only a validator in its state
    // file tells the announced one from another of the same length at the same address.
    const std::optional<TSegmentState> state = LoadSegmentState(SegmentStatePath(package.FullName));
    if (!state || state->Validator.isEmpty())
        DiscardPackage(package.FullName);
    // Recorded only once every package of the run is in place, so that a failed update is
    // tried again.
    FPendingDocument = TPendingDocument { &Queue(package), localDocument, announced->Document };
}

TDownLoadFile &TDownLoads::Queue(const TPackageFile &package)
{
    // Locked because Stop walks the list from another thread.
    const QMutexLocker lock(&FListLock);
    FFileList.push_back(std::make_unique<TDownLoadFile>(package, FSource.Client.kind, FSource.Configuration.sAppName.Text()));
    FShared.QueuedCount = int(FFileList.size());
    // The reference stays valid as the list grows, because each element is held by unique_ptr;
    // FPendingDocument keeps a pointer to it.
    return *FFileList.back();
}

void TDownLoads::DownloadStep()
{
    FShared.SetStatusText(kDownloading);
    for (std::size_t i = 0; i < FFileList.size(); ++i) {
        TDownLoadFile &file = *FFileList[i];
        FShared.CurrentIndex = int(i);
        // CurrentFile is set even for a finished file, so the overall bar still moves past it.
        FShared.CurrentFile = &file;
        if (file.FFinish)
            continue;
        try {
            // A refusal from the server throws here; the file stays unfinished, and the loop stops
            // at the check below.
            file.DownLoad();
        } catch (const std::exception &error) {
            Trace(QStringLiteral(u"下载失败 %1: %2").arg(file.FUrl, QString::fromStdString(error.what())));
        }
        // Unpacking the main package may have completed the client, so the presenter may enable
        // the server tree again.
        PublishClientState();
        if (!file.FFinish)
            break; // a patch goes only over the main package it belongs to
    }
    // Cleared so that the presenter stops reading the package while the step ends.
    FShared.CurrentFile = nullptr;
    // If the main package arrived but the patch did not, the document is not saved, and the next
    // run still sees the older local version and tries again.
    const bool allInPlace = std::all_of(FFileList.begin(), FFileList.end(), [](const auto &file) { return file->FFinish; });
    if (FPendingDocument && allInPlace)
        SaveVersionDocument(FPendingDocument->Path, FPendingDocument->Text);
    FShared.State = rsFinish;
}

void TDownLoads::FinishStep()
{
    std::vector<const TDownLoadFile *> unfinished;
    for (const std::unique_ptr<TDownLoadFile> &file : FFileList) {
        if (!file->FFinish)
            unfinished.push_back(file.get());
    }
    // A run in which any package is unfinished counts as failed, even when no step threw.
    FShared.Failed = !unfinished.empty();
    FShared.SetStatusText(unfinished.empty() ? kFinished : IncompleteText(unfinished));
    if (!FSource.Client.folder.isEmpty())
        WriteStartInOneEnvironment(FSource.Configuration, FSource.Client);
    FShared.State = rsDone;
}

QString TDownLoads::LauncherFolder() const
{
    // The launcher's own folder, with a trailing slash, so that file names can be appended to it
    // directly.
    return QFileInfo(FSource.LauncherPath).absolutePath() + QLatin1Char('/');
}

} // namespace zelto
