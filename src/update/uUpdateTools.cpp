/*
 * Implements the update tools, one per DownKind, that bring a single update item up to date.
 * Download runs CheckNeedUpdate, Prepare (where netdisk tools resolve the real address),
 * DoDownload into FTempFileName, and then Setup. Setup checks the digest and copies the file, or
 * unpacks the RAR into a fresh folder and copies each entry under the home path. DoDownload sets
 * FFileISOk for Setup to read, and UnpackArchive fills FExtractPath and FFileList for
 * ArrivedAsDescribed and InstallUnpacked. The destructor removes the temporary file unless
 * FDeleteTempFile was cleared.
 */
#include "update/uUpdateTools.h"

#include "base/Digests.h"
#include "base/Guid.h"
#include "base/Trace.h"
#include "deploy/Deployment.h"
#include "os/TemporaryFolder.h"
#include "update/ArchiveExtraction.h"
#include "update/UpdateFiles.h"
#include "update/UpdatePageScrapes.h"
#include "update/UpdateTransfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace zelto {

const QString TUpdateTool::kChecking = QStringLiteral(u"正在检查：");
const QString TUpdateTool::kUpdating = QStringLiteral(u"正在更新：");
const QString TUpdateTool::kUpdated = QStringLiteral(u"更新完成：");
const QString TUpdateTool::kUpdateFailed = QStringLiteral(u"更新失败：");
const QString TUpdateTool::kDownloadFailed = QStringLiteral(u"下载失败");

