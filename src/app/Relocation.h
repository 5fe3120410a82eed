#pragma once

#include "os/Drives.h"
#include "os/Scripts.h"

#include <QByteArray>
#include <QString>

// Moving the launcher off the system drive: when it was started from the system drive and
// another fixed drive exists, it copies itself to that drive's "zeltoprime/" folder, starts
// the copy through a hidden script once the old file is gone, and ends.
namespace zelto {

// The first drive root from "C:/" to "Z:/" other than the system letter that is fixed, or
// empty. Letters compare without regard to case: "c" is the system drive "C".
QString FindOtherFixedDrive(const os::IDriveTable &drives, QChar systemLetter);

// The drive of a path ("d:" of "D:\games\x.exe"); empty for a path without drive letter.
QString DriveOfPath(const QString &path);

// The relaunch's steps: a loop that deletes the old launcher until it is gone (left out when
// the launcher runs from inside the temporary folder), then the new copy's start. The shell
// form first waits for the process `processId` (the old launcher) to end.
os::TScript RelaunchScript(const QString &launcherPath, const QString &tempFolder, const QString &targetFolder,
    const QString &fileName, qint64 processId = 0);
// The same steps in the system's batch language, code page 936 and CR LF.
QByteArray RelaunchBatchText(const QString &launcherPath, const QString &tempFolder, const QString &targetFolder,
    const QString &fileName);

// Writes the batch and the shell script to the temporary folder under one new name and
// starts the shell one hidden, at idle priority, in the target folder. Returns the batch
// file's path; a failed start is ignored.
QString WriteRelaunchBatch(const QString &launcherPath, const QString &targetFolder, const QString &fileName,
    qint64 processId);

// True when the launcher relaunched itself elsewhere: termination is then requested.
bool RelocateFromSystemDrive(const os::IDriveTable &drives, const QString &launcherPath);

} // namespace zelto
