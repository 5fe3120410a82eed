/*
 * Restores the real names of the files directly inside an unpacked cocos client folder and gives
 * its game module the name Game.exe. ModifyExeFileName lists the folder once, passes over the
 * launcher's own files, turns each other name back through Utf8NameFromAnsi and renames through
 * RenameInFolder. RenameInFolder returns the name the file really has afterwards, so a later
 * rename to Game.exe starts from the right name.
 */
#include "update/CocosNameRepair.h"

#include "base/PathHelpers.h"
#include "base/Trace.h"
#include "os/AnsiCodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zelto {
namespace {

const QString kGameExe = QStringLiteral("Game.exe");

// Compares in upper case, so "a.exe" and "B.Exe" both count; only the text after the last dot
// matters, so "x.exe.bak" does not.
bool IsExe(const QString &name) { return QFileInfo(name).suffix().toUpper() == QLatin1String("EXE"); }

// The name the file has afterwards. A rename onto an existing file fails, as on Windows:
// nothing is overwritten.
QString RenameInFolder(const QDir &folder, const QString &from, const QString &to)
{
    const QString source = PathInFolder(folder, from);
    // A name that needs no repair counts as kept, with no call to the file system.
    if (from == to || QFile::rename(source, PathInFolder(folder, to)))
        return to;
    Trace(QStringLiteral(" ModifyExeFileName failed %1 -> %2").arg(source, to));
    return from;
}

} // namespace

QString Utf8NameFromAnsi(const QString &name)
{
    const QByteArray ansi = os::ToAnsi(name);
    // A name the code page cannot carry comes back changed from the round trip, so it is left as
    // it is.
    if (os::FromAnsi(ansi) != name)
        return name;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(ansi);
    // A name in plain ASCII decodes to itself; invalid UTF-8 bytes set the error and keep the
    // original name.
    return utf8.hasError() ? name : decoded;
}

void ModifyExeFileName(const QString &folder, const QString &appName)
{
    Trace(QStringLiteral(" ModifyExeFileName ") + folder);
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        // The emptiness test is needed because contains("") is true for every name.
        if (IsExe(name) && !appName.isEmpty() && name.contains(appName))
            continue;
        // The list is taken once, so a file that is gone since then is skipped.
        if (!QFileInfo::exists(file.filePath()))
            continue;
        const QString description = GetFileDescription(file.filePath());
        if (description == QStringView(kLauncherDescription))
            continue;
        const QString newName = Utf8NameFromAnsi(name);
        Trace(QStringLiteral(" ModifyExeFileName oldfn ") + file.filePath());
        Trace(QStringLiteral(" ModifyExeFileName newfn ") + newName);
        const QString current = RenameInFolder(dir, name, newName);
        // This goes by newName's suffix but renames `current`, so after a failed first rename the
        // file is still moved from its old name.
        if (IsExe(newName) && description == QLatin1String(kGameModuleDescription))
            RenameInFolder(dir, current, kGameExe);
    }
}

} // namespace zelto
