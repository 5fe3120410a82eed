// The player's road when the operator's side misbehaves: each fault is met the way a player
// meets it, and the road still ends in the started client.
#include "PlayerRoad.h"

#include "GateService.h"
#include "support/ClientUpdate.h"

#include "base/GameClient.h"
#include "support/EventWait.h"
#include "update/SegmentState.h"

#include <QFile>
#include <QFileInfo>

namespace zelto::testing {
namespace {

opsim::TFault Fault(opsim::TFaultKind kind, int count = -1)
{
    opsim::TFault fault;
    fault.Kind = kind;
    fault.Count = count;
    return fault;
}

TEST_F(PlayerRoad, TheGatewayDownTheFirstBackupServesTheModList)
{
    Serve();
    simulator->SetFault("gateway", Fault(opsim::TFaultKind::Down));
    RunToEnd(WholeRoad());
    ExpectClientStartedWithTheSession();
    EXPECT_EQ(Requests("gateway").size(), 4); // every attempt the gateway gets
    EXPECT_TRUE(InOrder(Events(), { "gateway", "backup1", "serverlist", "login", "sec_login" }));
    EXPECT_TRUE(Requests("backup2").isEmpty());
    EXPECT_TRUE(Requests("modlist").isEmpty());
}

TEST_F(PlayerRoad, EverythingDownTheServerListOfTheLastRunStandsIn)
{
    Serve();
    RunToEnd({ "wait-servers", "end" }); // a first run keeps the server list
    for (const char *source : { "gateway", "backup1", "backup2" })
        simulator->SetFault(source, Fault(opsim::TFaultKind::Down));
    simulator->ClearLog();

    RunToEnd(WholeRoad());
    ExpectClientStartedWithTheSession();
    EXPECT_TRUE(InOrder(Events(), { "gateway", "backup1", "backup2", "login", "sec_login" }));
    EXPECT_TRUE(Requests("serverlist").isEmpty());
}

TEST_F(PlayerRoad, TheGateRefusingThenAcceptingThePlayersChoiceReconnects)
{
    Serve();
    for (const char *gate : { "qinglong", "baihu" })
        simulator->Gates()->SetMode(gate, opsim::TGateMode::Refuse);
    const QString gatesOpen = state.Path() + QStringLiteral("/gates-open");
    // The launcher's own connection is refused; the player picks the server again.
    const std::unique_ptr<TLauncherRun> run = Start(QStringList { "wait-servers",
                                                        QStringLiteral(u"wait-status 无法连接服务器"),
                                                        "wait-file " + gatesOpen, "pick-server " + kServer,
                                                        "wait-status " + kServerGood }
        + LogInAndStart());
    // The player saw the refusal; the gates come back before the player picks the server again.
    ASSERT_TRUE(run->WaitForOutput("automation: line 3: wait-file"));
    EXPECT_TRUE(Events().filter("/connect").isEmpty());
    for (const char *gate : { "qinglong", "baihu" })
        simulator->Gates()->SetMode(gate, opsim::TGateMode::Serve);
    QFile(gatesOpen).open(QIODevice::WriteOnly);
    ASSERT_TRUE(run->WaitForEnd());
    EXPECT_EQ(run->ExitStatus(), 0) << run->Output().toStdString();

    ExpectClientStartedWithTheSession();
    EXPECT_TRUE(InOrder(Events(), { "gate:" + kServerGate + "/connect", "gate:" + kServerGate + "/answer", "login" }));
}

TEST_F(PlayerRoad, ThePlatformAnsweringGarbageOnceThePlayerPressesStartAgain)
{
    Serve();
    simulator->SetFault("login", Fault(opsim::TFaultKind::Garbage, 1));
    QStringList script = WholeRoad();
    const qsizetype choice = script.indexOf("choose-subaccount " + kSubAccountEntry);
    script.insert(choice, QStringLiteral(u"confirm-message 连接服务器失败."));
    script.insert(choice + 1, "click Start");
    RunToEnd(script);
    ExpectClientStartedWithTheSession();
    ASSERT_EQ(Requests("login").size(), 2);
    EXPECT_TRUE(Requests("login").first().Note.contains(QStringLiteral("garbage")));
    EXPECT_EQ(Requests("sec_login").size(), 1);
}

TEST_F(PlayerRoad, APackageDownloadCutInTheMiddleResumesWhereItStopped)
{
    const int cutAfter = 1 << 20;
    ServeWithoutClient({ { "kind", "cut" }, { "afterBytes", cutAfter }, { "count", 1 } });
    RunToEnd(WholeRoad());
    ExpectClientStartedWithTheSession();

    // Qt may repeat the cut request by itself; the launcher's own next request starts at the cut.
    QList<QByteArray> ranges = PackageRangesAsked();
    ranges.removeAll(kFirstPackageRange);
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_TRUE(ranges.first().startsWith("bytes=" + QByteArray::number(cutAfter) + "-")) << ranges.first().toStdString();
    EXPECT_TRUE(InOrder(Events(), { "serverlist", "/files/mod_fgbrel.zip", "/files/mod_fgbrel.zip", "login" }));
}

// Killed while it downloads the client, the launcher fetches at its next start only what it
// was missing: the segments it had finished stay in the package file, named by its state file.
TEST_F(PlayerRoad, ALauncherKilledWhileDownloadingFetchesOnlyWhatIsMissingAtItsNextStart)
{
    QList<TPackageEntry> data;
    for (int i = 0; i < 100; ++i)
        data.append({ QStringLiteral("mod_fgbrel/data%1.bin").arg(i), QByteArray(256 * 1024, char('a' + i % 26)) });
    ServeWithoutClient({ { "kind", "slow" }, { "bytesPerSecond", 2 << 20 } }, data);
    const qint64 length = clientPackage.size();
    const QString statePath = SegmentStatePath(clientFolder + QStringLiteral("mod_fgbrel.zip"));
    const auto keptBytes = [&] {
        const std::optional<TSegmentState> state = LoadSegmentState(statePath);
        return state ? state->Done.Bytes() : 0;
    };
    {
        const std::unique_ptr<TLauncherRun> killed = Start({ QStringLiteral("wait-exit") });
        // Judged by the launcher's own record, not by what the simulator sent: on a busy
        // machine much of that still waits in the sockets when the launcher dies.
        ASSERT_TRUE(WaitFor([&] { return keptBytes() > length / 2; }, 60000));
    }
    const qint64 kept = keptBytes();
    ASSERT_FALSE(QFileInfo::exists(clientFolder + QStringLiteral("Game.exe")));
    const qint64 fetched = PackageBytesSent();
    simulator->SetFault(QStringLiteral("/files/mod_fgbrel.zip"), opsim::TFault {});

    RunToEnd(WholeRoad());
    ExpectClientStartedWithTheSession();
    for (const TPackageEntry &entry : data)
        EXPECT_EQ(QFileInfo(clientFolder + entry.name).size(), entry.data.size()) << entry.name.toStdString();
    // Fetched again: what the record did not hold, and what a connection still had in flight
    // when another took half of its segment. Never the whole.
    EXPECT_LT(PackageBytesSent() - fetched, length - kept + length / 4);
}

// Killed while it unpacks the client, the launcher unpacks the package it kept again at its
// next start, without fetching it, and only then starts the client.
TEST_F(PlayerRoad, ALauncherKilledWhileUnpackingCompletesTheClientAtItsNextStart)
{
    QList<TPackageEntry> data;
    for (int i = 0; i < 200; ++i)
        data.append({ QStringLiteral("mod_fgbrel/data%1.bin").arg(i), QByteArray(256 * 1024, char('a' + i % 26)) });
    ServeWithoutClient({}, data);
    {
        const std::unique_ptr<TLauncherRun> killed = Start({ QStringLiteral("wait-exit") });
        // The main program comes first in the package: the client looks installed.
        ASSERT_TRUE(WaitFor([this] {
            return QFileInfo::exists(InstallMarkerPath(clientFolder)) && QFileInfo::exists(clientFolder + QStringLiteral("Game.exe"));
        }, 60000));
    }
    ASSERT_TRUE(QFileInfo::exists(InstallMarkerPath(clientFolder))) << "killed once the unpacking had ended";
    ASSERT_TRUE(QFileInfo::exists(clientFolder + QStringLiteral("Game.exe")));
    const qint64 fetched = PackageBytesSent();

    RunToEnd(WholeRoad());
    ExpectClientStartedWithTheSession();
    for (const TPackageEntry &entry : data)
        EXPECT_EQ(QFileInfo(clientFolder + entry.name).size(), entry.data.size()) << entry.name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(InstallMarkerPath(clientFolder)));
    EXPECT_LE(PackageBytesSent() - fetched, 1) << "the kept package is only confirmed";
}

TEST_F(PlayerRoad, APackageThatCannotBeFetchedLeavesNoClientToStart)
{
    ServeWithoutClient({ { "kind", "status" }, { "status", 404 } });
    RunToEnd({ "wait-servers", QStringLiteral(u"wait-status 更新未完成：mod_fgbrel.zip 未能下载或解压，请稍后重试"),
        "wait-status " + kServerGood, "type Account " + kAccount,
        "type Password " + kPassword, "click Start", "choose-subaccount " + kSubAccountEntry,
        QStringLiteral(u"wait-status 客户端文件“Game.exe”不存在，无法启动游戏"), "end" });

    EXPECT_FALSE(QFileInfo::exists(clientFolder + QStringLiteral("Game.exe")));
    EXPECT_FALSE(QFileInfo::exists(state.Path() + QStringLiteral("/client-report.json")));
}

} // namespace
} // namespace zelto::testing
