#include "update/WriteFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace zelto {
namespace {

// Less than this left counts as a full disk after a write failed: file systems keep blocks
// back, so a disk is full before it shows 0 bytes free.
constexpr qint64 kNearlyFullBytes = 1024 * 1024;

} // namespace

TWriteFailure DiagnoseWriteFailure(const QString &folder, qint64 bytesNeeded)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot()) {
        path = info.path();
        info = QFileInfo(path);
    }
    if (!info.isDir())
        return TWriteFailure::NotAFolder;
    const QStorageInfo storage(path);
    if (!info.isWritable() || !info.isExecutable() || storage.isReadOnly())
        return TWriteFailure::NoPermission;
    if (storage.isValid() && storage.bytesAvailable() < std::max(bytesNeeded, kNearlyFullBytes))
        return TWriteFailure::DiskFull;
    return TWriteFailure::None;
}

} // namespace zelto
