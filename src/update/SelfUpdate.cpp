/*
 * Builds and writes the script that replaces the launcher after it has ended. ReplaceScript orders
 * the steps: deletions first, then moves onto the same destinations, and the new launcher starts
 * only after every move. WriteReplaceScript stores the batch form and writes and starts the sh
 * form, both under one GUID-based stem in the temporary folder.
 */
#include "update/SelfUpdate.h"

#include "base/Guid.h"
#include "base/Trace.h"
#include "os/ReplacedFile.h"
#include "os/TemporaryFolder.h"
#include "update/UpdateFiles.h"

#include <QDir>

namespace zelto {

os::TScript ReplaceScript(const TReplacement &replacement, const QString &tempFolder, qint64 processId)
{
    os::TScript script(processId);
    if (!replacement.S.isEmpty())
        script.DeleteUntilGone(QStringLiteral("DelMySelf"), replacement.S);
    if (!replacement.O.isEmpty())
        script.DeleteUntilGone(QStringLiteral("DelMyOldExe"), replacement.O);
    // Every destination is deleted before any source is moved.
    for (qsizetype i = 0; i < replacement.Destinations.size(); ++i)
        script.DeleteUntilGone(QStringLiteral("DeleteDest%1").arg(i), replacement.Destinations[i]);
    // Only pairs present in both lists are moved; extra entries on the longer list get no move.
    for (qsizetype i = 0; i < replacement.Sources.size() && i < replacement.Destinations.size(); ++i)
        script.MoveUntilMoved(QStringLiteral("moveFile%1").arg(i), replacement.Sources[i], replacement.Destinations[i]);
    // Example: a temporary folder "/tmp" and an extraction folder "/tmp/" compare equal, so that
    // folder is kept.
    if (!replacement.X.isEmpty() && WithTrailingSeparator(replacement.X) != WithTrailingSeparator(tempFolder))
        script.RemoveFolder(replacement.X);
    script.Start(replacement.N);
    script.DeleteItself();
    return script;
}

QString WriteReplaceScript(const TReplacement &replacement, qint64 processId)
{
    const QString stem = os::TemporaryFolder() + NewGuidHex();
    const os::TScript script = ReplaceScript(replacement, os::TemporaryFolder(), processId);
    QString error;
    if (!os::ReplaceFileContent(stem + QStringLiteral(".bat"), script.BatchText(), &error))
        Trace(QStringLiteral(u"无法写入更新脚本 %1").arg(error));
    if (!os::WriteAndStartScript(script, stem + QStringLiteral(".sh"), QDir::currentPath()))
        Trace(QStringLiteral(u"无法启动更新脚本 %1.sh").arg(stem));
    return stem + QStringLiteral(".bat");
}

} // namespace zelto
