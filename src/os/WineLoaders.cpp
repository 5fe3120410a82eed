/*
 * Finds Wine's 32-bit and 64-bit loaders by scanning folders in order. For each bitness it keeps
 * the first executable file of the matching name whose ELF class matches that bitness.
 */
#include "os/WineLoaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelto::os {
namespace {

// ELF identification: the magic, then the class byte (1: 32-bit, 2: 64-bit).
int ElfBits(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray identification = file.read(5);
    if (identification.size() != 5 || !identification.startsWith("\x7F" "ELF"))
        return 0;
    // Any class byte other than 1 or 2 gives 0, which matches neither bitness.
    return identification.at(4) == 1 ? 32 : identification.at(4) == 2 ? 64 : 0;
}

bool IsLoader(const QString &path, int bits)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable() && ElfBits(path) == bits;
}

} // namespace

QStringList WineLoaderFolders()
{
    QStringList folders = qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // This folder is appended last, so a loader found on PATH wins over Debian's.
    folders << QStringLiteral("/usr/lib/wine");
    return folders;
}

TWineLoaders FindWineLoaders(const QStringList &folders)
{
    TWineLoaders loaders;
    for (const QString &folder : folders) {
        const QString wine = folder + QStringLiteral("/wine");
        const QString wine64 = folder + QStringLiteral("/wine64");
        // A "wine" script is not an ELF file and is passed over, so a later folder's wine can
        // still be taken.
        if (loaders.loader32.isEmpty() && IsLoader(wine, 32))
            loaders.loader32 = wine;
        if (loaders.loader64.isEmpty() && IsLoader(wine64, 64))
            loaders.loader64 = wine64;
    }
    return loaders;
}

} // namespace zelto::os
