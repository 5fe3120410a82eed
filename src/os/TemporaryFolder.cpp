#include "os/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace zelto::os {
namespace {

constexpr mode_t kOwnerOnly = 0700;
constexpr mode_t kOthersAccess = 0077;
constexpr char kFolderName[] = "zelto-launcher";

} // namespace

QString TemporaryFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = cache + QLatin1Char('/') + QLatin1String(kFolderName);
    const QByteArray path = QFile::encodeName(folder);
    QDir().mkpath(cache);
    // Made closed from the start, so no other user can open it even for a moment.
    if (mkdir(path.constData(), kOwnerOnly) != 0) {
        struct stat status {};
        if (stat(path.constData(), &status) == 0 && status.st_uid == geteuid() && (status.st_mode & kOthersAccess) != 0)
            chmod(path.constData(), kOwnerOnly);
    }
    return folder + QLatin1Char('/');
}

} // namespace zelto::os
