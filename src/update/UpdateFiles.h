#pragma once

#include <QFileDevice>
#include <QString>

// The files of the update code: temporary files and folders, and installing a file over
// another. A copy is written under a temporary name beside its target and takes its place
// only when whole, so that a failed copy (a full disk, a source that cannot be read) leaves
// the old target as it was.
namespace zelto {

// The folder with "/" added unless it ends with a separator ("/", or "\" as the catalogue writes it).
QString WithTrailingSeparator(const QString &folder);

// Whether the path, once "." and ".." are resolved, lies inside the folder.
bool IsInsideFolder(const QString &path, const QString &folder);

// A new empty file in the launcher's temporary folder (os/TemporaryFolder.h), named "tmp" and a unique suffix, kept until deleted; empty text
// when none could be made.
QString NewTempFile();

// False when the copy could not be made; the target is then unchanged.
bool ReplaceFileWithCopy(const QString &source, const QString &target, QFileDevice::Permissions permissions);

// The permissions a replacement keeps: those of the file it replaces, or rw-r--r-- for a new one.
QFileDevice::Permissions PermissionsToKeep(const QString &target);

} // namespace zelto
