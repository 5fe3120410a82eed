// zelto-probe: a stand-in game client for testing a deployment. Installed in a client folder
// as Game.exe or Quorra3D.exe, it is started by the launcher in place of the real client and
// writes what it received (command line, launch record, environment file) as one JSON file.
#include "ProbeInstall.h"
#include "ProbeReport.h"
#include "os/ReplacedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>
#include <stdexcept>

using namespace zelto;
using namespace zelto::probe;

namespace {

// Returned when a file cannot be read or written, including a missing Windows build before
// installing.
constexpr int kExitWriteFailed = 1;
// Returned for malformed options, a non-numeric ZELTO_PROBE_EXIT or a file that is not a Windows
// report.
constexpr int kExitBadInput = 2;

constexpr char kUsage[] =
    "Usage: zelto-probe [ARGUMENT...]\n"
    "       zelto-probe --install CLIENT-FOLDER [--kind cocos|quorra3d] [--windows 32|64]\n"
    "       zelto-probe --decode WINDOWS-REPORT\n"
    "       zelto-probe --help\n"
    "\n"
    "A stand-in game client. Installed in a client folder as Game.exe (cocos client) or\n"
    "Quorra3D.exe (Quorra3D client), the launcher starts it like the real client. It deciphers\n"
    "its first argument as the launch record and reads the environment file of its kind from\n"
    "its working folder (env.json, or Quorra3D_Data/StreamingAssets/env.json when it runs as\n"
    "Quorra3D.exe), and writes both, with its arguments and working folder, as one JSON object\n"
    "(keys program, arguments, workingDirectory, clientKind, launch or launchError,\n"
    "environmentFile, environment or environmentError).\n"
    "\n"
    "--install copies this program into CLIENT-FOLDER under the kind's executable name and adds\n"
    "the folders and marker files that make the launcher accept the folder as a client\n"
    "(default kind: cocos). With --windows it installs the Windows stand-in of that many bits\n"
    "instead (zelto-probe-win32.exe or zelto-probe-win64.exe, next to this program), which the\n"
    "launcher starts through Wine. The Windows stand-in writes what Windows gave it (command\n"
    "line, folders, code pages, the environment file's bytes, the fonts Chinese font names\n"
    "resolve to) to ZELTO_PROBE_OUT or next to itself; --decode reads that report and writes\n"
    "the same JSON object as this program does, with what only Windows tells under \"windows\".\n"
    "\n"
    "Environment:\n"
    "  ZELTO_PROBE_OUT   file to write the JSON to (default: the program's path + \".probe.json\")\n"
    "  ZELTO_PROBE_EXIT  exit status to end with once the JSON is written (default 0)\n"
    "\n"
    "Exit status: ZELTO_PROBE_EXIT after a run, 0 after --install and --decode; 1 the JSON or\n"
    "the installation could not be written, or the report could not be read; 2 bad arguments,\n"
    "a bad ZELTO_PROBE_EXIT or a file that is no report of the Windows stand-in.\n";

// The Windows stand-in of that many bits, built next to this program.
QString WindowsStandInPath(const QString &bits)
{
    // bits is "32" or "64", already checked by Install, giving for example zelto-probe-win64.exe
    // in the running program's folder.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zelto-probe-win%1.exe").arg(bits);
}

int Fail(int status, const QString &message)
{
    // Messages go to stderr so that stdout stays free for the JSON from --decode and the single
    // line from Install.
    std::fprintf(stderr, "zelto-probe: %s\n", message.toUtf8().constData());
    return status;
}

int Install(const QStringList &arguments)
{
    const QString usage = QStringLiteral("--install takes CLIENT-FOLDER [--kind cocos|quorra3d] [--windows 32|64] (see --help)");
    // The folder comes first and every option takes one value, so the count must be odd: ["dir",
    // "--kind", "quorra3d"] has 3, while an empty list, with 0, is refused here too.
    if (arguments.size() % 2 != 1)
        return Fail(kExitBadInput, usage);
    TClientKind kind = TClientKind::Cocos;
    QString program = QCoreApplication::applicationFilePath();
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        const QString &option = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        // Each pair is checked in this order: --kind quorra3d sets the kind, --kind cocos matches
        // no branch and changes nothing, and any other --kind value fails; --windows 32 or 64
        // swaps the copied program, and a later --windows overrides an earlier one.
        if (option == QLatin1String("--kind") && value == KindName(TClientKind::Quorra3D))
            kind = TClientKind::Quorra3D;
        else if (option == QLatin1String("--kind") && value != KindName(TClientKind::Cocos))
            return Fail(kExitBadInput, QStringLiteral("unknown client kind '%1' (cocos or quorra3d)").arg(value));
        else if (option == QLatin1String("--windows") && (value == QLatin1String("32") || value == QLatin1String("64")))
            program = WindowsStandInPath(value);
        else if (option == QLatin1String("--windows"))
            return Fail(kExitBadInput, QStringLiteral("--windows takes 32 or 64, not '%1'").arg(value));
        else if (option != QLatin1String("--kind"))
            return Fail(kExitBadInput, usage);
    }
    // Checked before InstallProbe so that an absent Windows build is reported with how it is
    // produced, not as a copy failure.
    if (!QFileInfo::exists(program))
        return Fail(kExitWriteFailed, QStringLiteral("%1 is missing: it is built next to zelto-probe when the mingw-w64 "
                                                     "cross compilers are installed").arg(program));
    try {
        // The first argument is the client folder, and the printed path is what InstallProbe
        // returns.
        const QString executable = InstallProbe(program, arguments.first(), kind);
        std::printf("installed %s\n", executable.toUtf8().constData());
        return 0;
    } catch (const std::runtime_error &error) {
        return Fail(kExitWriteFailed, QString::fromStdString(error.what()));
    }
}

