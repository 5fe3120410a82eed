// Arbitrary bytes as a zip package and as a RAR archive, unpacked into a scratch folder the
// way the update tools and the downloader unpack: whatever the entries say, nothing appears
// outside the folder, nothing inside it is a link or a special file, and every entry reported
// as written has a safe name.
#include "FuzzScratch.h"

#include "update/ArchiveExtraction.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

using namespace zelto;

namespace {

// root/archive and root/a/b/target: an entry climbing out of the target, or written relative
// to the current folder (the root), lands in a folder that is watched.
struct TScratch {
    TScratch() { QDir::setCurrent(root.path()); }
    QTemporaryDir root;
    QString archive = root.filePath(QStringLiteral("archive"));
    QString target = root.filePath(QStringLiteral("a/b/target"));
};

bool Allowed(const TScratch &scratch, const QFileInfo &entry)
{
    const QString path = entry.filePath();
    if (path == scratch.archive || path == scratch.root.filePath(QStringLiteral("a"))
        || path == scratch.root.filePath(QStringLiteral("a/b")) || path == scratch.target)
        return true;
    return path.startsWith(scratch.target + u'/') && !entry.isSymLink() && (entry.isFile() || entry.isDir());
}

void CheckScratch(const TScratch &scratch)
{
    QDirIterator walk(scratch.root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        if (!Allowed(scratch, walk.fileInfo()))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TScratch scratch;
    fuzz::WriteScratchFile(scratch.archive, QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    for (const TArchiveFormat format : {TArchiveFormat::Zip, TArchiveFormat::Rar}) {
        const TExtraction extraction = ExtractArchive(scratch.archive, format, scratch.target);
        for (const TExtractedEntry &entry : extraction.Entries)
            if (SafeEntryPath(entry.Name) != entry.Name)
                std::abort();
        CheckScratch(scratch);
        QDir(scratch.target).removeRecursively();
    }
    return 0;
}
