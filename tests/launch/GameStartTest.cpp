/*
 * Drives TGameStart::StartGame for each client kind against a probe client installed in a scratch
 * folder whose name contains a space. RecordingHost stands in for the controller: it hands over
 * the configuration, catalogue entry and selected server, and counts launcher ends and status
 * lines, while RecordingNotifier captures message boxes. Refusals show up as one message box and
 * errors as one status line, and in both cases the launcher keeps running. A successful start ends
 * the launcher once, adds one entry to RunningClients and logs the session out. The probe's report
 * is then compared with documents the test built itself.
 */
#include "launch/GameStart.h"

#include "base/BrelPath.h"
#include "base/GameType.h"
#include "base/LocalSettings.h"
#include "base/PasswordCodec.h"
#include "base/RunningClients.h"
#include "catalog/uServerList.h"
#include "launch/GameEnvironment.h"
#include "launch/LaunchInspection.h"
#include "platform/PlatformSession.h"

#include "support/ClientKinds.h"
#include "support/FileSizeLimit.h"
#include "support/LocalState.h"
#include "support/PackedLauncherFixture.h"
#include "support/ProbeClient.h"
#include "support/QtPrinters.h"
#include "support/RecordingNotifier.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <cerrno>

namespace zelto {
namespace {

// The controller's side of the game start, recorded.
class RecordingHost final : public IGameStartHost {
public:
    const TLauncherConfiguration &Configuration() const override { return configuration; }
    const TServerInfo &ServerInfo() const override { return serverInfo; }
    // Returns server by value, so a test can change server between calls and the next StartGame
    // sees the change.
    TSelectedServer SelectedServer() const override { return server; }
    void OpenFirstAidRun() override { ++firstAidRuns; }
    void EndLauncher() override { ++ends; }
    void Print(TMessageType type, const QString &message) override { statuses.append({ type, message }); }

    struct Status {
        TMessageType type;
        QString message;
    };

    TLauncherConfiguration configuration = testing::SampleConfiguration();
    TServerInfo serverInfo;
    // The fields are name, key, address, port and id. The success test builds its expected
    // environment with the same id 21, and the name contains a space and non-ASCII characters to
    // check that it is carried unchanged.
    TSelectedServer server { QStringLiteral(u"一区 龙腾"), "c2VydmVyLWtleQ==", QStringLiteral("10.1.2.3"), 7000, 21 };
    int firstAidRuns = 0;
    int ends = 0;
    QList<Status> statuses;
};

class GameStart : public ::testing::TestWithParam<testing::TClientKindCase> {
protected:
    void SetUp() override
    {
        // The display globals are set away from the record's defaults (1024 by 768, vblank on) so
        // the launch record proves it used them.
        GameType = QLatin1String(GetParam().gameType);
        // A folder with a space: the client must still be the program started.
        g_sBrelPath = m_state.Path() + QStringLiteral("/My Client/");
        // ReportPath is the file the tests later wait on with WaitForProbeReport.
        m_state.SetEnvironment("ZELTO_PROBE_OUT", ReportPath().toLocal8Bit());
        m_host.serverInfo.SetResFolder(QStringLiteral("Res"));
        m_host.serverInfo.ClientType = 2;
        TPlatformSession &session = PlatformSession();
        session.account = QStringLiteral("player");
        session.user_id = session.userid = QStringLiteral("u-1");
        session.token = session.ext_token = QStringLiteral("t-1");
        g_sResolution = QStringLiteral("1280*720");
        g_boFullScreen = false;
        g_boWaitVBlank = false;
        g_nScreenWidth = 1600;
        g_nScreenHeight = 900;
    }

    QString ReportPath() const { return m_state.Path() + QStringLiteral("/probe.json"); }
    QString Executable() const { return g_sBrelPath + ClientLayout(GetParam().kind).executable; }
    QString EnvironmentFile() const { return EnvironmentFilePath(CurrentGameClient()); }
    void InstallClient() { ASSERT_FALSE(testing::InstallProbeClient(g_sBrelPath, GetParam().kind).isEmpty()); }

