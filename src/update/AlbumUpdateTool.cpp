#include "update/uUpdateTools.h"

#include "deploy/Deployment.h"
#include "update/AlbumPayload.h"
#include "update/UpdateFiles.h"
#include "update/UpdatePageScrapes.h"
#include "update/UpdateTransfer.h"

#include <QFile>
#include <QFileInfo>

namespace zelto {
namespace {

// A picture is decoded whole in memory: one larger than this is no album picture.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;


// The payload of a downloaded picture; nothing when it cannot be read or is no payload picture.
std::optional<QByteArray> PayloadOf(const QString &pictureFile)
{
    QFile file(pictureFile);
    if (file.size() > kMaxPictureBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return AlbumPicturePayload(file.readAll());
}

} // namespace

TAlbumItem::~TAlbumItem()
{
    if (!FFileName.isEmpty())
        QFile::remove(FFileName);
}

bool TAlbumItem::Download()
{
    if (FFileName.isEmpty())
        FFileName = NewTempFile();
    return !FFileName.isEmpty() && TransferToFile(Url, FFileName).Complete;
}

void TAlbumUpdateTool::Prepare()
{
    const std::optional<QString> page = FetchPage(FUpdateItem.Url);
    const QString picSign = page ? ScrapePicSign(*page) : QString();
    if (picSign.isEmpty())
        return;
    const std::optional<QString> pictures = FetchPage(WithTrailingSeparator(deploy::AlbumBase()) + QStringLiteral("picture/detail/") + picSign);
    if (!pictures)
        return;
    for (const QString &address : ScrapeAlbumPictures(*pictures))
        FItems.push_back(std::make_unique<TAlbumItem>(address));
}

bool TAlbumUpdateTool::DoDownload()
{
    if (FOnBegin)
        FOnBegin(FUpdateItem);
    FPosition = 0;
    // A missing picture would leave a hole in the file: the first one that fails ends the transfer.
    bool whole = true;
    for (const std::unique_ptr<TAlbumItem> &picture : FItems) {
        whole = picture->Download();
        if (!whole)
            break;
        ++FPosition;
        Progress(Size(), FPosition);
    }
    if (FOnEnd)
        FOnEnd(FUpdateItem);
    FFileISOk = whole && JoinPayloads();
    return FFileISOk;
}

bool TAlbumUpdateTool::JoinPayloads()
{
    QFile file(FTempFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    qint64 joined = 0;
    for (const std::unique_ptr<TAlbumItem> &picture : FItems) {
        const std::optional<QByteArray> payload = PayloadOf(picture->FFileName);
        if (!payload || file.write(*payload) != payload->size())
            return false;
        joined += payload->size();
    }
    return file.flush() && joined > 0;
}

} // namespace zelto
