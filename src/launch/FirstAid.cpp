/*
 * Extracts the first-aid package carried in the launcher's own file and starts the tool from its
 * unpacked folder. Put360File reads the configuration trailer to locate the 32- or 64-bit package
 * and copies that byte range into a zip next to the launcher. FindAndStart360 then searches the
 * unpacked folder for the tool and starts it. Read and write failures raise std::runtime_error
 * through Fail, while a missing package or a failed start does not.
 */
#include "launch/FirstAid.h"

#include "base/Notifier.h"
#include "base/Trace.h"
#include "launch/ProgramStartText.h"
#include "os/ReplacedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace zelto {
namespace {

// Copies go through reads of 1 MiB, so a large package is never held in memory whole.
constexpr qint64 kCopyChunk = 1 << 20;

QString Bitness(bool bo64) { return bo64 ? QStringLiteral("64") : QStringLiteral("32"); }

[[noreturn]] void Fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

void CopyRange(QFile &from, qint64 offset, qint64 length, const QString &to)
{
    // Commit runs only after every byte of the range has been written, and any failing step throws
    // before it.
    os::TReplacedFile out(to);
    if (!out.Open())
        Fail(out.ErrorString());
    if (!from.seek(offset))
        Fail(QStringLiteral("cannot read %1: %2").arg(from.fileName(), from.errorString()));
    for (qint64 left = length; left > 0;) {
        const QByteArray chunk = from.read(std::min(left, kCopyChunk));
        // An empty read before the full length is copied means the file ended early or failed.
        // Both are errors, so a length larger than the file cannot loop forever.
        if (chunk.isEmpty())
            Fail(QStringLiteral("cannot read %1: %2").arg(from.fileName(), from.errorString()));
        if (!out.Write(chunk))
            Fail(out.ErrorString());
        left -= chunk.size();
    }
    if (!out.Commit())
        Fail(out.ErrorString());
}

void StartTool(const QFileInfo &tool, const TProgramRoad &road)
{
    const os::TProgramStart start = StartProgram(
        tool.absoluteFilePath(), { QStringLiteral("/autoapp"), QStringLiteral("/strict") }, tool.absolutePath(), road);
    if (start.started)
        return;
    // A failed start is traced and shown but not thrown, so StartFirstAidTool still reports the
    // tool as found.
    Trace(QStringLiteral("急救箱拉起失败 %1: %2").arg(tool.absoluteFilePath(), start.reason));
    ShowMessageFromAnyThread(NotStartedText(QStringLiteral(u"急救箱拉起失败 "), start), QStringLiteral(u"提示"),
                             NoticeIcon::Error);
}

} // namespace

QString FirstAidPackageName(bool bo64) { return QStringLiteral("360compkill_%1.zip").arg(Bitness(bo64)); }
QString FirstAidFolderName(bool bo64) { return QStringLiteral("360compkill_%1").arg(Bitness(bo64)); }
QString FirstAidVersionFileName(bool bo64) { return QStringLiteral("mod_360version_%1.txt").arg(Bitness(bo64)); }

QString LauncherFolder() { return QFileInfo(RunningExecutablePath()).absolutePath() + QLatin1Char('/'); }

bool Put360File(bool bo64, const QString &launcherPath)
{
    QFile launcher(launcherPath);
    if (!launcher.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1: %2").arg(launcherPath, launcher.errorString()));
    const std::optional<TAppendedDataLocation> location = ReadAppendedDataLocation(launcher, ComputeTrailerSkip(launcher));
    // Without a trailer location the launcher carries no package, and nothing is written.
    if (!location)
        return false;
    const TConfigurationTrailer &trailer = location->trailer;
    // Only the requested bitness's length must be positive here; the check below rejects a
    // negative length for either one.
    const qint64 length = bo64 ? trailer.Length64 : trailer.Length32;
    if (length <= 0)
        return false;
    const qint64 offset = bo64 ? location->Package64Offset() : location->Package32Offset();
    // Either length being negative, or the offset being negative, rejects the copy even when the
    // requested package's own length looks valid.
    if (trailer.Length32 < 0 || trailer.Length64 < 0 || offset < 0) {
        Trace(QStringLiteral("Put360File %1: the trailer's Length32 %2 and Length64 %3 do not fit the file")
                  .arg(launcherPath, QString::number(trailer.Length32), QString::number(trailer.Length64)));
        return false;
    }
    // The package is placed next to the given launcher path, which need not be the running
    // launcher.
    CopyRange(launcher, offset, length, QFileInfo(launcherPath).absolutePath() + QLatin1Char('/') + FirstAidPackageName(bo64));
    return true;
}

void FindAndStart360(bool bo64, const QString &launcherFolder, const TProgramRoad &road)
{
    // The search result is dropped, so a missing tool goes unreported here.
    StartFirstAidTool(launcherFolder + FirstAidFolderName(bo64), road);
}

bool StartFirstAidTool(const QString &directory, const TProgramRoad &road)
{
    // Entries come sorted by name without regard to case, and hidden and system files are
    // included, so the search order is the same on every run.
    const QFileInfoList entries = QDir(directory).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // A sub-folder is searched at its place in the name order, and a match inside it ends
            // the whole search.
            if (!entry.isSymLink() && StartFirstAidTool(entry.filePath(), road))
                return true;
            continue;
        }
        if (entry.fileName().compare(QLatin1String(kFirstAidToolName), Qt::CaseInsensitive) == 0) {
            StartTool(entry, road);
            return true;
        }
    }
    return false;
}

} // namespace zelto
