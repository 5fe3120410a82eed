// zelto-probe as an operator and the launcher run it: installed into a client folder, started
// with a launch argument, read back from its report.
#include "ProbeReport.h"

#include "base/GameClient.h"
#include "base/PasswordCodec.h"
#include "launch/EncryptedFile.h"
#include "launch/GameEnvironment.h"
#include "launch/LaunchInspection.h"

#include "support/ClientKinds.h"
#include "support/PackedLauncherFixture.h"
#include "support/ProbeClient.h"
#include "support/QtPrinters.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelto {
namespace {

using testing::TToolRun;

// Each instance takes one client kind from kClientKinds and a fresh temporary folder; ClientFolder
// ends with a slash because layout paths and file names are appended to it directly.
class Probe : public ::testing::TestWithParam<testing::TClientKindCase> {
protected:
    QString ClientFolder() const { return m_folder.filePath(QStringLiteral("client")) + QLatin1Char('/'); }

    // An unreadable file records a failure and parses as an empty object, so the value checks that
    // follow fail instead of crashing.
    QJsonObject Report(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QTemporaryDir m_folder;
};

// Installs the probe as the kind's executable, writes an encrypted environment file and passes one
// encrypted launch record as the only argument. It then checks that the report gives each of them
// back decoded, together with the program, folder and kind.
TEST_P(Probe, InstalledClientIsAcceptedAndReportsWhatItReceived)
{
    const QString executable = testing::InstallProbeClient(ClientFolder(), GetParam().kind);
    EXPECT_EQ(executable, ClientFolder() + ClientLayout(GetParam().kind).executable);
    EXPECT_TRUE(IsGameClientDir(ClientFolder(), GetParam().kind));

    const QJsonObject document { { "channel", 5 }, { "user_name", QStringLiteral(u"玩家") } };
    WriteEncryptedFile(EnvironmentFileName({ ClientFolder(), GetParam().kind }), EnvironmentText(document));
    TLaunchRecord record;
    record.ServerName.SetTextCut(QStringLiteral(u"一区"));
    const QString argument = EncryptLaunchArgument(record.ToBytes());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the output variable the report lands next to the executable; the exit variable must
    // turn into status 7, which proves it was read.
    environment.remove(QLatin1String(probe::kOutputVariable));
    environment.insert(QLatin1String(probe::kExitVariable), QStringLiteral("7"));
    const TToolRun run = testing::RunProgram(executable, { argument }, ClientFolder(), environment);
    EXPECT_EQ(run.status, 7) << run.err.toStdString();

    const QJsonObject report = Report(executable + QStringLiteral(".probe.json")); // next to itself by default
    EXPECT_EQ(report.value("program").toString(), executable);
    EXPECT_EQ(report.value("arguments").toArray(), QJsonArray({ argument }));
    // Compared as directories, not strings, so a trailing slash does not matter.
    EXPECT_EQ(QDir(report.value("workingDirectory").toString()), QDir(ClientFolder()));
    EXPECT_EQ(report.value("clientKind").toString(), QLatin1String(GetParam().name));
    EXPECT_EQ(report.value("launch").toObject(), LaunchRecordToJson(record));
    EXPECT_EQ(report.value("environment").toObject(), document);
    EXPECT_FALSE(report.contains("launchError"));
    EXPECT_FALSE(report.contains("environmentError"));
}

// Unreadable input must not fail the run: status stays 0, each decoding failure is named under its
// error key, and the decoded sections are left out.
TEST_P(Probe, BadInputIsReportedNotFatal)
{
    const QString executable = testing::InstallProbeClient(ClientFolder(), GetParam().kind);
    testing::WriteFile(EnvironmentFileName({ ClientFolder(), GetParam().kind }), "not an environment file");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString output = m_folder.filePath(QStringLiteral("report.json"));
    environment.insert(QLatin1String(probe::kOutputVariable), output);
    const TToolRun run = testing::RunProgram(executable, { QStringLiteral("/autoapp"), QStringLiteral("/strict") }, ClientFolder(), environment);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject report = Report(output);
    // Only a fragment of each message is checked, so the wording may change as long as the
    // fragment stays.
    EXPECT_TRUE(report.value("launchError").toString().contains(QLatin1String("764")));
    EXPECT_TRUE(report.value("environmentError").toString().contains(QLatin1String("marker")));
    EXPECT_FALSE(report.contains("launch"));
    EXPECT_FALSE(report.contains("environment"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Probe, ::testing::ValuesIn(testing::kClientKinds), testing::ClientKindName);

// Runs the probe program itself across its command-line modes from one shared folder; says must
// appear on standard output when the expected status is 0 and on standard error otherwise.
TEST(ProbeTool, HelpInstallAndErrors)
{
    QTemporaryDir folder;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment unwritable = system;
    // The report path lies in a folder that does not exist, so writing it fails and the run ends
    // with status 1.
    unwritable.insert(QLatin1String(probe::kOutputVariable), folder.filePath(QStringLiteral("missing/report.json")));
    QProcessEnvironment badStatus = system;
    badStatus.insert(QLatin1String(probe::kOutputVariable), folder.filePath(QStringLiteral("report.json")));
    // A non-numeric exit status with a writable path shows that the report is written before the
    // status is refused, which the check after the loop confirms.
    badStatus.insert(QLatin1String(probe::kExitVariable), QStringLiteral("seven"));
    const struct {
        const char *name;
        QStringList arguments;
        QProcessEnvironment environment;
        int status;
        const char *says; // on standard output for status 0, else on standard error
    } cases[] = {
        { "help", { "--help" }, system, 0, "ZELTO_PROBE_OUT" },
        { "install", { "--install", folder.filePath("c"), "--kind", "quorra3d" }, system, 0, "Quorra3D.exe" },
        { "unknown kind", { "--install", folder.filePath("c"), "--kind", "unity" }, system, 2, "unity" },
        { "install without folder", { "--install" }, system, 2, "CLIENT-FOLDER" },
        { "unwritable report", { "x" }, unwritable, 1, "missing/report.json" },
        { "bad exit status", { "x" }, badStatus, 2, "ZELTO_PROBE_EXIT" },
        { "windows build", { "--install", folder.filePath("w"), "--windows", "32" }, system, 0, "Game.exe" },
        { "unknown windows build", { "--install", folder.filePath("w"), "--windows", "16" }, system, 2, "16" },
        { "decode without report", { "--decode" }, system, 2, "WINDOWS-REPORT" },
        { "decode missing report", { "--decode", folder.filePath("none.json") }, system, 1, "none.json" },
        { "decode a linux report", { "--decode", folder.filePath("report.json") }, system, 2, "no report of the Windows stand-in" },
    };
    // Order matters: the last decode case reads the report.json that the bad exit status case
    // wrote, so it fails as a report not from Windows rather than as a missing file.
    for (const auto &c : cases) {
        const TToolRun result = testing::RunProgram(testing::ProbeProgram(), c.arguments, folder.path(), c.environment);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err.toStdString();
        EXPECT_TRUE((c.status == 0 ? result.out : result.err).contains(QLatin1String(c.says))) << c.name;
    }
    // The install case must have left a full quorra3d client folder, and the windows case a
    // byte-for-byte copy of zelto-probe-win32.exe named Game.exe.
    EXPECT_TRUE(IsGameClientDir(folder.filePath(QStringLiteral("c/")), TClientKind::Quorra3D));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("report.json")))); // written before the bad status was refused
    EXPECT_EQ(testing::ReadFile(folder.filePath(QStringLiteral("w/Game.exe"))), testing::ReadFile(testing::ToolPath(QStringLiteral("zelto-probe-win32.exe"))));
}

// What the Windows stand-in writes, as Wine hands it the launcher's start.
QJsonObject WindowsReport(const QString &argument, const QByteArray &environmentBytes)
{
    // Mirrors a Windows report for a client folder whose name has a space and non-ASCII
    // characters, given both as Windows paths and as the Unix paths they map to, with the
    // environment file carried as Base64.
    return { { "standIn", "zelto-probe for Windows" }, { "bits", 64 },
             { "commandLine", QStringLiteral(u"\"Z:\\游戏 客户端\\Quorra3D.exe\" ") + argument },
             { "argv", QJsonArray { QStringLiteral(u"Z:\\游戏 客户端\\Quorra3D.exe"), argument } },
             { "currentDirectory", QStringLiteral(u"Z:\\游戏 客户端") }, { "unixCurrentDirectory", QStringLiteral(u"/游戏 客户端") },
             { "modulePath", QStringLiteral(u"Z:\\游戏 客户端\\Quorra3D.exe") },
             { "unixModulePath", QStringLiteral(u"/游戏 客户端/Quorra3D.exe") },
             { "ansiCodePage", 936 }, { "oemCodePage", 936 },
             { "environmentFile", QStringLiteral(u"Z:\\游戏 客户端\\Quorra3D_Data\\StreamingAssets\\env.json") },
             { "unixEnvironmentFile", QStringLiteral(u"/游戏 客户端/Quorra3D_Data/StreamingAssets/env.json") },
             { "environmentBytes", QString::fromLatin1(environmentBytes.toBase64()) },
             { "fonts", QJsonArray { QJsonObject { { "name", "SimSun" }, { "face", "WenQuanYi Micro Hei" }, { "cjkGlyphs", true } } } } };
}

// The decoder must give the Linux report's shape: program, folder and environment file come from
// the Unix paths, the argument and bytes are deciphered by the launcher's own readers, and the
// Windows fields are kept under windows.
TEST(WindowsProbeReport, IsDecipheredWithTheLaunchersReadersUnderTheLinuxProbesKeys)
{
    const QJsonObject document { { "channel", 5 }, { "user_name", QStringLiteral(u"玩家") } };
    QTemporaryDir folder;
    const QString environmentFile = folder.filePath(QStringLiteral("env.json"));
    WriteEncryptedFile(environmentFile, EnvironmentText(document));
    TLaunchRecord record;
    record.ServerName.SetTextCut(QStringLiteral(u"一区"));
    const QString argument = EncryptLaunchArgument(record.ToBytes());
    const QJsonObject windows = WindowsReport(argument, testing::ReadFile(environmentFile));

    ASSERT_TRUE(probe::IsWindowsReport(windows));
    const QJsonObject report = probe::DecodeWindowsReport(windows);
    EXPECT_EQ(report.value("program").toString(), QStringLiteral(u"/游戏 客户端/Quorra3D.exe"));
    EXPECT_EQ(report.value("arguments").toArray(), QJsonArray({ argument }));
    EXPECT_EQ(report.value("workingDirectory").toString(), QStringLiteral(u"/游戏 客户端"));
    EXPECT_EQ(report.value("clientKind").toString(), QStringLiteral("quorra3d"));
    EXPECT_EQ(report.value("launch").toObject(), LaunchRecordToJson(record));
    EXPECT_EQ(report.value("environmentFile").toString(), QStringLiteral(u"/游戏 客户端/Quorra3D_Data/StreamingAssets/env.json"));
    EXPECT_EQ(report.value("environment").toObject(), document);
    EXPECT_FALSE(report.contains("launchError"));
    EXPECT_FALSE(report.contains("environmentError"));
    const QJsonObject windowsPart = report.value("windows").toObject();
    // Each listed key must come across unchanged.
    for (const char *key : { "bits", "commandLine", "argv", "currentDirectory", "modulePath", "environmentFile", "ansiCodePage", "oemCodePage", "fonts" })
        EXPECT_EQ(windowsPart.value(key), windows.value(key)) << key;
}

TEST(WindowsProbeReport, DamageIsReportedLikeTheLinuxProbes)
{
    // Three damaged reports share an argument that does not decode: the file reported unread by an
    // error code, bytes that are not Base64, and bytes one past kMaxEnvironmentFileSize.
    QJsonObject unreadable = WindowsReport(QStringLiteral("AAAA"), {});
    unreadable.remove("environmentBytes");
    unreadable.insert("environmentReadError", 2);
    QJsonObject notBase64 = WindowsReport(QStringLiteral("AAAA"), {});
    notBase64.insert("environmentBytes", QStringLiteral("#?"));
    // Without Wine the stand-in knows only Windows paths: the kind comes from the file name after the last backslash.
    QJsonObject windowsPaths = WindowsReport(QStringLiteral("AAAA"), QByteArray(kMaxEnvironmentFileSize + 1, 'x'));
    // The too-long case also drops every Unix path, so the decoder has only Windows paths to work
    // from.
    for (const char *key : { "unixCurrentDirectory", "unixModulePath", "unixEnvironmentFile" })
        windowsPaths.remove(key);
    const struct {
        const char *name;
        QJsonObject report;
        const char *environmentError;
    } cases[] = {
        { "file not read", unreadable, "Windows error 2" },
        { "bytes not Base64", notBase64, "no Base64" },
        { "too long", windowsPaths, "too long" },
    };
    // Each kind of damage shows under environmentError while the launch error and the kind are
    // still reported, so one failure does not hide the others.
    for (const auto &c : cases) {
        const QJsonObject report = probe::DecodeWindowsReport(c.report);
        EXPECT_TRUE(report.value("environmentError").toString().contains(QLatin1String(c.environmentError)))
            << c.name << ": " << report.value("environmentError").toString().toStdString();
        EXPECT_TRUE(report.value("launchError").toString().contains(QLatin1String("764"))) << c.name;
        EXPECT_EQ(report.value("clientKind").toString(), QStringLiteral("quorra3d")) << c.name;
    }
    // With no Unix module path, program is the Windows module path exactly as given.
    EXPECT_EQ(probe::DecodeWindowsReport(windowsPaths).value("program").toString(), QStringLiteral(u"Z:\\游戏 客户端\\Quorra3D.exe"));
}

} // namespace
} // namespace zelto
