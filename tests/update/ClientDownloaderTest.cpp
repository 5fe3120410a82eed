#include "UpdateSourcesFixture.h"

#include "app/DownManagerHost.h"
#include "base/BrelPath.h"
#include "base/GameType.h"
#include "base/Xxtea.h"
#include "launch/FirstAid.h"
#include "launch/GameEnvironment.h"
#include "launch/LaunchInspection.h"
#include "os/AnsiCodePage.h"
#include "os/SystemBitness.h"
#include "support/ClientKinds.h"
#include "support/ClientUpdate.h"
#include "support/EventWait.h"
#include "support/LauncherFixture.h"
#include "support/PackageBuilders.h"
#include "support/ProbeClient.h"
#include "support/SmallDisk.h"
#include "update/DownLoads.h"
#include "update/PackageVersion.h"

#include <QJsonArray>

#include <algorithm>

namespace zelto::testing {
namespace {

const QString kFiles = QStringLiteral("/files/");
const QString kResVer = QStringLiteral("?v=7");
const QString kVersionDocument = QStringLiteral("mod_fgbrel_version.txt");
const QString kPatch = QStringLiteral("mod_fgbrel_patch.zip");

QJsonObject VersionFile(const QString &name, const QString &version)
{
    return { { "path", kFiles + name }, { "document", QJsonObject { { "version", version } } } };
}

// A UTF-8 name as a system with code page 936 reads it when nothing says it is UTF-8.
QString AsCodePageText(const QString &name) { return os::FromAnsi(name.toUtf8()); }

// A launcher window with a server tree, both bars and a status label, the client folder in
// the test's folder and the catalogue's package address at the simulator.
class ClientDownloader : public LauncherFixture {
protected:
    void SetUp() override
    {
        Open(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"), {},
            { Node(QStringLiteral("TuTreeView"), QStringLiteral("Servers"), Bounds(10, 10, 200, 300)),
                Node(QStringLiteral("TuCurProgressBar"), QStringLiteral("Current"), Bounds(10, 380, 300, 8)),
                Node(QStringLiteral("TuAllProgressBar"), QStringLiteral("All"), Bounds(10, 392, 300, 8)),
                Node(QStringLiteral("TuInfLable"), QStringLiteral("Status"), Bounds(10, 404, 300, 16)) }),
            true, record);
        g_sBrelPath = Client();
        ASSERT_TRUE(QDir().mkpath(Client()));
        ASSERT_TRUE(QDir().mkpath(LauncherFolder()));
    }

    QString Client() const { return state.Path() + QStringLiteral("/client/"); }
    QString LauncherFolder() const { return QFileInfo(state.LauncherPath()).absolutePath() + QLatin1Char('/'); }

    void Serve(const QJsonArray &files)
    {
        simulator = ServeUpdateSources(state, { { "files", files } });
        TModinfo &modinfo = app->ServerInfo().Modinfo;
        modinfo.ModeItemAray.winURL = simulator->BaseUrl() + kFiles;
        modinfo.resVer = kResVer;
    }
    void SetFault(const QString &name, const QJsonObject &fault)
    {
        simulator->SetFault(kFiles + name, opsim::TFault::FromJson(fault, QStringLiteral("test")));
    }

    // Opens a run as the start-up pass (DoHttp) or a button does and waits until the presenter
    // has closed it.
    void Run(void (TuClientApp::*operation)())
    {
        (app.get()->*operation)();
        ASSERT_TRUE(ClientUpdateRunning(*app));
        ASSERT_TRUE(WaitFor([this] { return !ClientUpdateRunning(*app); }, 120000));
    }

    // Every request the simulator saw, as path and query.
    QStringList Requested() const
    {
        QStringList paths;
        for (const opsim::TRecordedRequest &request : simulator->Requests())
            paths << request.Path + (request.Query.isEmpty() ? QString() : QLatin1Char('?') + request.Query);
        return paths;
    }
    QList<QByteArray> RangesAsked(const QString &name) const
    {
        QList<QByteArray> ranges;
        for (const opsim::TRecordedRequest &request : simulator->RequestsTo(kFiles + name))
            ranges << request.Header("Range");
        return ranges;
    }

