/*
 * Path helpers and file copying for the update code. ReplaceFileWithCopy streams the source in 1
 * MiB blocks into an os::TReplacedFile and sets the permissions only after Commit succeeds.
 * PermissionsToKeep supplies the permissions a caller passes in.
 */
#include "update/UpdateFiles.h"

#include "os/ReplacedFile.h"
#include "os/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace zelto {
namespace {

constexpr qint64 kCopyBlockSize = 1024 * 1024;

} // namespace

QString WithTrailingSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('/');
}

bool IsInsideFolder(const QString &path, const QString &folder)
{
    // cleanPath resolves "..", so "home/a/../../etc" is not inside "home", and the added "/" keeps
    // "home2/x" out of "home". Only the path text is compared; the file system is not consulted.
    const QString base = QDir::cleanPath(folder);
    return QDir::cleanPath(path).startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

QString NewTempFile()
{
    QTemporaryFile file(os::TemporaryFolder() + QStringLiteral("tmpXXXXXX"));
    // With autoRemove off, the file outlives this QTemporaryFile object; its name is taken only
    // after a successful open.
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

bool ReplaceFileWithCopy(const QString &source, const QString &target, QFileDevice::Permissions permissions)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    os::TReplacedFile output(target);
    if (!output.Open())
        return false;
    while (!input.atEnd()) {
        const QByteArray block = input.read(kCopyBlockSize);
        // An empty read before atEnd means the read failed; returning before Commit abandons the
        // copy.
        if (block.isEmpty() || !output.Write(block))
            return false;
    }
    return output.Commit() && QFile::setPermissions(target, permissions);
}

QFileDevice::Permissions PermissionsToKeep(const QString &target)
{
    const QFileInfo existing(target);
    if (existing.isFile())
        return existing.permissions();
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
        | QFileDevice::ReadGroup | QFileDevice::ReadOther;
}

} // namespace zelto
