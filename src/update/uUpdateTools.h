#pragma once

#include "catalog/uServerList.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The update tools: each brings the file of one update item up to date. It decides whether
// the installed copy is stale, fetches the new copy from its kind of source (plain HTTP, two
// netdisk share pages, FTP, a photo album) into a temporary file, and installs it under the
// home folder: copied, or unpacked when it is a RAR archive. A file that did not arrive whole,
// or whose digest is not the item's, is never installed.
namespace zelto {

using TUpdateEvent = std::function<void(const TUpdateItem &item)>;
using TPrintEvent = std::function<void(const TUpdateItem &item, const QString &value)>;
using TProgressEvent = std::function<void(const TUpdateItem &item, qint64 allSize, qint64 position)>;
// Answers whether the item is stale, instead of the tool's own rule.
using TCheckNeedUpdateEvent = std::function<bool(const TUpdateItem &item)>;

class TUpdateTool {
public:
    static const QString kChecking;       // "正在检查："
    static const QString kUpdating;       // "正在更新："
    static const QString kUpdated;        // "更新完成："
    static const QString kUpdateFailed;   // "更新失败："
    static const QString kDownloadFailed; // "下载失败", after the file name

    // A new tool of the class for the item's DownKind; none for an unknown kind.
    static std::unique_ptr<TUpdateTool> CreateTool(TUpdateItem &item);

    virtual ~TUpdateTool();
    TUpdateTool(const TUpdateTool &) = delete;
    TUpdateTool &operator=(const TUpdateTool &) = delete;

    virtual qint64 Size() const = 0;
    virtual void Prepare() {}
    virtual bool DoDownload() = 0; // fetches into the temporary file; true when it arrived whole

    // Stale: the target file is missing, or its MD5 differs from Code (letter case aside).
    bool CheckNeedUpdate();
    // Check, fetch and install; reports each step through FOnPrint.
    void Download();
    // Installs the fetched content; false when nothing (or not everything) was installed, and
    // when it is not the content Code describes (see ArrivedAsDescribed).
    bool Setup();
    // Unpacks the fetched archive into a new folder (FExtractPath) and adds each file's path
    // there to `files`; without Zip, adds the temporary file itself. False when an archive
    // cannot be unpacked.
    bool ExtractFiles(QStringList &files);
    // The target folder (ending with "/") and file. In Path, "\" counts as a separator: "$"
    // first stands for the resource folder, ".\" first is dropped, empty is the home folder.
    QString GetFullPath() const;
    QString GetFullName() const;
    void DeleteFile();

    TUpdateItem &FUpdateItem;
    QString FExtractPath;
    QString FTempFileName;  // created empty with the tool, prefix "tmp", in the temporary folder
    QStringList FFileList;  // the files of the fetched archive, "/" between folders
    bool FFileISOk = false; // the fetched content is usable
    TUpdateEvent FOnBegin;
    TUpdateEvent FOnEnd;
    TPrintEvent FOnPrint;
    TProgressEvent FOnProgress;
    TCheckNeedUpdateEvent FCheckUpdateEvent;
    QString FHomePath;
    bool FDeleteTempFile = true;
    QString FResourcePath;

protected:
    explicit TUpdateTool(TUpdateItem &item);
    void Print(const QString &text) const;
    void Progress(qint64 allSize, qint64 position) const;

private:
    // Whether the fetched content has the item's digest (letter case aside), or the item has
    // none: a file's own, an archive's that of its file named like the item or, holding no
    // such file, its own. Content of another digest would be fetched again on every start.
    bool ArrivedAsDescribed() const;
    bool UnpackArchive();
    bool InstallUnpacked(const QString &folder) const;
};

class THttpUpdateTool : public TUpdateTool {
public:
    explicit THttpUpdateTool(TUpdateItem &item);
    qint64 Size() const override { return FAllSize; }
    bool DoDownload() override;

    qint64 FAllSize = 0;  // the announced length
    qint64 FPosition = 0; // bytes received
    bool FDocEnded = false;

protected:
    QString FAddress; // what is transferred: the item's address, or the one a page gave
};

// A netdisk share: Prepare finds the file's address on the share's page(s).
class TNetdiskUpdateTool : public THttpUpdateTool {
public:
    using THttpUpdateTool::THttpUpdateTool;
    bool DoDownload() override; // the transfer when the address was found, else "下载失败"

    bool FURLChecked = false;
};

class TBAIDUStoreUpdateTool final : public TNetdiskUpdateTool {
public:
    using TNetdiskUpdateTool::TNetdiskUpdateTool;
    void Prepare() override; // the address becomes the item's Url as well
};

class T360StoreUpdateTool final : public TNetdiskUpdateTool {
public:
    using TNetdiskUpdateTool::TNetdiskUpdateTool;
    void Prepare() override; // the address from the netdisk host's download page
};

// FTP sources are not served: every transfer fails.
class TFtpUpdateTool final : public TUpdateTool {
public:
    explicit TFtpUpdateTool(TUpdateItem &item) : TUpdateTool(item) {}
    qint64 Size() const override { return 0; }
    bool DoDownload() override { return false; }
};

// One picture of an album, in its own temporary file while the tool lives.
class TAlbumItem {
public:
    explicit TAlbumItem(QString url) : Url(std::move(url)) {}
    ~TAlbumItem();
    TAlbumItem(const TAlbumItem &) = delete;
    TAlbumItem &operator=(const TAlbumItem &) = delete;

    bool Download(); // into a new temporary file; true when the picture arrived whole

    QString FFileName;
    QString Url;
};

// A photo album whose pictures carry the file in their pixels.
class TAlbumUpdateTool final : public TUpdateTool {
public:
    explicit TAlbumUpdateTool(TUpdateItem &item) : TUpdateTool(item) {}
    qint64 Size() const override { return qint64(FItems.size()); }
    void Prepare() override;    // the pictures, in the order of their names
    bool DoDownload() override; // every picture, then their payloads joined

    qint64 FPosition = 0;
    std::vector<std::unique_ptr<TAlbumItem>> FItems;

private:
    bool JoinPayloads();
};

} // namespace zelto