int Decode(const QStringList &arguments)
{
    // Exactly one path is accepted.
    if (arguments.size() != 1)
        return Fail(kExitBadInput, QStringLiteral("--decode takes WINDOWS-REPORT (see --help)"));
    QFile file(arguments.first());
    if (!file.open(QIODevice::ReadOnly))
        return Fail(kExitWriteFailed, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse failure adds Qt's error text; valid JSON that is not an object, or that lacks
    // commandLine, is refused without that suffix.
    if (!document.isObject() || !IsWindowsReport(document.object()))
        return Fail(kExitBadInput, QStringLiteral("%1 is no report of the Windows stand-in%2").arg(file.fileName(),
            error.error == QJsonParseError::NoError ? QString() : QStringLiteral(": ") + error.errorString()));
    // The decoded report is printed rather than written to ZELTO_PROBE_OUT, so it can be piped or
    // redirected.
    std::fputs(QJsonDocument(DecodeWindowsReport(document.object())).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

int Record(const QString &program, const QStringList &arguments)
{
    bool validStatus = true;
    const QString chosenStatus = qEnvironmentVariable(kExitVariable);
    // toInt clears validStatus for text such as "abc" and leaves status 0; an unset or empty
    // variable yields 0 without any check.
    const int status = chosenStatus.isEmpty() ? 0 : chosenStatus.toInt(&validStatus);

    const QString output = OutputPath(program);
    const QByteArray json = QJsonDocument(ProbeReport(program, arguments, QDir::currentPath())).toJson(QJsonDocument::Indented);
    QString error;
    // The report is written before the exit status is judged, so a bad ZELTO_PROBE_EXIT still
    // leaves the JSON in place.
    if (!os::ReplaceFileContent(output, json, &error))
        return Fail(kExitWriteFailed, QStringLiteral("cannot write the report %1").arg(error));
    // A non-numeric ZELTO_PROBE_EXIT becomes exit 2 only after the write has succeeded.
    if (!validStatus)
        return Fail(kExitBadInput, QStringLiteral("%1 is '%2', not a number").arg(QLatin1String(kExitVariable), chosenStatus));
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // takeFirst removes argv[0], so the remaining list is exactly what the launcher passed.
    QStringList arguments = app.arguments();
    // The program as it was started (Game.exe), not the file behind a link; a bare name was
    // found on the search path.
    const QString started = arguments.takeFirst();
    // A started path like "./Game.exe" becomes "/current/folder/Game.exe", which keeps the name
    // that the client kind is judged by.
    const QString program = started.contains(QLatin1Char('/')) ? QDir::current().absoluteFilePath(started)
                                                               : QCoreApplication::applicationFilePath();
    // value(0) yields an empty string when there are no arguments, and only this first argument
    // selects a mode: anything other than the three options below, including nothing, is recorded
    // as a launch.
    const QString first = arguments.value(0);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == QLatin1String("--install"))
        return Install(arguments.mid(1));
    if (first == QLatin1String("--decode"))
        return Decode(arguments.mid(1));
    return Record(program, arguments);
}
