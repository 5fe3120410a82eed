#pragma once

#include "LauncherRun.h"
#include "OpSim.h"
#include "base/GameClient.h"
#include "support/LocalState.h"
#include "support/PackageBuilders.h"

#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The player's whole road against the operator simulator: a launcher packed by zelto-pack
// (default skin, configuration pointing at the simulator) in a folder that is a complete
// client folder with zelto-probe as the client, run as the real program, offscreen, with an
// automation script playing the player. Home, configuration and temporary folders are the
// test's own.
namespace zelto::testing {

// The launcher's title, the player of the scenario and the server and sub-account the player chooses.
inline const QString kTitle = QStringLiteral(u"星穹纪元");
inline const QString kAccount = QStringLiteral("player1");
inline const QString kPassword = QStringLiteral("secret1");
inline const QString kServer = QStringLiteral(u"白虎");
inline const QString kServerGate = QStringLiteral("baihu");
inline constexpr int kServerId = 22;
inline const QString kSubAccountEntry = QStringLiteral(u"白虎法师");
inline const QString kServerGood = QStringLiteral(u"服务器状态良好");

class PlayerRoad : public ::testing::Test {
protected:
    PlayerRoad();

    // The operator's side: a gateway handing out a signed mod list whose sealed server list
    // has two servers, each with a login gate; two backups serving the mod list; the account
    // platform with a player who has two sub-accounts.
    static QJsonObject RoadScenario();
    // The client is the Windows stand-in, which the launcher starts through Wine: 32-bit as
    // the cocos client, 64-bit as the Quorra3D client (whose mod lists say so). Before Serve.
    void UseWindowsClient(TClientKind kind);
    // Starts the simulator and packs the launcher against it.
    void Serve(const QJsonObject &scenario = RoadScenario());
    // The launcher alone in a folder of its own, no client anywhere: the operator also serves
    // the client's main package (`packageFault` on its transfer, when given; `moreFiles` in it
    // after the client's own), which the launcher installs into the client folder it creates
    // next to itself.
    void ServeWithoutClient(const QJsonObject &packageFault = {}, const QList<TPackageEntry> &moreFiles = {});
    // The bytes of the main package the simulator has sent.
    qint64 PackageBytesSent() const;
    // The Range header of every request for the main package, in order.
    QList<QByteArray> PackageRangesAsked() const;

    // The player waits for the servers and for the gate of the server played last time, which
    // the launcher connects to by itself once the tree takes a choice again (the client update
    // the start-up pass opened has ended; meanwhile its progress has the status line), logs
    // in, chooses the sub-account, and the launcher ends once it has started the client.
    static QStringList WholeRoad();
    // From typing the account on.
    static QStringList LogInAndStart();

    std::unique_ptr<TLauncherRun> Start(const QStringList &script);
    // Runs the script to the launcher's end; a test failure unless it ends with `status`.
    TLauncherRun &RunToEnd(const QStringList &script, int status = 0);

    // What the client received; a test failure when it did not run.
    QJsonObject ClientReport() const;
    // The client got the chosen server, the player's session and the display settings.
    void ExpectClientStartedWithTheSession() const;

    // The simulator's log as names in order of arrival: the endpoint, and for a login gate
    // also the event ("gate:baihu/answer").
    QStringList Events() const;
    QList<opsim::TRecordedRequest> Requests(const QString &endpoint) const { return simulator->RequestsTo(endpoint); }

    ScopedLocalState state;
    std::unique_ptr<opsim::OpSim> simulator;
    QString clientFolder;
    QString launcher;
    QByteArray clientPackage; // the main package served by ServeWithoutClient
    QString winePrefix;        // the player's WINEPREFIX, when set
    QStringList launcherWrapper; // a command the launcher runs under: another machine

private:
    void PackLauncher();
    bool m_clientInstalled = true; // a probe client in the launcher's folder
    TClientKind m_kind = TClientKind::Cocos;
    int m_windowsBits = 0; // the Windows stand-in of that many bits is the client
    QProcessEnvironment LauncherEnvironment() const;

    std::unique_ptr<TLauncherRun> m_run;
    int m_runs = 0;
};

// Whether `wanted` occurs in `events` in this order (other events may come between).
::testing::AssertionResult InOrder(const QStringList &events, const QStringList &wanted);

} // namespace zelto::testing
