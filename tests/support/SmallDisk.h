#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

namespace zelto::testing {

// A file system of its own at `folder` (created when missing) for the length of a test: a
// small disk that fills up, or one that takes no writes at all. Mounting needs the right to
// (root, as the project's tests run); Mounted() says whether it worked.
class ScopedSmallDisk {
public:
    enum class TAccess { ReadWrite, ReadOnly };

    ScopedSmallDisk(const QString &folder, qint64 bytes, TAccess access = TAccess::ReadWrite)
        : FFolder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        const unsigned long flags = access == TAccess::ReadOnly ? MS_RDONLY : 0;
        FMounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", flags, options.constData()) == 0;
    }
    ~ScopedSmallDisk()
    {
        if (FMounted)
            ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
    }
    ScopedSmallDisk(const ScopedSmallDisk &) = delete;
    ScopedSmallDisk &operator=(const ScopedSmallDisk &) = delete;

    bool Mounted() const { return FMounted; }

private:
    QString FFolder;
    bool FMounted = false;
};

} // namespace zelto::testing
