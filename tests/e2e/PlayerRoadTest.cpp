/*
 * End-to-end tests of the launcher's road from login to a started client, each driven by an
 * automation script through the PlayerRoad fixture against the simulated operator. Each test
 * prepares the operator with Serve or ServeWithoutClient and runs a script with RunToEnd. It then
 * checks what was recorded: the order of Events, the form fields of Requests, and the files or
 * registry values left behind. The helpers at the top read a recorded request's form body through
 * TPlatformCall::FormFields, so the login calls can be checked field by field.
 */
#include "PlayerRoad.h"

#include "GateService.h"
#include "PlatformCall.h"
#include "base/PathHelpers.h"
#include "deploy/Deployment.h"
#include "support/ClientUpdate.h"
#include "support/ForwardingProxy.h"

#include <QFile>
#include <QJsonDocument>

namespace zelto::testing {
namespace {

// Returns the "ext" form field, Base64-decoded and parsed as a JSON object; without that field, or
// when it is not a JSON object, the result is empty, so value() lookups then give empty strings.
QJsonObject ExtOf(const opsim::TRecordedRequest &request)
{
    const QList<QPair<QString, QString>> fields = opsim::TPlatformCall::FormFields(request.Body);
    for (const auto &[name, value] : fields)
        if (name == QLatin1String("ext"))
            return QJsonDocument::fromJson(QByteArray::fromBase64(value.toLatin1())).object();
    return {};
}

// Names come in the order the body carries them, duplicates kept, so comparing against a list also
// checks their order.
QStringList FieldNames(const opsim::TRecordedRequest &request)
{
    QStringList names;
    for (const auto &field : opsim::TPlatformCall::FormFields(request.Body))
        names << field.first;
    return names;
}

// Returns the first value of the wanted field, or a null QString when the body lacks it.
QString FieldOf(const opsim::TRecordedRequest &request, const QString &wanted)
{
    for (const auto &[name, value] : opsim::TPlatformCall::FormFields(request.Body))
        if (name == wanted)
            return value;
    return QString();
}

// The platform takes the request as signed by the launcher: the signature over the fields
// matches, "ext" holds the device block.
::testing::AssertionResult SignedForThePlatform(const opsim::TRecordedRequest &request)
{
    // Only note goes into the failure message, next to the request's path, to say why Read refused
    // it.
    QString msg;
    QString note;
    if (opsim::TPlatformCall::Read(request.Body, deploy::PlatformSecret(), {}, {}, msg, note))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << request.Path.toStdString() << ": " << note.toStdString();
}

TEST_F(PlayerRoad, APlayerLogsInChoosesASubAccountAndTheClientStartsWithTheSession)
{
    Serve();
    RunToEnd(WholeRoad());
    ExpectClientStartedWithTheSession();

    // What the launcher sent, in the order the road needs it.
    EXPECT_TRUE(InOrder(Events(), { "gateway", "modlist", "serverlist", "gate:" + kServerGate + "/connect",
                                      "gate:" + kServerGate + "/answer", "login", "sec_login" }));
    const opsim::TRecordedRequest gateway = Requests("gateway").first();
    EXPECT_EQ(gateway.Param("type"), QStringLiteral("getaway"));
    // ASSERT, not EXPECT, on the count: first() below must not be read from an empty list.
    for (const QString signedRequest : { "gateway", "modlist", "serverlist" }) {
        ASSERT_EQ(Requests(signedRequest).size(), 1) << signedRequest.toStdString();
        EXPECT_EQ(Requests(signedRequest).first().Status, 200) << signedRequest.toStdString();
        EXPECT_EQ(Requests(signedRequest).first().Note, QString()) << signedRequest.toStdString(); // the signature held
    }
    // Only the gate's /answer events carry the token check's note; connect events are skipped.
    for (const opsim::TRecordedRequest &event : Requests("gate:" + kServerGate)) {
        if (event.Path != QLatin1String("/answer"))
            continue;
        EXPECT_EQ(event.Note, QStringLiteral("token answer right"));
    }

    ASSERT_EQ(Requests("login").size(), 1);
    const opsim::TRecordedRequest login = Requests("login").first();
    EXPECT_TRUE(SignedForThePlatform(login));
    // QStringList comparison is ordered, so this pins the fields' order as well as their set, with
    // sign last.
    EXPECT_EQ(FieldNames(login), QStringList({ "code_type", "cpgameid", "ext", "password", "platform", "subject",
                                     "username", "yx_extend", "sign" }));
    EXPECT_EQ(FieldOf(login, "username"), kAccount);
    EXPECT_EQ(FieldOf(login, "password"), kPassword);
    EXPECT_EQ(FieldOf(login, "platform"), QStringLiteral("zelto"));
    EXPECT_EQ(ExtOf(login).value("event").toString(), QStringLiteral("password"));
    EXPECT_EQ(ExtOf(login).value("server_id").toString(), QString::number(kServerId));

    ASSERT_EQ(Requests("sec_login").size(), 1);
    const opsim::TRecordedRequest secLogin = Requests("sec_login").first();
    EXPECT_TRUE(SignedForThePlatform(secLogin));
    // The chosen sub-account goes out both as the small_id field and, with the session token and
    // its name, inside ext.
    EXPECT_EQ(FieldOf(secLogin, "small_id"), QStringLiteral("s-2"));
    EXPECT_EQ(ExtOf(secLogin).value("token").toString(), QStringLiteral("tk-501"));
    EXPECT_EQ(ExtOf(secLogin).value("small_user_name").toString(), QStringLiteral("p1_b"));
}

TEST_F(PlayerRoad, AStepThatCannotBeDoneEndsTheLauncherWithAFailure)
{
    Serve();
    const TLauncherRun &run = RunToEnd({ "timeout 1", "wait-status 这一行不会出现" }, 3);
    EXPECT_TRUE(run.Output().contains(
        QStringLiteral(u"zelto-launcher: automation line 2 (wait-status 这一行不会出现): not done within 1 s")))
        << run.Output().toStdString();
    // No client report was written, so the client never started.
    EXPECT_FALSE(QFile::exists(state.Path() + QStringLiteral("/client-report.json")));
}

TEST_F(PlayerRoad, AScriptThatCannotBeRunIsRefusedBeforeTheWindowOpens)
{
    Serve();
    const TLauncherRun &run = RunToEnd({ "wait-servers", "press Start" }, 2);
    EXPECT_TRUE(run.Output().contains(QStringLiteral("line 2: unknown command \"press\""))) << run.Output().toStdString();
    EXPECT_TRUE(Requests("gateway").isEmpty());
}

TEST_F(PlayerRoad, FromAnEmptyFolderTheLauncherInstallsTheClientAndStartsIt)
{
    ServeWithoutClient();
    RunToEnd(WholeRoad());
    ExpectClientStartedWithTheSession();

    // The install records the client folder in the machine registry, under the value
    // ClientFolderValueName gives for 1201.
    EXPECT_EQ(ReadMachineRegistry(TRegistryKind::rkString, QLatin1String(kClientFolderKey), ClientFolderValueName(1201)).Text,
        clientFolder);
    // The package came down in exactly one range request, and its URL carried v=3.
    EXPECT_EQ(PackageRangesAsked(), QList<QByteArray>({ kFirstPackageRange }));
    ASSERT_FALSE(Requests("/files/mod_fgbrel.zip").isEmpty());
    EXPECT_EQ(Requests("/files/mod_fgbrel.zip").first().Query, QStringLiteral("v=3"));
    // The installed folder holds a byte-for-byte copy of the running launcher as ZeltoLogin.exe.
    QFile launcherCopy(clientFolder + QStringLiteral("ZeltoLogin.exe"));
    QFile packed(launcher);
    ASSERT_TRUE(launcherCopy.open(QIODevice::ReadOnly) && packed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(launcherCopy.readAll() == packed.readAll());
    EXPECT_TRUE(InOrder(Events(), { "serverlist", "/files/mod_fgbrel.zip", "login", "sec_login" }));
}

// A player behind a proxy: the catalogue, the client's package and the account platform are
// reached through it; the login gate's session stays direct.
TEST_F(PlayerRoad, APlayerBehindAProxyReachesTheOperatorThroughIt)
{
    TForwardingProxy proxy;
    // Set before Serve and RunToEnd, so every step of the road runs with the proxy in its
    // environment.
    state.SetEnvironment("http_proxy", proxy.Url().toLatin1());
    ServeWithoutClient();
    RunToEnd(WholeRoad());
    ExpectClientStartedWithTheSession();

    const QStringList forwarded = proxy.Forwarded();
    for (const QString endpoint : { "gateway", "modlist", "serverlist", "/files/mod_fgbrel.zip", "login", "sec_login" }) {
        ASSERT_FALSE(Requests(endpoint).isEmpty()) << endpoint.toStdString();
        // A call counts as proxied when the proxy logged a GET or a POST line for the simulator's
        // full URL of that path; the check fails only when both filters come back empty.
        const QString target = simulator->BaseUrl() + Requests(endpoint).first().Path;
        EXPECT_FALSE(forwarded.filter(QStringLiteral("GET ") + target).isEmpty()
            && forwarded.filter(QStringLiteral("POST ") + target).isEmpty())
            << endpoint.toStdString() << " not through the proxy: " << forwarded.join(' ').toStdString();
    }
    // Neither gate's port appears in the proxy's log, so the gate session went direct.
    for (const char *gate : { "qinglong", "baihu" })
        EXPECT_TRUE(proxy.ForwardedTo(quint16(simulator->Gates()->Port(gate))).isEmpty()) << gate;
    EXPECT_TRUE(InOrder(Events(), { "gate:" + kServerGate + "/connect", "gate:" + kServerGate + "/answer", "login" }));
}

} // namespace
} // namespace zelto::testing