    void WriteLocalVersion(const QString &path, const QString &version)
    {
        WriteFile(path, QJsonDocument(QJsonObject { { "version", version } }).toJson(QJsonDocument::Compact));
    }
    QString Status() const { return Find<TuInfLable>("Status")->text(); }
    QColor StatusColour() const { return Find<TuInfLable>("Status")->palette().color(QPalette::WindowText); }
    TuProgressBar &Bar(const char *name) const { return *Find<TuProgressBar>(name); }

    // The launcher's file, carrying this 64-bit first-aid package (none when empty).
    void WriteLauncher(const QByteArray &package64)
    {
        TAppendedContent content;
        content.record = record;
        content.package64 = package64;
        WriteFile(state.LauncherPath(), PackedLauncher(MakeElfImage(), content));
    }

    void ServeCatalogueWithClientPackages();

    TLauncherConfiguration record = Configuration(); // the controller's
    std::unique_ptr<opsim::OpSim> simulator;
};

class ClientPackage : public ClientDownloader, public ::testing::WithParamInterface<TClientKindCase> {};

TEST_P(ClientPackage, MissingMainProgramFetchesOnlyTheMainPackage)
{
    const TClientKindCase kind = GetParam();
    GameType = QString::fromLatin1(kind.gameType);
    const TClientLayout &layout = ClientLayout(kind.kind);
    const QString package = kind.kind == TClientKind::Quorra3D ? QStringLiteral("Quorra3D.zip") : QStringLiteral("mod_fgbrel.zip");
    Serve({ VersionFile(kVersionDocument, QStringLiteral("1.2.3")),
        FileEntry(kFiles + package,
            BuildZip({ { layout.executable, ProbeProgramBytes() }, { QStringLiteral("mod_fgbrel/"), {}, true },
                { QStringLiteral("mod_fgbrel/ui.png"), "png" }, { QStringLiteral("LICENSE"), "text" },
                { QStringLiteral("data/readme"), "last" } })),
        FileEntry(kFiles + kPatch, BuildZip({ { QStringLiteral("patch.txt"), "patch" } })) });
    WriteLocalVersion(Client() + kVersionDocument, QStringLiteral("1.2.3"));
    const TGameClient client { Client(), kind.kind };
    WriteFile(EnvironmentFileName(client), "an earlier environment");

    Run(&TuClientApp::DoHttp);

    EXPECT_EQ(Requested(), QStringList({ kFiles + kVersionDocument, kFiles + package + kResVer }));
    EXPECT_EQ(RangesAsked(package), QList<QByteArray>({ kFirstPackageRange }));
    EXPECT_EQ(ReadAll(Client() + layout.executable), ProbeProgramBytes());
    EXPECT_EQ(ReadAll(Client() + QStringLiteral("mod_fgbrel/ui.png")), QByteArray("png"));
    // Every entry, also the files whose names have no extension.
    EXPECT_EQ(ReadAll(Client() + QStringLiteral("data/readme")), QByteArray("last"));
    EXPECT_EQ(ReadAll(Client() + QStringLiteral("LICENSE")), QByteArray("text"));
    EXPECT_EQ(ReadAll(Client() + kVersionDocument), QByteArray("{\"version\":\"1.2.3\"}\r\n"));
    EXPECT_EQ(ReadEnvironmentFile(EnvironmentFilePath(client)).document, StartInOneDocument(record));

    EXPECT_EQ(Status(), TDownLoads::kFinished);
    EXPECT_EQ(StatusColour(), QColor(0, 255, 0));
    EXPECT_GT(Bar("Current").Max(), 0);
    EXPECT_EQ(Bar("Current").Position(), Bar("Current").Max());
    EXPECT_EQ(Bar("All").Position(), Bar("All").Max());
    EXPECT_TRUE(Find<QWidget>("Servers")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClientPackage, ::testing::ValuesIn(kClientKinds), ClientKindName);

struct TVersionCase {
    const char *name;
    const char *local; // nullptr: no local document
    const char *remote;
    bool patched;
};

void PrintTo(const TVersionCase &c, std::ostream *out) { *out << c.name; }

class PatchVersions : public ClientDownloader, public ::testing::WithParamInterface<TVersionCase> {};

TEST_P(PatchVersions, PatchFollowsTheAnnouncedVersion)
{
    const TVersionCase c = GetParam();
    WriteFile(Client() + QStringLiteral("Game.exe"), ProbeProgramBytes());
    Serve({ VersionFile(kVersionDocument, QString::fromLatin1(c.remote)),
        FileEntry(kFiles + kPatch, BuildZip({ { QStringLiteral("patch.txt"), "patch" } })) });
    if (c.local)
        WriteLocalVersion(Client() + kVersionDocument, QString::fromLatin1(c.local));

    Run(&TuClientApp::DoHttp);

    QStringList expected { kFiles + kVersionDocument };
    if (c.patched)
        expected << kFiles + kPatch + kResVer;
    EXPECT_EQ(Requested(), expected);
    EXPECT_EQ(QFileInfo::exists(Client() + QStringLiteral("patch.txt")), c.patched);
    // The server's document becomes the local one either way.
    EXPECT_EQ(LocalDocumentVersion(Client() + kVersionDocument), QString::fromLatin1(c.remote));
    EXPECT_EQ(Status(), TDownLoads::kFinished);
}

INSTANTIATE_TEST_SUITE_P(Comparisons, PatchVersions,
    ::testing::Values(TVersionCase { "LaterThirdPart", "1.2.3", "1.2.10", true },
        TVersionCase { "FewerParts", "1.2.3", "1.2", false }, TVersionCase { "NoLocalDocument", nullptr, "1.0", true },
        TVersionCase { "LaterSecondPartOnly", "2.0", "1.5", true }),
    [](const ::testing::TestParamInfo<TVersionCase> &info) { return std::string(info.param.name); });

TEST_F(ClientDownloader, PatchThatFailsIsFetchedAgainNextTime)
{
    WriteFile(Client() + QStringLiteral("Game.exe"), ProbeProgramBytes());
    Serve({ VersionFile(kVersionDocument, QStringLiteral("1.1")),
        FileEntry(kFiles + kPatch, BuildZip({ { QStringLiteral("patch.txt"), "patch" } })) });
    WriteLocalVersion(Client() + kVersionDocument, QStringLiteral("1.0"));
    SetFault(kPatch, { { "kind", "status" }, { "status", 404 }, { "count", 1 } });

    Run(&TuClientApp::DoHttp);
    EXPECT_EQ(Status(), TDownLoads::kIncomplete.arg(kPatch));
    EXPECT_EQ(StatusColour(), QColor(255, 0, 0));
    EXPECT_EQ(LocalDocumentVersion(Client() + kVersionDocument), QStringLiteral("1.0"));

    // The launcher's next start.
    app->Subsystems().downloader = std::make_unique<TDownManager>(std::make_unique<TDownManagerHost>(*app));
    Run(&TuClientApp::DoHttp);
    EXPECT_EQ(ReadAll(Client() + QStringLiteral("patch.txt")), QByteArray("patch"));
    EXPECT_EQ(LocalDocumentVersion(Client() + kVersionDocument), QStringLiteral("1.1"));
    EXPECT_EQ(Status(), TDownLoads::kFinished);
}

TEST_F(ClientDownloader, CutSegmentResumesFromTheCut)
{
    const QByteArray big = Numbered(12 << 20, 5);
    const QString package = state.Path() + QStringLiteral("/mod_fgbrel.zip");
    WriteFile(package, BuildZip({ { QStringLiteral("Game.exe"), ProbeProgramBytes() }, { QStringLiteral("res/big.dat"), big } },
                           TZipCompression::Store));
    Serve({ VersionFile(kVersionDocument, QStringLiteral("1.0")),
        QJsonObject { { "path", kFiles + QStringLiteral("mod_fgbrel.zip") }, { "file", package },
            { "fault", QJsonObject { { "kind", "cut" }, { "afterBytes", 1048576 }, { "count", 1 } } } } });
    WriteLocalVersion(Client() + kVersionDocument, QStringLiteral("1.0"));

    Run(&TuClientApp::DoHttp);

    const QList<QByteArray> attempts = RangesAsked(QStringLiteral("mod_fgbrel.zip"));
    EXPECT_EQ(attempts.first(), kFirstPackageRange);
    EXPECT_TRUE(std::any_of(attempts.begin(), attempts.end(), [](const QByteArray &range) { return range.startsWith("bytes=1048576-"); }));
    EXPECT_EQ(ReadAll(Client() + QStringLiteral("mod_fgbrel.zip")), ReadAll(package));
    EXPECT_EQ(ReadAll(Client() + QStringLiteral("res/big.dat")), big);
    EXPECT_EQ(Status(), TDownLoads::kFinished);
}

TEST_F(ClientDownloader, PackageThatNeverArrivesWholeIsNotUnpacked)
{
    const QByteArray zip = BuildZip({ { QStringLiteral("Game.exe"), ProbeProgramBytes() } }, TZipCompression::Store);
    const struct {
        const char *name;
        QJsonObject fault;
        QByteArray resumedFrom; // the second request's range, if any
    } cases[] = {
        { "cut every time", { { "kind", "cut" }, { "afterBytes", 1000 } }, "bytes=1000-" },
        { "not found", { { "kind", "status" }, { "status", 404 } }, {} },
    };
    for (const auto &c : cases) {
        app->Subsystems().downloader = std::make_unique<TDownManager>(std::make_unique<TDownManagerHost>(*app));
        Serve({ VersionFile(kVersionDocument, QStringLiteral("1.0")), FileEntry(kFiles + QStringLiteral("mod_fgbrel.zip"), zip) });
        SetFault(QStringLiteral("mod_fgbrel.zip"), c.fault);
        WriteLocalVersion(Client() + kVersionDocument, QStringLiteral("1.0"));

        Run(&TuClientApp::DoHttp);

        // Qt may repeat a cut GET by itself; each range counts once.
        QList<QByteArray> attempts = RangesAsked(QStringLiteral("mod_fgbrel.zip"));
        attempts.erase(std::unique(attempts.begin(), attempts.end()), attempts.end());
        EXPECT_EQ(attempts.first(), kFirstPackageRange) << c.name;
        ASSERT_EQ(attempts.size() > 1, !c.resumedFrom.isEmpty()) << c.name;
        if (attempts.size() > 1) {
            EXPECT_TRUE(std::any_of(attempts.begin() + 1, attempts.end(),
                [&c](const QByteArray &range) { return range.startsWith(c.resumedFrom); }))
                << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(Client() + QStringLiteral("Game.exe"))) << c.name;
        EXPECT_EQ(Status(), TDownLoads::kIncomplete.arg(QStringLiteral("mod_fgbrel.zip"))) << c.name;
    }
}

// What a launcher ended in the middle of unpacking leaves: the main program, files missing
// and the install marker. The next start unpacks the kept package again without fetching it.
TEST_F(ClientDownloader, UnpackingCutShortIsDoneAgainFromTheKeptPackage)
{
    const QString package = QStringLiteral("mod_fgbrel.zip");
    Serve({ VersionFile(kVersionDocument, QStringLiteral("1.0")),
        FileEntry(kFiles + package,
            BuildZip({ { QStringLiteral("Game.exe"), ProbeProgramBytes() }, { QStringLiteral("mod_fgbrel/ui.png"), "png" },
                { QStringLiteral("data/readme"), "last" } })) });
    WriteLocalVersion(Client() + kVersionDocument, QStringLiteral("1.0"));
    Run(&TuClientApp::DoHttp);
    ASSERT_EQ(ReadAll(Client() + QStringLiteral("mod_fgbrel/ui.png")), QByteArray("png"));
    QFile::remove(Client() + QStringLiteral("mod_fgbrel/ui.png"));
    WriteFile(InstallMarkerPath(Client()), package.toUtf8());
    const qint64 fetched = simulator->BytesSent(kFiles + package);

    app->Subsystems().downloader = std::make_unique<TDownManager>(std::make_unique<TDownManagerHost>(*app));
    Run(&TuClientApp::DoHttp);

    EXPECT_EQ(ReadAll(Client() + QStringLiteral("mod_fgbrel/ui.png")), QByteArray("png"));
    EXPECT_FALSE(QFileInfo::exists(InstallMarkerPath(Client())));
    EXPECT_LE(simulator->BytesSent(kFiles + package) - fetched, 1) << "only confirmed with the server";
    EXPECT_EQ(Status(), TDownLoads::kFinished);
}

// A patch unpacked over a client whose main package failed would be undone by that package
// at the next start, and never fetched again.
TEST_F(ClientDownloader, PatchGoesOnlyOverItsMainPackage)
{
    Serve({ VersionFile(kVersionDocument, QStringLiteral("1.1")),
        FileEntry(kFiles + QStringLiteral("mod_fgbrel.zip"),
            BuildZip({ { QStringLiteral("Game.exe"), ProbeProgramBytes() }, { QStringLiteral("data.txt"), "main" } })),
        FileEntry(kFiles + kPatch, BuildZip({ { QStringLiteral("data.txt"), "patched" } })) });
    WriteLocalVersion(Client() + kVersionDocument, QStringLiteral("1.0"));
    SetFault(QStringLiteral("mod_fgbrel.zip"), { { "kind", "status" }, { "status", 404 }, { "count", 1 } });

    Run(&TuClientApp::DoHttp);
    EXPECT_EQ(Status(), TDownLoads::kIncomplete.arg(QStringLiteral(u"mod_fgbrel.zip、") + kPatch));
    EXPECT_TRUE(RangesAsked(kPatch).isEmpty());
    EXPECT_EQ(LocalDocumentVersion(Client() + kVersionDocument), QStringLiteral("1.0"));

    app->Subsystems().downloader = std::make_unique<TDownManager>(std::make_unique<TDownManagerHost>(*app));
    Run(&TuClientApp::DoHttp);
    EXPECT_EQ(ReadAll(Client() + QStringLiteral("data.txt")), QByteArray("patched"));
    EXPECT_EQ(LocalDocumentVersion(Client() + kVersionDocument), QStringLiteral("1.1"));
    EXPECT_EQ(Status(), TDownLoads::kFinished);
}

// Retrying later helps with none of these: the status line says what stands in the way.
TEST_F(ClientDownloader, FailuresSayWhatStandsInTheWay)
{
    const QByteArray zip = BuildZip({ { QStringLiteral("Game.exe"), ProbeProgramBytes() },
        { QStringLiteral("res/data.bin"), QByteArray(512 * 1024, 'z') } });
    const QString aFile = state.Path() + QStringLiteral("/a file");
    WriteFile(aFile, "not a folder");
    const struct {
        const char *name;
        QString clientFolder;
        QJsonObject package;
        qint64 diskBytes; // a disk of its own at the client folder; 0: none
        ScopedSmallDisk::TAccess access;
        const QString &text;
    } cases[] = {
        { "the client folder is a file", aFile + QLatin1Char('/'), FileEntry(kFiles + QStringLiteral("mod_fgbrel.zip"), zip), 0,
            ScopedSmallDisk::TAccess::ReadWrite, TDownLoads::kNotAFolder },
        { "announced larger than the disk", Client(),
            { { "path", kFiles + QStringLiteral("mod_fgbrel.zip") }, { "generate", double(1LL << 40) } }, 0,
            ScopedSmallDisk::TAccess::ReadWrite, TDownLoads::kDiskFull },
        { "the disk fills while unpacking", state.Path() + QStringLiteral("/small/"),
            FileEntry(kFiles + QStringLiteral("mod_fgbrel.zip"), zip), 256 * 1024, ScopedSmallDisk::TAccess::ReadWrite,
            TDownLoads::kDiskFull },
        { "a folder that takes no writes", state.Path() + QStringLiteral("/closed/"),
            FileEntry(kFiles + QStringLiteral("mod_fgbrel.zip"), zip), 1024 * 1024, ScopedSmallDisk::TAccess::ReadOnly,
            TDownLoads::kNoPermission },
    };
    for (const auto &c : cases) {
        std::optional<ScopedSmallDisk> disk;
        if (c.diskBytes > 0) {
            disk.emplace(c.clientFolder, c.diskBytes, c.access);
            if (!disk->Mounted()) {
                ADD_FAILURE() << c.name << ": no file system could be mounted for it";
                continue;
            }
        }
        g_sBrelPath = c.clientFolder;
        app->Subsystems().downloader = std::make_unique<TDownManager>(std::make_unique<TDownManagerHost>(*app));
        Serve({ c.package }); // no version document: no patch

        Run(&TuClientApp::DoHttp);

        EXPECT_EQ(Status(), c.text.arg(QStringLiteral("mod_fgbrel.zip"))) << c.name;
        EXPECT_EQ(StatusColour(), QColor(255, 0, 0)) << c.name;
        EXPECT_LT(simulator->BytesSent(kFiles + QStringLiteral("mod_fgbrel.zip")), 64 << 20) << c.name;
    }
}

TEST_F(ClientDownloader, CompleteClientKeepsTheTreeWhileAPatchIsFetched)
{
    WriteFile(Client() + QStringLiteral("Game.exe"), ProbeProgramBytes());
    Serve({ VersionFile(kVersionDocument, QStringLiteral("1.1")),
        QJsonObject { { "path", kFiles + kPatch }, { "generate", 1 << 20 },
            { "fault", QJsonObject { { "kind", "slow" }, { "bytesPerSecond", 100000 } } } } });
    WriteLocalVersion(Client() + kVersionDocument, QStringLiteral("1.0"));
    app->DoHttp();
    ASSERT_TRUE(WaitFor([this] { return !RangesAsked(kPatch).isEmpty(); }));
    RunEventsFor(100);
    EXPECT_TRUE(Find<QWidget>("Servers")->isEnabled());
    EXPECT_TRUE(Status().startsWith(QStringLiteral(u"正在下载 ") + kPatch)) << Status().toStdString();
    CloseLauncher();
}

TEST_F(ClientDownloader, CocosPackageNamesAreRepaired)
{
    Serve({ VersionFile(kVersionDocument, QStringLiteral("1.0")),
        FileEntry(kFiles + QStringLiteral("mod_fgbrel.zip"),
            BuildZip({ { AsCodePageText(QStringLiteral(u"游戏.exe")), ProbeProgramBytes() },
                         { AsCodePageText(QStringLiteral(u"说明.txt")), "readme" } },
                TZipCompression::Deflate, true)) });
    WriteLocalVersion(Client() + kVersionDocument, QStringLiteral("1.0"));

    Run(&TuClientApp::DoHttp);

    EXPECT_EQ(ReadAll(Client() + QStringLiteral("Game.exe")), ProbeProgramBytes()); // described "game Module"
    EXPECT_EQ(ReadAll(Client() + QStringLiteral(u"说明.txt")), QByteArray("readme"));
}

TEST_F(ClientDownloader, RepairDuringARunDoesNothingAndClosingEndsTheRun)
{
    Serve({ VersionFile(kVersionDocument, QStringLiteral("1.0")),
        QJsonObject { { "path", kFiles + QStringLiteral("mod_fgbrel.zip") }, { "generate", 1 << 20 },
            { "fault", QJsonObject { { "kind", "slow" }, { "bytesPerSecond", 1000 } } } } });
    app->OpenRepair();
    ASSERT_TRUE(WaitFor([this] { return !RangesAsked(QStringLiteral("mod_fgbrel.zip")).isEmpty(); }));
    EXPECT_FALSE(Find<QWidget>("Servers")->isEnabled());

    app->OpenRepair();
    EXPECT_TRUE(ClientUpdateRunning(*app));
    EXPECT_EQ(Requested().size(), 2);

    CloseLauncher(); // stops the transfer and ends the worker
    EXPECT_FALSE(QFileInfo::exists(Client() + QStringLiteral("Game.exe")));
}

TEST_F(ClientDownloader, NormalRunAfterAFinishedRunPerformsNoStep)
{
    WriteFile(Client() + QStringLiteral("Game.exe"), ProbeProgramBytes());
    Serve({ VersionFile(kVersionDocument, QStringLiteral("1.0")) });
    WriteLocalVersion(Client() + kVersionDocument, QStringLiteral("1.0"));
    Run(&TuClientApp::DoHttp);
    ASSERT_EQ(Requested().size(), 1);
    simulator->ClearLog();
    QFile::remove(Client() + QStringLiteral("Game.exe"));
    Find<TuInfLable>("Status")->clear();

    Run(&TuClientApp::DoHttp);

    EXPECT_TRUE(Requested().isEmpty());
    EXPECT_EQ(Status(), TDownLoads::kFinished); // the last run's text, shown once more
    EXPECT_TRUE(Find<QWidget>("Servers")->isEnabled());
}

// A catalogue whose mod list points at the client's packages, and a controller that loads it.
void ClientDownloader::ServeCatalogueWithClientPackages()
{
    WriteLauncher({});
    const QJsonObject modList { { "resVer", kResVer },
        { "modData", QJsonArray { QJsonObject { { "srvlist", "{base}/gsl/main/srv_1001.json" }, { "winURL", "{base}/files/" } } } } };
    const QJsonObject serverList { { "srvRoot", "gate" }, { "serverGroup", QJsonArray { QJsonObject { { "name", "一区" }, { "tag", 1 } } } },
        { "serverData", QJsonArray { QJsonObject { { "tag", 1 }, { "srvid", 11 }, { "srvname", "青龙" }, { "port", 7100 }, { "srvip", "127.0.0.1" } } } } };
    simulator = std::make_unique<opsim::OpSim>(QJsonObject {
        { "catalogue", QJsonObject {
            { "gateway", QJsonObject { { "path", "/gsl/gateway" }, { "data", QJsonArray { "{base}/gsl/main/mod_1001.json" } } } },
            { "modLists", QJsonArray { QJsonObject { { "path", "/gsl/main/mod_1001.json" }, { "document", modList } } } },
            { "serverLists", QJsonArray { QJsonObject { { "path", "/gsl/main/srv_1001.json" }, { "document", serverList } } } } } },
        { "updates", QJsonObject { { "files", QJsonArray { VersionFile(kVersionDocument, QStringLiteral("1.0")),
            FileEntry(kFiles + QStringLiteral("mod_fgbrel.zip"), BuildZip({ { QStringLiteral("Game.exe"), ProbeProgramBytes() } })),
            FileEntry(kFiles + kPatch, BuildZip({ { QStringLiteral("patch.txt"), "patch" } })) } } } } });
    simulator->Start();
    record.ServerListURL.SetText(simulator->BaseUrl() + QStringLiteral("/gsl/gateway"));
    CloseLauncher();
    SetUp(); // a controller with that address
}

TEST_F(ClientDownloader, StartupPassBringsTheClientInPlace)
{
    ServeCatalogueWithClientPackages();

    ASSERT_TRUE(RunStartupPass());
    ASSERT_TRUE(WaitFor([this] { return !ClientUpdateRunning(*app); }, 60000));

    EXPECT_NE(g_sBrelPath, Client());
    EXPECT_EQ(ReadAll(g_sBrelPath + QStringLiteral("Game.exe")), ProbeProgramBytes());
    EXPECT_EQ(ReadAll(g_sBrelPath + QStringLiteral("patch.txt")), QByteArray("patch"));
    EXPECT_EQ(Status(), TDownLoads::kFinished);
}

TEST_F(ClientDownloader, RepairAfterTheStartupPassFetchesTheMainPackageAgain)
{
    ServeCatalogueWithClientPackages();
    ASSERT_TRUE(RunStartupPass());
    ASSERT_TRUE(WaitFor([this] { return !ClientUpdateRunning(*app); }, 60000));
    WriteFile(g_sBrelPath + QStringLiteral("Game.exe"), "damaged");
    simulator->ClearLog();
    Find<TuInfLable>("Status")->clear();

    Run(&TuClientApp::OpenRepair);

    // The package is fetched whole again; the patch of the same version is not.
    EXPECT_EQ(Requested(), QStringList({ kFiles + kVersionDocument, kFiles + QStringLiteral("mod_fgbrel.zip") + kResVer }));
    EXPECT_EQ(RangesAsked(QStringLiteral("mod_fgbrel.zip")), QList<QByteArray>({ kFirstPackageRange }));
    EXPECT_EQ(ReadAll(g_sBrelPath + QStringLiteral("Game.exe")), ProbeProgramBytes());
    EXPECT_EQ(Status(), TDownLoads::kFinished);
    EXPECT_TRUE(Find<QWidget>("Servers")->isEnabled());
}

class FirstAid : public ClientDownloader {
protected:
    void SetUp() override
    {
        ClientDownloader::SetUp();
        ASSERT_TRUE(os::Is64BitSystem()) << "the cases are those of a 64-bit system";
        state.SetEnvironment("ZELTO_PROBE_OUT", Report().toLocal8Bit());
    }
    QString Report() const { return state.Path() + QStringLiteral("/report.json"); }
    QString LocalDocument() const { return LauncherFolder() + FirstAidVersionFileName(true); }
    QString ToolFolder() const { return LauncherFolder() + FirstAidFolderName(true); }
};

TEST_F(FirstAid, NothingNewerAndNoCarriedPackageStartsNothing)
{
    WriteLauncher({});
    Serve({ VersionFile(FirstAidVersionFileName(true), QStringLiteral("3.0")) });
    WriteLocalVersion(LocalDocument(), QStringLiteral("3.0"));

    Run(&TuClientApp::Start360);

    EXPECT_EQ(Requested(), QStringList { kFiles + FirstAidVersionFileName(true) });
    EXPECT_EQ(ReadAll(LocalDocument()), QByteArray("{\"version\": 0}\r\n"));
    EXPECT_FALSE(QFileInfo::exists(ToolFolder()));
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(Status(), TDownLoads::kFinished);
}

TEST_F(FirstAid, CarriedToolIsUnpackedAndStarted)
{
    WriteLauncher(BuildZip({ { QStringLiteral("kit/bin/SuperKillller.exe"), ProbeProgramBytes(), false, true } }));
    Serve({ VersionFile(FirstAidVersionFileName(true), QStringLiteral("1.0")) });
    WriteLocalVersion(LocalDocument(), QStringLiteral("1.0"));

    Run(&TuClientApp::Start360);

    const QJsonObject report = WaitForProbeReport(Report());
    EXPECT_EQ(report.value("program").toString(), ToolFolder() + QStringLiteral("/kit/bin/SuperKillller.exe"));
    EXPECT_EQ(report.value("arguments").toArray(), QJsonArray({ "/autoapp", "/strict" }));
    EXPECT_EQ(ReadAll(LocalDocument()), QByteArray("{\"version\": 0}\r\n"));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(FirstAid, NewerToolIsFetchedWithoutTheResourceVersion)
{
    WriteLauncher({});
    const QByteArray tool = BuildZip({ { QStringLiteral("SuperKillller.exe"), "new tool" } });
    Serve({ VersionFile(FirstAidVersionFileName(true), QStringLiteral("2.0")), FileEntry(kFiles + FirstAidPackageName(true), tool) });
    WriteLocalVersion(LocalDocument(), QStringLiteral("1.0"));
    WriteFile(LauncherFolder() + FirstAidPackageName(true), "an older carried copy");

    Run(&TuClientApp::Start360);

    EXPECT_EQ(Requested(), QStringList({ kFiles + FirstAidVersionFileName(true), kFiles + FirstAidPackageName(true) }));
    EXPECT_EQ(RangesAsked(FirstAidPackageName(true)), QList<QByteArray>({ kFirstPackageRange }));
    EXPECT_EQ(ReadAll(ToolFolder() + QStringLiteral("/SuperKillller.exe")), QByteArray("new tool"));
    EXPECT_EQ(LocalDocumentVersion(LocalDocument()), QStringLiteral("2.0"));
    EXPECT_FALSE(QFileInfo::exists(Report())); // a fetched tool is not started
}

} // namespace
} // namespace zelto::testing
