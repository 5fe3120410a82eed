#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zelto::os {

// Whether the process with this id still runs (a zombie counts as ended).
bool ProcessRunning(qint64 processId);

// Starts a script of the system's shell detached, hidden and at idle priority, in the given
// folder. False when it could not be started.
bool StartHiddenScript(const QString &scriptPath, const QString &workingFolder);

// A Windows program image: "MZ", and at the offset its header names, "PE\0\0".
bool IsWindowsImage(const QString &path);
// 32 or 64 for a Windows program image for x86 or x86-64 processors, else 0.
int WindowsImageBits(const QString &path);

struct TProgramStart {
    bool started = false;
    qint64 processId = 0; // also of a program that was not up in time
    int errorCode = 0; // the system's error number, or the program's exit status, when not started
    QString missing;   // when not started for want of something to install: what the player is told
    QString reason;    // one line for the trace
};

// Starts a program of this system detached, with its own arguments, in the given working
// folder.
TProgramStart StartDetachedProgram(const QString &program, const QStringList &arguments,
                                   const QString &workingFolder);

// Starts a program with its own arguments and environment in the given working folder, and
// waits (running the thread's events) until its process runs under the name `runningName`
// (as the system shows it: its first 15 bytes), which is how a loader that turns into the
// program it loads shows that the program is up. A program that ends before, with status 0,
// has run; with another status it did not start (the status is the error code). Not up
// within the deadline: not started (ETIMEDOUT), and the program (its id given) is left to
// itself. The program outlives the caller.
TProgramStart StartProgramUntilRunning(const QString &program, const QStringList &arguments,
                                       const QString &workingFolder, const QProcessEnvironment &environment,
                                       const QString &runningName, int deadlineMs);

} // namespace zelto::os