namespace {

// The catalogue writes folders the Windows way; here "\" is a separator like "/".
QString WithSlashes(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

} // namespace

// There is no default case: a DownKind not listed falls through to nullptr, which callers must
// check.
std::unique_ptr<TUpdateTool> TUpdateTool::CreateTool(TUpdateItem &item)
{
    switch (item.DownKind) {
    case TupDownKind::dkHttp: return std::make_unique<THttpUpdateTool>(item);
    case TupDownKind::dkBAIDUNetDisk: return std::make_unique<TBAIDUStoreUpdateTool>(item);
    case TupDownKind::dt360NetDisk: return std::make_unique<T360StoreUpdateTool>(item);
    case TupDownKind::dkFtp: return std::make_unique<TFtpUpdateTool>(item);
    case TupDownKind::dkAlbum: return std::make_unique<TAlbumUpdateTool>(item);
    }
    return nullptr;
}

// FUpdateItem is a reference, so the item must outlive the tool; the netdisk Prepare writes a
// resolved Url back into it.
TUpdateTool::TUpdateTool(TUpdateItem &item)
    : FUpdateItem(item)
    , FTempFileName(NewTempFile())
{
}

TUpdateTool::~TUpdateTool()
{
    if (FDeleteTempFile)
        DeleteFile();
}

void TUpdateTool::Print(const QString &text) const
{
    if (FOnPrint)
        FOnPrint(FUpdateItem, text);
}

void TUpdateTool::Progress(qint64 allSize, qint64 position) const
{
    if (FOnProgress)
        FOnProgress(FUpdateItem, allSize, position);
}

QString TUpdateTool::GetFullPath() const
{
    // Both pieces may carry a separator at the joint: a "$" Path followed by "\data" leaves
    // "/data/" after the resource folder. The final replacement collapses the resulting "//".
    QString path = WithTrailingSeparator(WithSlashes(FUpdateItem.Path));
    if (path.startsWith(QLatin1Char('$')))
        path = WithTrailingSeparator(WithSlashes(FResourcePath)) + path.mid(1);
    else if (path.startsWith(QLatin1String("./")))
        path = path.mid(2);
    QString folder = WithTrailingSeparator(FHomePath) + path;
    return folder.replace(QStringLiteral("//"), QStringLiteral("/"));
}

QString TUpdateTool::GetFullName() const { return GetFullPath() + WithSlashes(FUpdateItem.FileName); }

void TUpdateTool::DeleteFile()
{
    if (!FTempFileName.isEmpty() && QFileInfo::exists(FTempFileName))
        QFile::remove(FTempFileName);
}

bool TUpdateTool::CheckNeedUpdate()
{
    // A set FCheckUpdateEvent decides alone: no checking message is printed and no file is hashed.
    if (FCheckUpdateEvent)
        return FCheckUpdateEvent(FUpdateItem);
    Print(kChecking + FUpdateItem.FileName);
    const QString target = GetFullName();
    if (!QFileInfo(target).isFile())
        return true;
    // An item without Code counts as current as soon as its target file exists.
    return !FUpdateItem.Code.isEmpty() && FileMD5(target).compare(FUpdateItem.Code, Qt::CaseInsensitive) != 0;
}

void TUpdateTool::Download()
{
    if (!CheckNeedUpdate())
        return;
    Print(kUpdating + FUpdateItem.FileName);
    // Prepare reports nothing itself; the netdisk tools pass its outcome to DoDownload through
    // FURLChecked.
    Prepare();
    // "Done" only once the file is in place: a fetched file that cannot be installed failed too.
    const bool installed = DoDownload() && Setup();
    Print((installed ? kUpdated : kUpdateFailed) + FUpdateItem.FileName);
}

bool TUpdateTool::Setup()
{
    // FFileISOk comes only from DoDownload, so Setup installs nothing for a tool whose transfer
    // failed or was never run.
    if (!FFileISOk || !QFileInfo::exists(FTempFileName))
        return false;
    const QString folder = GetFullPath();
    const QString target = GetFullName();
    // A target that resolves outside FHomePath, for example through ".." in Path or FileName, is
    // refused before any folder is created.
    if (!IsInsideFolder(target, FHomePath)) {
        Trace(QStringLiteral("更新目标不在登陆器目录内 %1").arg(target));
        return false;
    }
    if (!QDir().mkpath(folder))
        return false;
    // For a plain file, the temporary file's digest is checked before the target is replaced.
    if (!FUpdateItem.Zip)
        return ArrivedAsDescribed() && ReplaceFileWithCopy(FTempFileName, target, PermissionsToKeep(target));
    // Unpacking comes before the digest check because that check may hash a file inside the
    // unpacked folder; UnpackArchive removes its folder itself on failure.
    if (!UnpackArchive())
        return false;
    const bool installed = ArrivedAsDescribed() && InstallUnpacked(folder);
    // The unpacked folder is removed whether or not installation succeeded.
    QDir(FExtractPath).removeRecursively();
    return installed;
}

bool TUpdateTool::ArrivedAsDescribed() const
{
    if (FUpdateItem.Code.isEmpty())
        return true;
    const QString name = WithSlashes(FUpdateItem.FileName);
    // For an archive holding a file named like the item, that extracted file is hashed; otherwise
    // the temporary file (the archive itself) is.
    const QString file = FUpdateItem.Zip && FFileList.contains(name) ? FExtractPath + name : FTempFileName;
    const QString digest = FileMD5(file);
    if (digest.compare(FUpdateItem.Code, Qt::CaseInsensitive) == 0)
        return true;
    Trace(QStringLiteral(u"更新文件校验失败 %1: %2").arg(FUpdateItem.FileName, digest));
    return false;
}

bool TUpdateTool::UnpackArchive()
{
    FFileList.clear();
    // Each unpack gets a new GUID-named folder, so repeated unpacks never mix their entries.
    FExtractPath = os::TemporaryFolder() + NewGuidHex() + QLatin1Char('/');
    const TExtraction extraction = ExtractArchive(FTempFileName, TArchiveFormat::Rar, FExtractPath);
    // Refused entries are only traced; the extraction can still count as Ok without them.
    for (const QString &refused : extraction.Refused)
        Trace(QStringLiteral("压缩包条目未解压 %1").arg(refused));
    if (!extraction.Ok) {
        Trace(QStringLiteral("无法解压 %1: %2").arg(FUpdateItem.FileName, extraction.Error));
        QDir(FExtractPath).removeRecursively();
        return false;
    }
    // Folder entries are left out; FFileList holds only file names relative to FExtractPath.
    for (const TExtractedEntry &entry : extraction.Entries)
        if (!entry.Folder)
            FFileList << entry.Name;
    return true;
}

bool TUpdateTool::InstallUnpacked(const QString &folder) const
{
    // The loop stops at the first failure, and files already replaced by then stay replaced.
    for (const QString &name : FFileList) {
        const QString target = folder + name;
        if (!QDir().mkpath(QFileInfo(target).path())
            || !ReplaceFileWithCopy(FExtractPath + name, target, PermissionsToKeep(target)))
            return false;
    }
    return true;
}

bool TUpdateTool::ExtractFiles(QStringList &files)
{
    if (!FUpdateItem.Zip) {
        FExtractPath = QFileInfo(FTempFileName).absolutePath() + QLatin1Char('/');
        files << FTempFileName;
        return true;
    }
    if (!UnpackArchive())
        return false;
    for (const QString &name : FFileList)
        files << FExtractPath + name;
    return true;
}

THttpUpdateTool::THttpUpdateTool(TUpdateItem &item)
    : TUpdateTool(item)
    , FAddress(item.Url)
{
}

bool THttpUpdateTool::DoDownload()
{
    // The counters are reset so a repeated DoDownload does not report the previous transfer's
    // numbers.
    FPosition = 0;
    FAllSize = 0;
    const TFileTransfer transfer = TransferToFile(FAddress, FTempFileName, [this](qint64 announced, qint64 received) {
        FAllSize = announced;
        FPosition = received;
        Progress(FAllSize, FPosition);
    });
    FDocEnded = transfer.Complete;
    // An answer that is complete but empty is not usable: FDocEnded can be true while FFileISOk is
    // false.
    FFileISOk = transfer.Complete && transfer.Received > 0;
    return FFileISOk;
}

bool TNetdiskUpdateTool::DoDownload()
{
    // FURLChecked is set only by a successful Prepare, so without it no transfer is attempted at
    // all.
    if (FURLChecked)
        return THttpUpdateTool::DoDownload();
    Print(FUpdateItem.FileName + kDownloadFailed);
    return false;
}

void TBAIDUStoreUpdateTool::Prepare()
{
    const std::optional<QString> page = FetchPage(FUpdateItem.Url);
    const std::optional<QString> address = page ? ScrapeDlinkAddress(*page) : std::nullopt;
    // A failed page fetch or a missing dlink marker leaves FURLChecked false.
    if (!address)
        return;
    // Writing the address into the shared item means later reads of its Url see the resolved
    // address.
    FUpdateItem.Url = *address;
    FAddress = *address;
    FURLChecked = true;
}

void T360StoreUpdateTool::Prepare()
{
    const std::optional<QString> page = FetchPage(FUpdateItem.Url);
    if (!page)
        return;
    const TShareIds ids = ScrapeShareIds(*page);
    // Both ids are needed to build the download page's query.
    if (ids.surl.isEmpty() || ids.nid.isEmpty())
        return;
    // The ids come from a page: encoded, they stay values of the query.
    const std::optional<QString> downloadPage = FetchPage(WithTrailingSeparator(deploy::NetdiskHost())
        + QStringLiteral("share/downloadfile?nid=") + QString::fromLatin1(QUrl::toPercentEncoding(ids.nid))
        + QStringLiteral("&shorturl=") + QString::fromLatin1(QUrl::toPercentEncoding(ids.surl)));
    if (!downloadPage)
        return;
    FAddress = ScrapeDownloadUrl(*downloadPage);
    FURLChecked = true;
}

} // namespace zelto
