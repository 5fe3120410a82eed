/*
 * Writes a file so that it replaces an old one whole or not at all. TReplacedFile wraps QSaveFile,
 * counts the bytes it accepts and keeps the first error. Commit checks that count both before and
 * after putting the file in place. ReplaceFileContent runs Open, Write and Commit in that order,
 * while the unsynced variant renames a temporary file from the same folder.
 */
#include "os/ReplacedFile.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <csignal>
#include <filesystem>

namespace zelto::os {

TReplacedFile::TReplacedFile(const QString &path)
    : FFile(path)
{
}

bool TReplacedFile::Open()
{
    // Unbuffered, every write reaches the system at once and a failure shows where it happens.
    return FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || Fail(FFile.errorString());
}

bool TReplacedFile::Write(QByteArrayView bytes)
{
    if (!FError.isEmpty())
        return false;
    // A short write counts as a failure, and the running count is checked again in Commit.
    if (FFile.write(bytes.data(), bytes.size()) != bytes.size())
        return Fail(FFile.errorString());
    FWritten += bytes.size();
    return true;
}

bool TReplacedFile::Commit()
{
    if (FError.isEmpty() && (!FFile.flush() || FFile.error() != QFileDevice::NoError))
        Fail(FFile.errorString());
    // A write that was lost without reporting an error still fails here, because the file's size
    // must equal the sum of the accepted writes.
    if (FError.isEmpty() && FFile.size() != FWritten)
        Fail(QStringLiteral("%1 of %2 bytes stored").arg(FFile.size()).arg(FWritten));
    if (!FError.isEmpty()) {
        // cancelWriting makes the following commit discard the new file instead of replacing the
        // old one.
        FFile.cancelWriting();
        FFile.commit(); // drops the new file
        return false;
    }
    if (!FFile.commit())
        return Fail(FFile.errorString());
    const qint64 stored = QFileInfo(FFile.fileName()).size();
    return stored == FWritten || Fail(QStringLiteral("%1 of %2 bytes stored").arg(stored).arg(FWritten));
}

bool TReplacedFile::Fail(const QString &why)
{
    // Only the first failure is kept, so later failures do not hide the cause; returning false
    // lets callers write `ok || Fail(...)`.
    if (FError.isEmpty())
        FError = QStringLiteral("%1: %2").arg(FFile.fileName(), why.isEmpty() ? QStringLiteral("write failed") : why);
    return false;
}

bool ReplaceFileContentUnsynced(const QString &path, QByteArrayView bytes)
{
    // The template keeps the temporary file in the target's folder, so the rename below stays on
    // one file system and swaps the content in one step.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush() || file.size() != bytes.size())
        return false;
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(), QFile::encodeName(path).toStdString(), error);
    if (error)
        return false;
    file.setAutoRemove(false); // it is the file now
    return true;
}

// With SIGXFSZ ignored, an oversized write returns an error (EFBIG) instead of the signal ending
// the process.
void TreatFileSizeLimitAsFullDisk() { std::signal(SIGXFSZ, SIG_IGN); }

bool ReplaceFileContent(const QString &path, QByteArrayView bytes, QString *error)
{
    TReplacedFile file(path);
    const bool written = file.Open() && file.Write(bytes) && file.Commit();
    if (!written && error)
        *error = file.ErrorString();
    return written;
}

} // namespace zelto::os