    // A refusal is exactly one message box with the fixed caption and the error icon, and the
    // launcher must not end.
    void ExpectRefusal(const QString &message)
    {
        ASSERT_EQ(m_notifier.messages.size(), 1);
        EXPECT_EQ(m_notifier.messages.first().text, message);
        EXPECT_EQ(m_notifier.messages.first().caption, QStringLiteral(u"提示"));
        EXPECT_EQ(m_notifier.messages.first().icon, NoticeIcon::Error);
        EXPECT_EQ(m_host.ends, 0);
    }

    // An error is exactly one mtError status line, again without ending the launcher.
    void ExpectErrorStatus(const QString &message)
    {
        ASSERT_EQ(m_host.statuses.size(), 1);
        EXPECT_EQ(m_host.statuses.first().type, TMessageType::mtError);
        EXPECT_EQ(m_host.statuses.first().message, message);
        EXPECT_EQ(m_host.ends, 0);
    }

    testing::ScopedLocalState m_state;
    testing::RecordingNotifier m_notifier;
    RecordingHost m_host;
    // m_host is declared before m_start, so it is constructed before being passed to it.
    TGameStart m_start { m_host };
};

TEST_P(GameStart, NoServerChosen)
{
    InstallClient();
    // Id 0 means no server is chosen. The refusal must come before env.json is written and must
    // leave the session logged in.
    m_host.server.id = 0;
    m_start.StartGame();
    ExpectRefusal(QStringLiteral(u"请先选择游戏区！"));
    EXPECT_FALSE(QFileInfo::exists(EnvironmentFile()));
    EXPECT_TRUE(PlatformSession().LoggedIn());
}

TEST_P(GameStart, MissingExecutableIsReportedOnTheStatusLine)
{
    InstallClient();
    // A missing executable goes to the status line rather than a message box, still before
    // env.json is written.
    ASSERT_TRUE(QFile::remove(Executable()));
    m_start.StartGame();
    ExpectErrorStatus(QStringLiteral(u"客户端文件“%1”不存在，无法启动游戏").arg(ClientLayout(GetParam().kind).executable));
    EXPECT_FALSE(QFileInfo::exists(EnvironmentFile()));
}

TEST_P(GameStart, RunningClientsAreLimitedByTheCatalogue)
{
    InstallClient();
    const struct {
        quint8 maxClient;
        int running;
    } cases[] = { { 0, 0 }, { 2, 2 } };
    // MaxClient 0 refuses even with nothing running, and 2 refuses once two are running. Both
    // cases fit a refusal as soon as the running count reaches MaxClient.
    for (const auto &c : cases) {
        m_notifier.messages.clear();
        m_host.serverInfo.MaxClient = c.maxClient;
        // Fills RunningClients with that many entries of "1".
        RunningClients() = QStringList(c.running, QStringLiteral("1"));
        m_start.StartGame();
        ExpectRefusal(QStringLiteral(u"不可打开更多的客户端！"));
    }
    EXPECT_FALSE(QFileInfo::exists(EnvironmentFile()));
}

// The next press of start logs in again: the controller sees no user id.
TEST_P(GameStart, FailedStartIsReportedAndTheUserIdIsGone)
{
    InstallClient();
    // Without the execute bit, the start fails after env.json has been written, so the file exists
    // but nothing is recorded as running.
    ASSERT_TRUE(QFile::setPermissions(Executable(), QFile::ReadOwner | QFile::WriteOwner));
    m_start.StartGame();
    ExpectErrorStatus(QStringLiteral(u"游戏启动失败.Error:13")); // EACCES
    EXPECT_TRUE(QFileInfo::exists(EnvironmentFile()));
    EXPECT_TRUE(RunningClients().isEmpty());
    EXPECT_FALSE(PlatformSession().LoggedIn());
}

TEST_P(GameStart, UnwritableEnvironmentStartsNothing)
{
    InstallClient();
    // A folder at the env.json path makes the write fail. That is a refusal naming the path, and
    // the session stays logged in because nothing started.
    ASSERT_TRUE(QDir().mkpath(EnvironmentFile()));
    m_start.StartGame();
    ExpectRefusal(QStringLiteral(u"无法写入游戏环境文件“%1”，游戏未启动").arg(EnvironmentFile()));
    EXPECT_TRUE(RunningClients().isEmpty());
    EXPECT_TRUE(PlatformSession().LoggedIn());
}

// A full disk leaves the last start's environment file whole, and the client unstarted.
TEST_P(GameStart, FullDiskKeepsTheEnvironmentFileAndStartsNothing)
{
    InstallClient();
    // A previous env.json is written first. The 16-byte file size limit then makes the new write
    // fail, and the old content must survive intact, so the new write must not cut the existing
    // file short. The limit is lifted when `full` leaves its block.
    testing::WriteFile(EnvironmentFileName(CurrentGameClient()), "the last start's environment");
    {
        testing::ScopedFileSizeLimit full(16);
        m_start.StartGame();
    }
    ExpectRefusal(QStringLiteral(u"无法写入游戏环境文件“%1”，游戏未启动").arg(EnvironmentFile()));
    QFile kept(EnvironmentFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the last start's environment"));
    EXPECT_TRUE(RunningClients().isEmpty());
}

// A client whose unpacking was cut short, or a folder the launcher cannot look into, is not
// taken for a missing program, and is not started.
TEST_P(GameStart, ClientThatCannotBeTrustedIsNotStarted)
{
    InstallClient();
    // An install marker naming an archive stands for an unpacking that did not finish, and on its
    // own gives kIncompleteClient.
    testing::WriteFile(InstallMarkerPath(g_sBrelPath), "mod_fgbrel.zip");
    m_start.StartGame();
    ExpectErrorStatus(TGameStart::kIncompleteClient);

    m_host.statuses.clear();
    ASSERT_TRUE(QFile::remove(InstallMarkerPath(g_sBrelPath)));
    // Only the client folder itself is closed to the player.
    ASSERT_TRUE(QFile::setPermissions(m_state.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(g_sBrelPath, {}));
    {
        // The start runs without privileges because root is not held back by permission bits.
        testing::ScopedUnprivileged player;
        m_start.StartGame();
    }
    // Permissions are restored before the checks, since an ASSERT inside ExpectErrorStatus returns
    // early and would otherwise leave the folder locked.
    QFile::setPermissions(g_sBrelPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ExpectErrorStatus(TGameStart::kUnreadableClient.arg(QDir::toNativeSeparators(g_sBrelPath)));
    // No probe report means the client was never started.
    EXPECT_FALSE(QFileInfo::exists(ReportPath()));
}

TEST_P(GameStart, ClientReceivesExactlyWhatWasBuiltAndTheLauncherEnds)
{
    InstallClient();
    // The expected documents are built before StartGame, because a successful start logs the
    // session out and a later build would not see the same session.
    const QJsonObject environment = GameEnvironmentDocument(m_host.configuration, g_sResolution, 21, PlatformSession());
    const QJsonObject launch = LaunchRecordToJson(BuildLaunchRecord(m_host.server, m_host.serverInfo, CurrentDisplaySettings()));
    m_start.StartGame();
    EXPECT_TRUE(m_host.statuses.isEmpty());
    EXPECT_TRUE(m_notifier.messages.isEmpty());
    EXPECT_EQ(m_host.ends, 1);
    ASSERT_EQ(RunningClients().size(), 1);
    EXPECT_GT(RunningClients().first().toLongLong(), 0);
    EXPECT_FALSE(PlatformSession().LoggedIn());

    const QJsonObject report = testing::WaitForProbeReport(ReportPath());
    EXPECT_EQ(report.value("program").toString(), Executable());
    // The client gets exactly one argument, the encrypted launch record, and runs with the client
    // folder as its working directory.
    EXPECT_EQ(report.value("arguments").toArray().size(), 1);
    // Comparing as QDir keeps a trailing separator or a different path spelling from failing the
    // check.
    EXPECT_EQ(QDir(report.value("workingDirectory").toString()), QDir(g_sBrelPath));
    EXPECT_FALSE(report.contains("launchError")) << report.value("launchError").toString().toStdString();
    EXPECT_EQ(report.value("launch").toObject(), launch);
    EXPECT_FALSE(report.contains("environmentError")) << report.value("environmentError").toString().toStdString();
    EXPECT_EQ(report.value("environment").toObject(), environment);
    // What was built carries the choices, not defaults.
    EXPECT_EQ(launch.value("serverName"), QJsonValue(QStringLiteral(u"一区 龙腾")));
    // These values come from the fixture's globals, not from defaults: width 1600 instead of 1024,
    // waitVBlank 0 from g_boWaitVBlank false, and 1280*720 rewritten as 1280x720.
    EXPECT_EQ(launch.value("width"), QJsonValue(1600));
    EXPECT_EQ(launch.value("waitVBlank"), QJsonValue(0));
    EXPECT_EQ(environment.value("user_id"), QJsonValue("u-1"));
    EXPECT_EQ(environment.value("resolution"), QJsonValue("1280x720"));
}

// Until a client folder is decided, the launcher's folder (its current one) holds the client:
// the client there starts, never a program of that name on the search path.
TEST_P(GameStart, WithNoClientFolderTheClientOfTheCurrentFolderStarts)
{
    InstallClient();
    const QString clientFolder = g_sBrelPath;
    const QString executable = ClientLayout(GetParam().kind).executable;
    const QString decoyRan = m_state.Path() + QStringLiteral("/decoy-ran");
    QDir(m_state.Path()).mkpath(QStringLiteral("bin"));
    const QString decoy = m_state.Path() + QStringLiteral("/bin/") + executable;
    // The decoy has the client's name and touches decoyRan if run. PATH holds only its folder, so
    // looking up a bare program name would pick the decoy.
    testing::WriteFile(decoy, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(decoyRan).toLocal8Bit());
    ASSERT_TRUE(QFile::setPermissions(decoy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_state.SetEnvironment("PATH", (m_state.Path() + QStringLiteral("/bin")).toLocal8Bit());

    const QString previousFolder = QDir::currentPath();
    // With g_sBrelPath empty, the client is looked for in the current folder. The old current
    // folder is restored straight after the start, before any check can return early.
    QDir::setCurrent(clientFolder);
    g_sBrelPath.clear();
    m_start.StartGame();
    QDir::setCurrent(previousFolder);

    EXPECT_TRUE(m_host.statuses.isEmpty());
    EXPECT_EQ(m_host.ends, 1);
    const QJsonObject report = testing::WaitForProbeReport(ReportPath());
    // Canonical paths are compared because the program may be reported as a relative or
    // differently written path.
    EXPECT_EQ(QFileInfo(report.value("program").toString()).canonicalFilePath(),
        QFileInfo(clientFolder + executable).canonicalFilePath());
    EXPECT_FALSE(report.contains("environmentError")) << report.value("environmentError").toString().toStdString();
    EXPECT_FALSE(QFileInfo::exists(decoyRan));
}

INSTANTIATE_TEST_SUITE_P(Kinds, GameStart, ::testing::ValuesIn(testing::kClientKinds), testing::ClientKindName);

// A Windows client runs through Wine (the end-to-end roads run it); one for a processor Wine
// does not serve is refused before anything starts.
TEST_P(GameStart, AWindowsClientForAnotherProcessorIsNotStarted)
{
    InstallClient();
    QByteArray image = testing::MakePe32Image();
    // Both bytes are written low byte first into the machine field the image keeps at 256 + 4.
    image[256 + 4] = char(0x64); // the machine ARM64, 0xAA64
    image[256 + 5] = char(0xAA);
    testing::WriteFile(Executable(), image);
    m_start.StartGame();
    // The start fails with ENOEXEC, shown as kStartFailed followed by the errno number, and
    // nothing is recorded as running.
    ExpectErrorStatus(TGameStart::kStartFailed + QString::number(ENOEXEC));
    EXPECT_EQ(m_host.ends, 0);
    EXPECT_TRUE(RunningClients().isEmpty());
}

} // namespace
} // namespace zelto
