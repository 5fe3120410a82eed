#pragma once

#include "os/Scripts.h"

#include <QString>
#include <QStringList>

// The launcher's replacement by a new build: once the new files are fetched and unpacked, a
// script takes over after the launcher has ended. It deletes the old launcher (S, and O, the
// same file under the home folder), the destinations, moves each source onto its destination,
// removes the extraction folder, starts the new launcher (N) and deletes itself.
namespace zelto {

struct TReplacement {
    QString S;                // the running launcher's full path
    QString O;                // home folder + the running launcher's file name
    QString N;                // home folder + the new launcher's file name
    QStringList Destinations; // D0 … Dk
    QStringList Sources;      // M0 … Mk, moved onto the destination of the same index
    QString X;                // the extraction folder
};

// The script's steps. The extraction folder is removed only when it is not the temporary
// folder itself (both compared with a trailing separator, letter case counting). The sh form
// waits for `processId` to end first (0: it does not wait).
os::TScript ReplaceScript(const TReplacement &replacement, const QString &tempFolder, qint64 processId);

// Writes the batch text to the temporary folder as NewGuidHex + ".bat" and the sh script of
// the same steps beside it (".sh"), and starts the sh script hidden; a failed start is
// ignored. The batch file's path.
QString WriteReplaceScript(const TReplacement &replacement, qint64 processId);

} // namespace zelto
