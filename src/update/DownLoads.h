#pragma once

#include "update/DownLoadFile.h"
#include "update/DownRun.h"

#include <QMutex>
#include <QThread>

#include <memory>
#include <optional>
#include <vector>

// The worker thread of one client update run. In the normal mode it fetches the client's main
// package when the main program is missing and the patch package when the server announces a
// newer client; in the first-aid mode it keeps the first-aid tool current, or unpacks the
// carried one and starts it. It reports through the shared run state only.
namespace zelto {

class TDownLoads final : public QThread {
public:
    static const QString kChecking;         // "正在取得更新信息..."
    static const QString kCheckingFirstAid; // "正在取得更新信息360..."
    static const QString kDownloading;      // "正在下载更新软件..."
    static const QString kFinished;         // "更新完成..."
    static const QString kIncomplete;       // some package was not downloaded and unpacked
    static const QString kDiskFull;         // ... because the disk is full
    static const QString kNoPermission;     // ... because the launcher may not write there
    static const QString kNotAFolder;       // ... because the client folder is a file
    static const QString kFailed;           // a step failed outright

    // `Repair` queues the main package even when the main program is there.
    TDownLoads(TDownRunState &shared, const TDownRunSource &source, bool bo360, bool Repair);
    ~TDownLoads() override;

    // Stops every package; the caller also asks the thread to end (requestInterruption).
    void Stop();

protected:
    // Performs the action of the present state until the run is done or the thread is asked
    // to end; an exception in an action ends the run at once.
    void run() override;

private:
    struct TPendingDocument {
        const TDownLoadFile *Package; // the document is recorded once this one is unpacked
        QString Path;
        QString Text;
    };

    void Act(int state);
    void BeginCheck(const QString &statusText);
    void CheckClient();
    void CheckFirstAid();
    void DownloadStep();
    void FinishStep();
    // Fetches the version document; when it announces something newer than the local one,
    // queues the package, else records the document. Throws when the document cannot be had.
    void QueueWhenNewer(const QString &documentUrl, const QString &localDocument, const TPackageFile &package);
    TDownLoadFile &Queue(const TPackageFile &package);
    void PublishClientState();
    QString LauncherFolder() const;

    TDownRunState &FShared;
    const TDownRunSource FSource;
    const bool Fbo360;
    bool FRepair;
    QMutex FListLock; // the list grows on the worker while Stop may run on another thread
    std::vector<std::unique_ptr<TDownLoadFile>> FFileList;
    std::optional<TPendingDocument> FPendingDocument;
};

} // namespace zelto
