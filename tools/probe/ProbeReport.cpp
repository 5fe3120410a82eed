/*
 * Builds the JSON report of what a client program received, either from the running process's own
 * arguments and working folder (ProbeReport) or from the raw report a Windows build wrote
 * (DecodeWindowsReport). Both paths start from Report's four common keys and then add launch and
 * environment results through InsertLaunch and InsertEnvironment, so the two reports share one key
 * set. The client kind is judged by the program's file name alone, and it decides which
 * environment file is read. DecodeWindowsReport also copies the Windows-only keys under "windows"
 * and uses Linux paths where Wine supplied them.
 */
#include "ProbeReport.h"

#include "launch/LaunchInspection.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace zelto::probe {
namespace {

constexpr char16_t kQuorra3DExecutable[] = u"Quorra3D.exe";

void InsertLaunch(QJsonObject &report, const QStringList &arguments)
{
    // With no argument there is nothing to decode, so only launchError is set and no launch key
    // appears.
    if (arguments.isEmpty()) {
        report.insert(QLatin1String("launchError"), QStringLiteral("no argument: the launcher passes the enciphered launch record"));
        return;
    }
    const TLaunchArgumentRead read = DecodeLaunchArgument(arguments.first());
    // The record is inserted whenever one was decoded, even when read also carries an error, so a
    // report can hold both launch and launchError.
    if (read.record)
        report.insert(QLatin1String("launch"), LaunchRecordToJson(*read.record));
    if (!read.Ok())
        report.insert(QLatin1String("launchError"), QStringLiteral("the first argument %1").arg(read.error));
}

void InsertEnvironment(QJsonObject &report, const QString &path, const TEnvironmentRead &read)
{
    // environmentFile is set in every case, so a failed read still names the path it tried.
    report.insert(QLatin1String("environmentFile"), path);
    if (read.Ok())
        report.insert(QLatin1String("environment"), read.document);
    else
        report.insert(QLatin1String("environmentError"), QStringLiteral("%1 %2").arg(path, read.error));
}

QJsonObject Report(const QString &program, const QStringList &arguments, const QString &workingFolder, TClientKind kind)
{
    return { { QLatin1String("program"), program },
             { QLatin1String("arguments"), QJsonArray::fromStringList(arguments) },
             { QLatin1String("workingDirectory"), workingFolder },
             { QLatin1String("clientKind"), KindName(kind) } };
}

// The path as Linux names it when the stand-in ran under Wine, else as Windows does.
QString LinuxPathOr(const QJsonObject &report, const char *unixKey, const char *windowsKey)
{
    // An empty or missing unixKey, as on Windows itself where Wine's conversion is absent, falls
    // back to the Windows path.
    const QString unix = report.value(QLatin1String(unixKey)).toString();
    return unix.isEmpty() ? report.value(QLatin1String(windowsKey)).toString() : unix;
}

TEnvironmentRead EnvironmentOfWindowsReport(const QJsonObject &report)
{
    // A failed open on the Windows side arrives as its GetLastError number, and that takes
    // precedence over any bytes.
    if (report.contains(QLatin1String("environmentReadError")))
        return { {}, QStringLiteral("cannot be read: Windows error %1").arg(report.value(QLatin1String("environmentReadError")).toInt()) };
    const auto bytes = QByteArray::fromBase64Encoding(report.value(QLatin1String("environmentBytes")).toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    // Any character outside Base64 makes the decode fail instead of yielding partial bytes.
    if (!bytes)
        return { {}, QStringLiteral("was not reported (no Base64 environmentBytes)") };
    // The Windows side reads one byte past its limit, so an oversized file arrives here longer
    // than kMaxEnvironmentFileSize and is refused before decoding.
    if (bytes.decoded.size() > kMaxEnvironmentFileSize)
        return { {}, QStringLiteral("is more than %1 bytes long, too long for an environment file").arg(kMaxEnvironmentFileSize) };
    return DecodeEnvironmentFile(*bytes);
}

} // namespace

TClientKind KindOfProgram(const QString &program)
{
    // Only the file name counts: "/opt/x/QUORRA3D.EXE" gives Quorra3D, while "Game.exe" or any
    // other name gives Cocos.
    return QFileInfo(program).fileName().compare(QStringView(kQuorra3DExecutable), Qt::CaseInsensitive) == 0
        ? TClientKind::Quorra3D
        : TClientKind::Cocos;
}

QString KindName(TClientKind kind)
{
    return kind == TClientKind::Quorra3D ? QStringLiteral("quorra3d") : QStringLiteral("cocos");
}

QJsonObject ProbeReport(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    const TClientKind kind = KindOfProgram(program);
    QJsonObject report = Report(program, arguments, workingFolder, kind);
    InsertLaunch(report, arguments);
    // The working folder is made absolute and given a trailing slash, so a relative "." becomes
    // the full current path.
    const QString environmentFile = EnvironmentFilePath({ QDir(workingFolder).absolutePath() + QLatin1Char('/'), kind });
    InsertEnvironment(report, environmentFile, ReadEnvironmentFile(environmentFile));
    return report;
}

bool IsWindowsReport(const QJsonObject &report) { return report.contains(QLatin1String("commandLine")); }

QJsonObject DecodeWindowsReport(const QJsonObject &windowsReport)
{
    // argv[0] is the program itself; the launcher's argument follows it.
    const QStringList argv = windowsReport.value(QLatin1String("argv")).toVariant().toStringList();
    // An empty argv gives no arguments, which InsertLaunch reports as launchError.
    const QStringList arguments = argv.mid(1);
    // A Windows path names its file after the last backslash.
    const QString modulePath = windowsReport.value(QLatin1String("modulePath")).toString();
    QJsonObject report = Report(LinuxPathOr(windowsReport, "unixModulePath", "modulePath"), arguments,
                                LinuxPathOr(windowsReport, "unixCurrentDirectory", "currentDirectory"),
                                KindOfProgram(modulePath.section(QLatin1Char('\\'), -1)));
    InsertLaunch(report, arguments);
    InsertEnvironment(report, LinuxPathOr(windowsReport, "unixEnvironmentFile", "environmentFile"),
                      EnvironmentOfWindowsReport(windowsReport));

    QJsonObject windows;
    // QJsonObject::insert drops a key whose value is undefined, so keys missing from the Windows
    // report are left out rather than written as null.
    for (const char *key : { "bits", "commandLine", "argv", "currentDirectory", "modulePath", "environmentFile",
                             "ansiCodePage", "oemCodePage", "fonts" })
        windows.insert(QLatin1String(key), windowsReport.value(QLatin1String(key)));
    report.insert(QLatin1String("windows"), windows);
    return report;
}

QString OutputPath(const QString &program)
{
    // An empty variable counts as unset.
    const QString chosen = qEnvironmentVariable(kOutputVariable);
    return chosen.isEmpty() ? program + QStringLiteral(".probe.json") : chosen;
}

} // namespace zelto::probe
