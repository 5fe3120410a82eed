/*
 * Supplies the fixture behind the end-to-end player tests. It builds the simulator scenario, the
 * launcher configuration and the client package, and Serve starts the simulator before packing the
 * launcher against its base URL. Start and RunToEnd then run the packed launcher with a script.
 * Events, ClientReport and ExpectClientStartedWithTheSession read what the simulator logged and
 * what the probe client reported. UseWindowsClient must come before Serve, ServeWithoutClient
 * calls Serve itself, and every method that touches the simulator needs Serve first.
 */
#include "PlayerRoad.h"

#include "GateService.h"
#include "support/PackageBuilders.h"
#include "support/QtPrinters.h"
#include "support/ProbeClient.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace zelto::testing {
namespace {

// The mod list every source hands out; the server list it names is the sealed one.
constexpr char kModList[] = R"({"customData": {"isEncrypt": 1},
    "modData": [{"id": "1001", "srvlist": "{base}/gsl/main/srv_e2e.json"}]})";

// MODLIST is replaced as text by RoadScenario; the {base} and {gate:…} placeholders are left for
// the simulator. Server 22 on gate baihu is kServerId, kServer and kServerGate.
constexpr char kScenario[] = R"({
  "catalogue": {
    "gateway": {"path": "/gsl/gateway", "data": ["{base}/gsl/main/mod_e2e.json"]},
    "modLists": [{"name": "modlist", "path": "/gsl/main/mod_e2e.json", "document": MODLIST}],
    "serverLists": [{"name": "serverlist", "path": "/gsl/main/srv_e2e.json", "sealed": true,
      "document": {"srvRoot": "gate", "serverGroup": [{"name": "电信一区", "tag": 1}],
        "serverData": [
          {"tag": 1, "srvid": 21, "srvname": "青龙", "port": "{gate:qinglong}", "srvip": "127.0.0.1", "state": 2},
          {"tag": 1, "srvid": 22, "srvname": "白虎", "port": "{gate:baihu}", "srvip": "127.0.0.1", "state": 1}]}}],
    "backups": [
      {"name": "backup1", "path": "/backup/1/modlist.json", "substituted": true, "document": MODLIST},
      {"name": "backup2", "path": "/backup/2/modlist.json", "document": MODLIST}]
  },
  "gate": {"servers": [{"name": "qinglong"}, {"name": "baihu"}]},
  "platform": {
    "identity": {"platform": "zelto", "cpgameid": "1001", "subject": "xq", "game_id": "77"},
    "accounts": [{"username": "player1", "password": "secret1", "is_real": 1, "user_id": "501",
      "ext": {"extra_param": "{base}/extra", "uid": "u-501"},
      "small_list": [{"small_id": "s-1", "username": "p1_a", "nickname": "青龙战士"},
                     {"small_id": "s-2", "username": "p1_b", "nickname": "白虎法师"}]}]
  }
})";

// The deployment's values: the platform identity the simulator checks, and what the client
// finds in its environment file.
QJsonObject LauncherConfiguration(const QString &base)
{
    // The gateway comes first and the two backups second and third, in the order the launcher
    // falls back through them. nGMNum and nGMChannel reappear as gm and channel in the expected
    // environment document.
    return { { "sTitle", kTitle }, { "ServerListURL", base + "/gsl/gateway" },
        { "ServerListURL2", base + "/backup/1/modlist.json" }, { "ServerListURL3", base + "/backup/2/modlist.json" },
        { "sAppName", "ZeltoLogin" }, { "sGameAddress", base + "/game/modlist" }, { "sSignKey", "sign-e2e" },
        { "sPlatform", "zelto" }, { "sCpGameId", "1001" }, { "sSubject", "xq" }, { "sGameId", "77" },
        { "sAgentId", "a1" }, { "sPlaceId", "p1" }, { "sPromoteId", "m1" }, { "sSdkAppId", "app-1" },
        { "sSdkAppKey", "key-1" }, { "sSdkChannel", "ch-1" }, { "nGMNum", 3 }, { "nGMChannel", 1201 } };
}

// The request path that both PackageBytesSent and PackageRangesAsked look up.
const QString kPackagePath = QStringLiteral("/files/mod_fgbrel.zip");

