#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

// A scratch folder for the targets that read and write files, made the temporary and the cache
// folder as well, so that units writing there (settings, caches) stay inside it.
namespace zelto::fuzz {

inline const QTemporaryDir &Scratch()
{
    static const QTemporaryDir scratch;
    static const bool asTemporaryFolder = qputenv("TMPDIR", QFile::encodeName(scratch.path()))
        && qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch.path()));
    Q_UNUSED(asTemporaryFolder);
    return scratch;
}

// Replaces the file's content; a scratch file that cannot be written ends the run.
inline void WriteScratchFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
}

} // namespace zelto::fuzz
