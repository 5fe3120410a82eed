#pragma once

#include "base/GameClient.h"
#include "update/WriteFailure.h"

#include <QString>

#include <atomic>

// One package of a client update run: transferred into its local file (going on from what
// an earlier attempt left), then unpacked into its folder. The run's worker thread drives it;
// the presenter on the user-interface thread reads its step and progress meanwhile.
namespace zelto {

enum class TDownLoadStep { dDownLoad, dUnZipFile };

struct TPackageFile {
    QString FileName; // shown in the progress text
    QString FullName; // the local package
    QString FilePath; // the folder it is unpacked into
    QString Url;
    // Unpacked into the client folder: the client counts as incomplete until it is in place.
    bool InstallsClient = false;
};

class TDownLoadFile {
public:
    // `kind` decides the unpacking; `appName` is the configuration record's sAppName.
    TDownLoadFile(const TPackageFile &package, TClientKind kind, const QString &appName);

    // Transfers at most twice and unpacks at most twice, three attempts in all, until the
    // package is unpacked or Stop is called. Throws TTransferError when the server refuses it.
    void DownLoad();
    void Stop() { FStop = true; }

    const QString FFileName;
    const QString FFullName;
    const QString FFilePath;
    const QString FUrl;
    const bool FInstallsClient;
    bool FFinish = false; // downloaded and unpacked
    // Why it did not finish, when its folder tells (a full disk, no permission, not a folder).
    TWriteFailure FFailure = TWriteFailure::None;

    // Progress of the present step: bytes while transferring, percent while unpacking.
    std::atomic<qint64> FWorkCountMax { 0 };
    std::atomic<qint64> FWorkCountCur { 0 };
    std::atomic<TDownLoadStep> FDownLoadStep { TDownLoadStep::dDownLoad };

private:
    void Transfer();
    bool Unpack();
    bool UnpackAndRepairNames();

    const TClientKind FKind;
    const QString FAppName;
    std::atomic<bool> FStop { false };
    bool FDownFinish = false; // the whole document arrived
    int FDownLoadCount = 0;
};

// Removes a package and the state of its transfer: it is fetched again from nothing.
void DiscardPackage(const QString &fullName);

} // namespace zelto