// The cocos client as its main package holds it: folders, marker files, zelto-probe as the
// program (executable once unpacked).
QByteArray ClientPackage(const QList<TPackageEntry> &moreFiles)
{
    const TClientLayout &layout = ClientLayout(TClientKind::Cocos);
    // The executable is the first entry, so unpacking writes it before the data files.
    QList<TPackageEntry> entries { { layout.executable, ProbeProgramBytes(), false, true } };
    for (const QString &folder : layout.folders)
        entries.append({ folder + QLatin1Char('/'), {}, true });
    for (const QString &file : layout.files)
        entries.append({ file, {} });
    // Extra files make the zip stored, not deflated. For example, 100 files of 256 KiB make a
    // package of about 25 MiB.
    return BuildZip(entries + moreFiles, moreFiles.isEmpty() ? TZipCompression::Deflate : TZipCompression::Store);
}

// The scenario with `edit` applied to the document of every mod list its sources hand out.
template <typename Edit>
QJsonObject EditModLists(QJsonObject scenario, Edit edit)
{
    // QJsonObject and QJsonArray are values, so every edited level is inserted back, up to the
    // scenario; otherwise the edit would be lost.
    QJsonObject catalogue = scenario.value("catalogue").toObject();
    for (const char *sources : { "modLists", "backups" }) {
        QJsonArray lists = catalogue.value(sources).toArray();
        for (qsizetype i = 0; i < lists.size(); ++i) {
            QJsonObject source = lists.at(i).toObject();
            QJsonObject document = source.value("document").toObject();
            edit(document);
            source.insert("document", document);
            lists.replace(i, source);
        }
        catalogue.insert(sources, lists);
    }
    scenario.insert("catalogue", catalogue);
    return scenario;
}

// Every mod list names the package folder and the resource version the packages are asked with.
void NamePackageFolder(QJsonObject &document)
{
    QJsonArray mods = document.value("modData").toArray();
    // Only the first mod entry gets the package folder.
    QJsonObject mod = mods.first().toObject();
    mod.insert("winURL", "{base}/files/");
    mods.replace(0, mod);
    document.insert("modData", mods);
    document.insert("resVer", "?v=3");
}

void WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A failing ASSERT here returns only from this helper, not from the test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// Every field as expected, and no other.
void ExpectSameFields(const QJsonObject &actual, const QJsonObject &expected, const char *what)
{
    // keys() comes back sorted, so any missing or extra field fails before the values are
    // compared.
    EXPECT_EQ(actual.keys(), expected.keys()) << what;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(actual.value(it.key()), QJsonValue(it.value()))
            << what << ": " << it.key().toStdString() << " in " << QJsonDocument(actual).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

// The client folder path contains a space and Chinese characters; the launcher is placed inside it
// under the title.
PlayerRoad::PlayerRoad()
    : clientFolder(state.Path() + QStringLiteral(u"/游戏 客户端/"))
    , launcher(clientFolder + kTitle)
{
    // The player's saved choices: the server played last time, 1280x720 (the seventh entry),
    // windowed, no vertical sync. No account is remembered: the player types it.
    QDir().mkpath(state.TemporaryFolder());
    // The settings file sits in the test's temporary folder under the launcher's title, with SID
    // set to kServerId.
    WriteText(state.TemporaryFolder() + kTitle + QStringLiteral(".ini"),
        "[Client]\r\nSID=" + QByteArray::number(kServerId) + "\r\nResolution=6\r\nFullScreen=0\r\nWaitVBlank=0\r\n");
}

QJsonObject PlayerRoad::RoadScenario()
{
    QByteArray scenario(kScenario);
    // QByteArray::replace changes all three MODLIST occurrences: the main list and both backups.
    scenario.replace("MODLIST", kModList);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(scenario, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return object;
}

void PlayerRoad::UseWindowsClient(TClientKind kind)
{
    m_kind = kind;
    m_windowsBits = kind == TClientKind::Quorra3D ? 64 : 32;
}

void PlayerRoad::Serve(const QJsonObject &scenario)
{
    // Only the Quorra3D client gets gameType added to every mod list it is handed.
    const QJsonObject served = m_kind == TClientKind::Quorra3D
        ? EditModLists(scenario, [](QJsonObject &document) { document.insert("gameType", "Brel25D"); })
        : scenario;
    // The simulator has to run first: PackLauncher reads its BaseUrl for the configuration.
    simulator = std::make_unique<opsim::OpSim>(served);
    simulator->Start();
    PackLauncher();
}

void PlayerRoad::ServeWithoutClient(const QJsonObject &packageFault, const QList<TPackageEntry> &moreFiles)
{
    // The folder name has quote, apostrophe, dollar and percent characters that shells and
    // environment expansion treat specially.
    const QString launcherFolder = state.Path() + QStringLiteral(u"/玩家 的'下载\"$HOME%/");
    launcher = launcherFolder + kTitle;
    clientFolder = launcherFolder + QStringLiteral("GameClient1201/");
    // With no installed client, PackLauncher skips the probe install, and the launcher must create
    // clientFolder itself.
    m_clientInstalled = false;
    ASSERT_TRUE(QDir().mkpath(launcherFolder));

    QJsonObject scenario = EditModLists(RoadScenario(), NamePackageFolder);
    clientPackage = ClientPackage(moreFiles);
    const QString packageFile = state.Path() + QStringLiteral("/served-package.zip");
    // The package file is written before Serve, since the scenario names it as the file to send.
    WriteText(packageFile, clientPackage);
    QJsonObject package { { "path", kPackagePath }, { "file", packageFile } };
    if (!packageFault.isEmpty())
        package.insert("fault", packageFault);
    // No version document is served: the main package is the whole client.
    scenario.insert("updates", QJsonObject { { "files", QJsonArray { package } } });
    Serve(scenario);
}

// Needs Serve first: simulator is null until then.
qint64 PlayerRoad::PackageBytesSent() const { return simulator->BytesSent(kPackagePath); }

QList<QByteArray> PlayerRoad::PackageRangesAsked() const
{
    QList<QByteArray> ranges;
    for (const opsim::TRecordedRequest &request : simulator->RequestsTo(kPackagePath))
        ranges << request.Header("Range");
    return ranges;
}

void PlayerRoad::PackLauncher()
{
    if (m_clientInstalled && m_windowsBits != 0) {
        ASSERT_FALSE(InstallWindowsProbeClient(clientFolder, m_kind, m_windowsBits).isEmpty());
    } else if (m_clientInstalled) {
        ASSERT_FALSE(InstallProbeClient(clientFolder, m_kind).isEmpty());
    }
    const QString config = state.Path() + QStringLiteral("/config.json");
    // The configuration is rewritten on every pack, holding the current simulator's base URL.
    WriteText(config, QJsonDocument(LauncherConfiguration(simulator->BaseUrl())).toJson());
    const TToolRun pack = RunProgram(ToolPath(QStringLiteral("zelto-pack")),
        { QStringLiteral("pack"), QStringLiteral("--launcher"), QStringLiteral(ZELTO_BIN_DIR "/src/zelto-launcher"),
            QStringLiteral("--config"), config, QStringLiteral("--skin"),
            QStringLiteral(ZELTO_SOURCE_DIR "/skins/default/skin.txt"), QStringLiteral("--output"), launcher });
    // The packed launcher is written to the launcher path, so a failed pack leaves nothing to run.
    ASSERT_EQ(pack.status, 0) << pack.err.toStdString();
}

QProcessEnvironment PlayerRoad::LauncherEnvironment() const
{
    // TMPDIR, HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME are the test's own (ScopedLocalState).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("ZELTO_PLATFORM_BASE"), simulator->BaseUrl());
    // The same path ClientReport waits on.
    environment.insert(QStringLiteral("ZELTO_PROBE_OUT"), state.Path() + QStringLiteral("/client-report.json"));
    environment.insert(QStringLiteral("ZELTO_TRACE"), QStringLiteral("-")); // with the output a failure shows
    environment.remove(QStringLiteral("ZELTO_SCREENSHOT"));
    // A desktop in no particular language: whatever the client needs of Chinese, the launcher gives it.
    for (const QString &variable : environment.keys())
        if (variable.startsWith(QLatin1String("LC_")) || variable == QLatin1String("LANGUAGE"))
            environment.remove(variable);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Any inherited WINEPREFIX is dropped; only the fixture's winePrefix reaches the launcher.
    environment.remove(QStringLiteral("WINEPREFIX"));
    if (!winePrefix.isEmpty())
        environment.insert(QStringLiteral("WINEPREFIX"), winePrefix);
    return environment;
}

QStringList PlayerRoad::WholeRoad()
{
    return QStringList { QStringLiteral("wait-servers"), QStringLiteral("wait-status ") + kServerGood } + LogInAndStart();
}

QStringList PlayerRoad::LogInAndStart()
{
    return { QStringLiteral("type Account ") + kAccount, QStringLiteral("type Password ") + kPassword,
        QStringLiteral("click Start"), QStringLiteral("choose-subaccount ") + kSubAccountEntry,
        QStringLiteral("wait-exit") };
}

std::unique_ptr<TLauncherRun> PlayerRoad::Start(const QStringList &script)
{
    // Each run gets its own script file (script-1.txt, script-2.txt, …), so earlier scripts stay
    // as they were.
    ++m_runs;
    return std::make_unique<TLauncherRun>(launcher, script,
        state.Path() + QStringLiteral("/script-%1.txt").arg(m_runs), LauncherEnvironment(), launcherWrapper);
}

TLauncherRun &PlayerRoad::RunToEnd(const QStringList &script, int status)
{
    // Assigning m_run destroys the previous run, which kills it if it is still running.
    m_run = Start(script);
    // The status is checked only once the launcher has ended; otherwise WaitForEnd has already
    // recorded the failure.
    if (m_run->WaitForEnd()) {
        EXPECT_EQ(m_run->ExitStatus(), status) << m_run->Output().toStdString();
    }
    return *m_run;
}

QJsonObject PlayerRoad::ClientReport() const
{
    return WaitForProbeReport(state.Path() + QStringLiteral("/client-report.json"));
}

void PlayerRoad::ExpectClientStartedWithTheSession() const
{
    const QJsonObject report = ClientReport();
    // Canonical paths let symlinked or differently spelled paths to the same file compare equal.
    const auto canonical = [](const QString &path) { return QFileInfo(path).canonicalFilePath(); };
    EXPECT_EQ(canonical(report.value("program").toString()), canonical(clientFolder + ClientLayout(m_kind).executable));
    EXPECT_EQ(canonical(report.value("workingDirectory").toString()), canonical(clientFolder));
    EXPECT_FALSE(report.contains("launchError")) << report.value("launchError").toString().toStdString();
    EXPECT_FALSE(report.contains("environmentError")) << report.value("environmentError").toString().toStdString();

    // Every field of the launch record: the chosen server, the player's saved settings over
    // the catalogue's presets, the constants; no catalogue document names a resource folder
    // (an empty one with its separator) or a server key.
    const QJsonObject expectedLaunch { { "serverName", kServer }, { "serverAddr", "127.0.0.1" },
        { "port", simulator->Gates()->Port(kServerGate) }, { "serverKey", "" }, { "resFolder", "\\" },
        { "fullScreen", 0 }, { "waitVBlank", 0 }, { "do3D", 1 }, { "enabledMini", 0 }, { "width", 1024 },
        { "height", 768 }, { "newInterface", 0 }, { "clientType", 0 }, { "autoClientType", 1 }, { "assistantKind", 0 },
        { "constant196", 0x4201 }, { "constant375", 9 }, { "nonZeroReserved", QJsonArray() } };
    ExpectSameFields(report.value("launch").toObject(), expectedLaunch, "launch");

    // Every member of the environment document.
    const QJsonObject expectedEnvironment { { "channel", 1201 }, { "gm", 3 }, { "resolution", "1280x720" },
        { "serverId", kServerId }, { "oper_mode", 1 }, { "modlist", simulator->BaseUrl() + "/game/modlist" },
        { "signkey", "sign-e2e" }, { "user_name", kAccount }, { "small_user_name", "p1_b" }, { "user_id", "s-2" },
        { "original_user_id", "501" }, { "token", "gt-s-2" }, { "juhe_small_id", "s-2" }, { "ext_uid", "u-501" },
        { "ext_token", "tk-501" }, { "juhe_subject", "xq" }, { "juhe_game_id", "77" }, { "juhe_agent_id", "a1" },
        { "juhe_place_id", "p1" }, { "juhe_game_name", "Hello" }, { "modID", "" }, { "subModID", "" },
        { "place_id", "p1" }, { "promote_id", "m1" }, { "sdkAppid", "app-1" }, { "sdkAppkey", "key-1" },
        { "sdkChannel", "ch-1" }, { "PCPlatform", "1" } };
    ExpectSameFields(report.value("environment").toObject(), expectedEnvironment, "environment");
}

QStringList PlayerRoad::Events() const
{
    QStringList events;
    for (const opsim::TRecordedRequest &request : simulator->Requests())
        events << (request.Method == "GATE" ? request.Endpoint + request.Path : request.Endpoint);
    return events;
}

::testing::AssertionResult InOrder(const QStringList &events, const QStringList &wanted)
{
    qsizetype at = 0;
    for (const QString &event : wanted) {
        // The search starts where the previous match ended. For example, events [gateway, backup1,
        // gateway] match the wanted [gateway, gateway] at positions 0 and 2.
        at = events.indexOf(event, at);
        if (at < 0)
            return ::testing::AssertionFailure() << "no " << event.toStdString() << " in order among: "
                                                 << events.join(QStringLiteral(", ")).toStdString();
        // Stepping past the match keeps one event from standing for two wanted entries.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

} // namespace zelto::testing
