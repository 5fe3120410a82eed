#pragma once

#include "base/GameClient.h"

#include <QJsonObject>
#include <QString>

// The stand-in game client zelto-probe as the tests use it: installed into a client folder
// and read back once it has run.
namespace zelto::testing {

QString ProbeProgram(); // the built zelto-probe
QByteArray ProbeProgramBytes(); // its content, as a client package carries it

// A client folder of the kind with the probe as its executable; the probe's path.
QString InstallProbeClient(const QString &clientFolder, TClientKind kind);
// The same with the Windows stand-in of that many bits (32 or 64) as the executable.
QString InstallWindowsProbeClient(const QString &clientFolder, TClientKind kind, int bits);

// A Wine prefix kept from run to run of this build, made by the first test that uses it:
// for tests whose subject is not the making of a prefix. One for each user, `user`, since
// tests run side by side and two Wine processes should not make one prefix at once.
QString KeptWinePrefix(const QString &user);

// The content of a file a detached program writes (whole, by renaming it into place), once
// it is there. Empty, and a test failure, when none appears within a generous deadline.
QByteArray WaitForFile(const QString &path);
// The report the probe writes to `path`, once it is there; the Windows stand-in's deciphered
// as zelto-probe --decode does, so that both read alike.
QJsonObject WaitForProbeReport(const QString &path);

} // namespace zelto::testing
