#pragma once

#include <QByteArray>
#include <QString>

// Desktop entries started the way a desktop starts them (GLib's "gio launch"), to see which
// program and which arguments an entry really gives.
namespace zelto::testing {

// Writes a program to `path` that, when started, writes its argument count and its own path
// ("<count>:<path>") to "<path>.ran".
void WriteReportingProgram(const QString &path);
// Starts the entry and waits (up to 20 s) for the program's report; empty when none came.
QByteArray LaunchDesktopEntry(const QString &entryPath, const QString &programPath);

} // namespace zelto::testing
