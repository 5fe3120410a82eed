/*
 * Tests what the launcher does at start-up. CompareVersion and ListFiles are the building blocks.
 * InstallIntoClientFolder settles g_sBrelPath on a client folder: the launcher's own folder when
 * it holds a client, else the registered folder, else a new GameClient7 that is then recorded. It
 * then copies the launcher there when needed and restores Game.exe from a game module.
 * UpdateMySelf fetches the announced build, checks its digest and writes a batch script from
 * ReplaceScript. A shell script swaps the files and starts the new launcher. The fixtures serve
 * the update sources on loopback.
 */
#include "StartupHostFixture.h"

#include "base/BrelPath.h"
#include "base/PathHelpers.h"
#include "os/AnsiCodePage.h"
#include "support/EventWait.h"
#include "support/PackageBuilders.h"
#include "support/ProbeClient.h"
#include "support/ProgramFiles.h"
#include "support/ToolRun.h"
#include "update/LauncherInstallation.h"
#include "update/SelfUpdate.h"
#include "update/UpdateFiles.h"

#include <QProcess>

namespace zelto::testing {
namespace {

TEST(CompareVersion, NewerOlderEqualOrNotComparable)
{
    struct Case {
        const char *a;
        const char *b;
        int result;
    };
    // Results are 1 (newer), -1 (older), 0 (equal), and -2 when the part counts differ. Unlike
    // RemoteVersionIsNewer, empty parts are dropped here, so "1..2" equals "1.2".
    const Case cases[] = {
        {"1.0.0.6", "1.0.0.5", 1},
        {"1.0.0.5", "1.0.0.6", -1},
        {"1.0.0.6", "1.0.0.6", 0},
        {"1.0.0.6", "1.0.1", -2},
        {"10.0", "9.0", 1},        // numbers, not texts
        {"2 0", "2.0", 0},         // a space separates parts too
        {"1..2", "1.2", 0},        // empty parts do not count
        {"1.x", "1.0", -1},        // a part that is no number counts as -1
        {"1.x", "1.y", 0},
        {"", "", 0},
        {"", "1.0.0.1", -2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.result) << c.a << " / " << c.b;
}

TEST(ListFiles, FilesMatchingTheMaskInNameOrder)
{
    ScopedLocalState state;
    const QString folder = state.Path() + "/client/";
    for (const char *name : {"b.EXE", "a.exe", "c.txt", ".hidden.exe"})
        WriteFile(folder + name, "x");
    QDir().mkpath(folder + "folder.exe");
    QStringList list{"left over"};
    // The list is cleared first, the mask matches without letter case ("b.EXE") and includes names
    // starting with a dot. A folder named like a match is left out, and results are in name order.
    ListFiles(list, folder + "*.exe");
    EXPECT_EQ(list, (QStringList{folder + ".hidden.exe", folder + "a.exe", folder + "b.EXE"}));
    ListFiles(list, state.Path() + "/missing/*.exe");
    // A folder that does not exist gives an empty list, not the previous contents.
    EXPECT_TRUE(list.isEmpty());
}

class StartupUpdates : public StartupHost {
protected:
    QString Launcher() const { return state.LauncherPath(); }
    // The folder a registry write would create under the state folder; the tests check it stays
    // absent.
    QString RegistryFolder() const { return state.Path() + "/config/WynClient"; }
    QString RegisteredClientFolder() const
    {
        // Reads the string value "Path7" under kClientFolderKey, where the client folder is
        // recorded.
        return ReadMachineRegistry(TRegistryKind::rkString, QLatin1String(kClientFolderKey), "Path7").Text;
    }
};

TEST_F(StartupUpdates, InsideAClientFolderTheLauncherStaysAsItIs)
{
    // A probe client in the launcher's own folder makes that folder the client folder.
    InstallProbeClient(home, TClientKind::Cocos);
    WriteProgram(Launcher(), kLauncherFileDescription, "1.0.0.6");
    updates->InstallIntoClientFolder();
    EXPECT_EQ(g_sBrelPath, home);
    EXPECT_FALSE(QFileInfo::exists(RegistryFolder())); // no registry access
    EXPECT_FALSE(QFileInfo::exists(home + "ZeltoLogin.exe"));
}

TEST_F(StartupUpdates, FromTheDesktopTheClientFolderIsMadeRecordedAndTheLauncherCopied)
{
    // The built launcher, as a player downloads it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZELTO_BIN_DIR "/src/zelto-launcher"), Launcher()));
    // Nothing is installed or registered, so GameClient7 is made under the launcher's folder. It
    // is recorded and gets an executable copy of the launcher that keeps its file description.
    updates->InstallIntoClientFolder();
    const QString client = home + "GameClient7/";
    EXPECT_EQ(g_sBrelPath, client);
    EXPECT_TRUE(QFileInfo(client).isDir());
    EXPECT_EQ(RegisteredClientFolder(), client);
    EXPECT_EQ(ReadAll(client + "ZeltoLogin.exe"), ReadAll(Launcher()));
    EXPECT_TRUE(QFileInfo(client + "ZeltoLogin.exe").isExecutable());
    EXPECT_EQ(GetFileDescription(client + "ZeltoLogin.exe"), kLauncherFileDescription);

    // The next start finds the folder through the registry store.
    QDir(client).rename(client + "ZeltoLogin.exe", client + "kept.exe");
    WriteProgram(client + "ZeltoLogin.exe", kLauncherFileDescription, ZELTO_PROJECT_VERSION);
    const QByteArray installed = ReadAll(client + "ZeltoLogin.exe");
    // Clearing the path makes the next call find the folder again rather than reuse the global.
    g_sBrelPath.clear();
    updates->InstallIntoClientFolder();
    EXPECT_EQ(g_sBrelPath, client);
    EXPECT_EQ(ReadAll(client + "ZeltoLogin.exe"), installed); // same version: kept
}

TEST_F(StartupUpdates, ARegisteredFolderThatExistsIsTheClientFolder)
{
    const QString elsewhere = state.Path() + "/games/client"; // written without its separator
    QDir().mkpath(elsewhere);
    // The registered path has no trailing separator; the expected g_sBrelPath shows one is added.
    ASSERT_TRUE(WriteMachineRegistry(TRegistryKind::rkString, QLatin1String(kClientFolderKey), "Path7", elsewhere));
    WriteProgram(Launcher(), kLauncherFileDescription, "1.0.0.6");
    updates->InstallIntoClientFolder();
    EXPECT_EQ(g_sBrelPath, elsewhere + "/");
    EXPECT_FALSE(QFileInfo::exists(home + "GameClient7"));
    EXPECT_EQ(ReadAll(elsewhere + "/ZeltoLogin.exe"), ReadAll(Launcher()));
}

TEST_F(StartupUpdates, TheInstalledLauncherIsReplacedOnlyByANewerOne)
{
    struct Case {
        const char *name;
        QString description;
        const char *version;
        bool replaced;
    };
    const Case cases[] = {
        {"older", kLauncherFileDescription, "1.0.0.5", true},
        {"same", kLauncherFileDescription, "1.0.0.6", false},
        {"newer", kLauncherFileDescription, "1.0.0.7", false},
        {"other part count", kLauncherFileDescription, "1.0.1", false},
        {"no launcher", QStringLiteral("game Module"), "9.9.9.9", true},
        {"no version block", QString(), "", true},
    };
    WriteProgram(Launcher(), kLauncherFileDescription, "1.0.0.6");
    const QString installed = home + "GameClient7/ZeltoLogin.exe";
    for (const Case &c : cases) {
        // Each case rewrites the installed file in place, so earlier cases leave nothing behind.
        QDir().mkpath(home + "GameClient7");
        if (c.description.isEmpty())
            WriteFile(installed, "not a program");
        else
            WriteProgram(installed, c.description, QString::fromLatin1(c.version));
        const QByteArray before = ReadAll(installed);
        updates->InstallIntoClientFolder();
        EXPECT_EQ(ReadAll(installed), c.replaced ? ReadAll(Launcher()) : before) << c.name;
    }
}

TEST_F(StartupUpdates, TheMainProgramIsRestoredFromAGameModule)
{
    WriteProgram(Launcher(), kLauncherFileDescription, "1.0.0.6");
    const QString client = home + "GameClient7/";
    QDir().mkpath(client);
    WriteFile(client + "a-other.exe", "no version block");
    WriteProgram(client + "b-launcher.exe", kLauncherFileDescription, "1.0.0.6");
    ASSERT_TRUE(QFile::copy(ProbeProgram(), client + "c-game.exe")); // the probe says "game Module"
    WriteProgram(client + "d-game.exe", kGameModuleFileDescription, "2.0");
    // "a-other" has no version block and "b-launcher" is the launcher, so the first game module in
    // name order is "c-game", ahead of "d-game".
    updates->InstallIntoClientFolder();
    EXPECT_EQ(ReadAll(client + "Game.exe"), ReadAll(client + "c-game.exe")); // the first in name order
    EXPECT_TRUE(QFileInfo(client + "Game.exe").isExecutable());

    // A main program that is no game module is replaced; one that is stays.
    WriteFile(client + "Game.exe", "damaged");
    updates->InstallIntoClientFolder();
    EXPECT_EQ(ReadAll(client + "Game.exe"), ReadAll(client + "c-game.exe"));
    QFile::remove(client + "Game.exe");
    // A game module, even one older than "d-game", is kept as it is.
    WriteProgram(client + "Game.exe", kGameModuleFileDescription, "1.0");
    const QByteArray own = ReadAll(client + "Game.exe");
    updates->InstallIntoClientFolder();
    EXPECT_EQ(ReadAll(client + "Game.exe"), own);
}

TEST_F(StartupUpdates, DesktopShortcutToTheInstalledLauncher)
{
    WriteProgram(Launcher(), kLauncherFileDescription, "1.0.0.6");
    updates->InstallIntoClientFolder();
    updates->CreateDesktopShortcut();
    const QString shortcut = DesktopShortcutPath(QStringLiteral("ZeltoLogin"));
    EXPECT_TRUE(shortcut.startsWith(state.Path()));
    // The shortcut goes to the installed copy in GameClient7, not to the file that was started.
    EXPECT_TRUE(QString::fromUtf8(ReadAll(shortcut)).contains(home + "GameClient7/ZeltoLogin.exe"));
}

// The controller's start-up pass, from its timer to its end.
class StartupPass : public StartupUpdates {
protected:
    QString Shortcut() const { return DesktopShortcutPath(QStringLiteral("ZeltoLogin")); }
};

// A catalogue from the operator's gateway: one mod list, one server list.
class StartupPassWithCatalogue : public StartupPass {
protected:
    void SetUp() override
    {
        // The gateway points to one mod list, whose entry points to one server list; "{base}"
        // stands for the simulator's address.
        const QJsonObject catalogue{
            {"gateway", QJsonObject{{"path", "/gsl/gateway"}, {"data", QJsonArray{"{base}/gsl/main/mod_1.json"}}}},
            {"modLists", QJsonArray{QJsonObject{{"path", "/gsl/main/mod_1.json"},
                {"document", QJsonObject{{"modData", QJsonArray{QJsonObject{{"id", "1"}, {"srvlist", "{base}/gsl/main/srv_1.json"}}}}}}}}},
            {"serverLists", QJsonArray{QJsonObject{{"path", "/gsl/main/srv_1.json"},
                {"document", QJsonObject{{"serverGroup", QJsonArray{QJsonObject{{"name", "一区"}, {"tag", 1}}}},
                    {"serverData", QJsonArray{QJsonObject{{"tag", 1}, {"srvid", 11}, {"srvname", "青龙"}, {"port", 7100},
                        {"srvip", "127.0.0.1"}, {"state", 2}}}}}}}}},
        };
        simulator = ServeUpdateSources(state, {{"files", QJsonArray{FileEntry("/new", "new build")}}}, {{"catalogue", catalogue}});
        // Set before StartupPass::SetUp, because that SetUp passes record to Open when the window
        // is made.
        record.ServerListURL.SetText(simulator->BaseUrl() + "/gsl/gateway");
        StartupPass::SetUp();
    }
};

TEST_F(StartupPassWithCatalogue, TheLauncherInstallsItselfChecksItsBuildAndMakesTheShortcut)
{
    WriteProgram(Launcher(), kLauncherFileDescription, "1.0.0.6");
    // The documents bring no update items; the self-update settings outlive the catalogue's reload.
    Catalogue().LoginVerURL = Url("/new");
    Catalogue().LoginVerFile = QStringLiteral("zelto-launcher");
    // The announced digest is the running build's own, so the pass must not request "/new" at all.
    Catalogue().LoginVerMD5 = FileMD5Of(ReadAll(Launcher())); // this very build: nothing to fetch
    ASSERT_TRUE(RunStartupPass());
    EXPECT_EQ(g_sBrelPath, home + "GameClient7/");
    EXPECT_EQ(ReadAll(home + "GameClient7/ZeltoLogin.exe"), ReadAll(Launcher()));
    EXPECT_TRUE(QFileInfo::exists(Shortcut()));
    EXPECT_TRUE(messages.contains(QStringLiteral(u"检查登陆器版本..."))) << messages.join('|').toStdString();
    EXPECT_TRUE(simulator->RequestsTo("/new").isEmpty());
    // The mod list is fetched exactly once during the pass.
    EXPECT_EQ(simulator->RequestsTo("/gsl/main/mod_1.json").size(), 1);
}

class StartupPassWithoutCatalogue : public StartupPass {
protected:
    void SetUp() override
    {
        // Port 1 on loopback has no listener, so loading the catalogue fails.
        record.ServerListURL.SetText(QStringLiteral("http://127.0.0.1:1/gsl/gateway")); // nothing answers
        StartupPass::SetUp();
    }
};

TEST_F(StartupPassWithoutCatalogue, TheLauncherStaysRestricted)
{
    WriteProgram(Launcher(), kLauncherFileDescription, "1.0.0.6");
    TUpdateItem &item = Catalogue().UpdateItems.Add();
    item.FileName = QStringLiteral("sys.dat");
    item.Url = QStringLiteral("http://127.0.0.1:1/sys.dat");
    Catalogue().LoginVerURL = QStringLiteral("http://127.0.0.1:1/new");
    ASSERT_TRUE(RunStartupPass());
    EXPECT_EQ(g_sBrelPath, home + "GameClient7/"); // the client folder is settled all the same
    EXPECT_FALSE(QFileInfo::exists(Shortcut()));
    // With no catalogue the pass prints no status message and makes no shortcut, despite the
    // update item and self-update address set above.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString(); // no self-update, no pass
}

TEST(ReplaceScript, BatchTextOfAPlainFileAndOfAnArchive)
{
    TReplacement plain{QStringLiteral(u"C:\\游戏\\登陆器.exe"), QStringLiteral(u"C:\\游戏\\登陆器.exe"),
        QStringLiteral(u"C:\\游戏\\登陆器.exe"), {QStringLiteral(u"C:\\游戏\\登陆器.exe")},
        {QStringLiteral("C:\\Temp\\tmp1A2B.tmp")}, QStringLiteral("C:\\Temp\\")};
    // Each step loops until it takes effect: delete the running launcher under two labels, delete
    // each destination, and move each fetched file until its source is gone. It then starts the
    // new launcher and deletes itself with "del %0". The text is in the ANSI code page, which is
    // why the expected text goes through os::ToAnsi.
    EXPECT_EQ(ReplaceScript(plain, QStringLiteral("C:\\Temp\\"), 0).BatchText(),
        os::ToAnsi(QStringLiteral(u":DelMySelf\r\n"
                                  u"del \"C:\\游戏\\登陆器.exe\"\r\n"
                                  u"if exist \"C:\\游戏\\登陆器.exe\" goto DelMySelf\r\n"
                                  u":DelMyOldExe\r\n"
                                  u"del \"C:\\游戏\\登陆器.exe\"\r\n"
                                  u"if exist \"C:\\游戏\\登陆器.exe\" goto DelMyOldExe\r\n"
                                  u":DeleteDest0\r\n"
                                  u"del \"C:\\游戏\\登陆器.exe\"\r\n"
                                  u"if exist \"C:\\游戏\\登陆器.exe\" goto DeleteDest0\r\n"
                                  u":moveFile0\r\n"
                                  u"move \"C:\\Temp\\tmp1A2B.tmp\" \"C:\\游戏\\登陆器.exe\"\r\n"
                                  u"if exist \"C:\\Temp\\tmp1A2B.tmp\" goto moveFile0\r\n"
                                  u"\"C:\\游戏\\登陆器.exe\"\r\n"
                                  u"del %0\r\n")));

    TReplacement archive{QStringLiteral("C:\\L\\old.exe"), QStringLiteral("C:\\L\\old.exe"), QStringLiteral("C:\\L\\new.exe"),
        {QStringLiteral("C:\\L\\new.exe"), QStringLiteral("C:\\L\\sub\\b.dll")},
        {QStringLiteral("C:\\Temp\\AB12\\new.exe"), QStringLiteral("C:\\Temp\\AB12\\sub\\b.dll")}, QStringLiteral("C:\\Temp\\AB12\\")};
    // Here the extraction folder "C:\Temp\AB12\" differs from the temporary folder passed in, so
    // an "rd/s/q" line removes it; in the plain case both are "C:\Temp\" and no such line appears.
    EXPECT_EQ(ReplaceScript(archive, QStringLiteral("C:\\Temp\\"), 0).BatchText(),
        QByteArray(":DelMySelf\r\ndel \"C:\\L\\old.exe\"\r\nif exist \"C:\\L\\old.exe\" goto DelMySelf\r\n"
                   ":DelMyOldExe\r\ndel \"C:\\L\\old.exe\"\r\nif exist \"C:\\L\\old.exe\" goto DelMyOldExe\r\n"
                   ":DeleteDest0\r\ndel \"C:\\L\\new.exe\"\r\nif exist \"C:\\L\\new.exe\" goto DeleteDest0\r\n"
                   ":DeleteDest1\r\ndel \"C:\\L\\sub\\b.dll\"\r\nif exist \"C:\\L\\sub\\b.dll\" goto DeleteDest1\r\n"
                   ":moveFile0\r\nmove \"C:\\Temp\\AB12\\new.exe\" \"C:\\L\\new.exe\"\r\n"
                   "if exist \"C:\\Temp\\AB12\\new.exe\" goto moveFile0\r\n"
                   ":moveFile1\r\nmove \"C:\\Temp\\AB12\\sub\\b.dll\" \"C:\\L\\sub\\b.dll\"\r\n"
                   "if exist \"C:\\Temp\\AB12\\sub\\b.dll\" goto moveFile1\r\n"
                   "rd/s/q \"C:\\Temp\\AB12\\\"\r\n"
                   "\"C:\\L\\new.exe\"\r\n"
                   "del %0\r\n"));

    // Without S and O their lines are left out; the temporary folder itself is never removed.
    TReplacement bare{{}, {}, QStringLiteral("/games/n.exe"), {}, {}, QStringLiteral("/tmp/zelto")};
    // With no files to delete or move only the start line and the self-deletion remain.
    EXPECT_EQ(ReplaceScript(bare, QStringLiteral("/tmp/zelto/"), 0).BatchText(), QByteArray("\"/games/n.exe\"\r\ndel %0\r\n"));
}

// The new launcher: a program that leaves a mark beside itself once started, whole, by renaming
// it into place as WaitForFile expects (an "echo >" alone makes the file empty first).
const QByteArray kNewLauncher
    = "#!/bin/sh\nmark=\"$(dirname \"$0\")/started\"\necho started > \"$mark.part\" && mv \"$mark.part\" \"$mark\"\n";

class SelfUpdate : public StartupUpdates {
protected:
    void SetUp() override
    {
        StartupUpdates::SetUp();
        // The launcher carries the project's own version, so the client folder copy needs no
        // replacing.
        WriteProgram(Launcher(), kLauncherFileDescription, ZELTO_PROJECT_VERSION);
        old = ReadAll(Launcher());
    }
    void Announce(const QString &path, const QString &file, bool zip, const QString &md5)
    {
        Catalogue().LoginVerURL = Url(path);
        Catalogue().LoginVerFile = file;
        Catalogue().LoginVerZip = zip;
        Catalogue().LoginVerMD5 = md5;
    }
    QStringList Scripts(const char *suffix) const
    {
        // Only files in the temporary folder with the given suffix, by name.
        return QDir(state.TemporaryFolder()).entryList({QStringLiteral("*") + suffix}, QDir::Files);
    }
    // Waits until the sh script has ended (it deletes itself).
    void WaitForScript() const
    {
        // Waits up to 60000 ms.
        EXPECT_TRUE(WaitFor([this] { return Scripts(".sh").isEmpty(); }, 60000));
    }
    // The file kNewLauncher writes beside itself once it has run.
    QString Mark() const { return home + "started"; }

    QByteArray old;
};

TEST_F(SelfUpdate, APlainFileReplacesTheLauncherAndStartsIt)
{
    Serve({{"files", QJsonArray{FileEntry("/new", kNewLauncher)}}});
    Announce("/new", "zelto-launcher", false, FileMD5Of(kNewLauncher));
    // The fetched file matches the announced digest, so the update is handed over and reported as
    // done.
    EXPECT_TRUE(updates->UpdateMySelf());
    EXPECT_EQ(messages.first(), QStringLiteral(u"检查登陆器版本..."));
    EXPECT_TRUE(messages.contains(QStringLiteral(u"开始下载登陆器...")));
    EXPECT_EQ(messages.last(), QStringLiteral(u"登陆器更新完成，请重新打开登陆器"));
    const QStringList batches = Scripts(".bat");
    ASSERT_EQ(batches.size(), 1);
    // 36 characters: a 32-character hex name plus ".bat".
    EXPECT_EQ(batches.first().size(), 36); // NewGuidHex + ".bat"
    const QByteArray batch = ReadAll(state.TemporaryFolder() + batches.first());
    const QByteArray launcher = Launcher().toUtf8();
    EXPECT_TRUE(batch.startsWith(":DelMySelf\r\ndel \"" + launcher + "\"\r\nif exist \"" + launcher + "\" goto DelMySelf\r\n"))
        << batch.toStdString();
    EXPECT_TRUE(batch.endsWith("\"" + launcher + "\"\r\ndel %0\r\n")) << batch.toStdString();

    // The shell script has run the replacement and started the new launcher.
    EXPECT_FALSE(WaitForFile(Mark()).isEmpty());
    WaitForScript();
    EXPECT_EQ(ReadAll(Launcher()), kNewLauncher);
    // Only the batch file remains, because the fetched file was moved out of the temporary folder.
    EXPECT_EQ(QDir(state.TemporaryFolder()).entryList(QDir::Files), batches); // the fetched file was moved
}

TEST_F(SelfUpdate, AnArchiveIsUnpackedAndMovedIntoTheHomeFolder)
{
    // The archive holds the launcher and a second file in a subfolder, named with a backslash.
    Serve({{"files", QJsonArray{FileEntry("/new.rar", BuildStoredRar4({{"zelto-launcher", kNewLauncher},
        {"lib\\extra.dat", "extra"}}))}}});
    Announce("/new.rar", "zelto-launcher", true, FileMD5Of(kNewLauncher));
    EXPECT_TRUE(updates->UpdateMySelf());
    const QByteArray batch = ReadAll(state.TemporaryFolder() + Scripts(".bat").value(0));
    // A second move block exists for the second file, and the extraction folder inside the
    // temporary folder is removed.
    EXPECT_TRUE(batch.contains(":moveFile1\r\nmove \"")) << batch.toStdString();
    EXPECT_TRUE(batch.contains("rd/s/q \"" + state.TemporaryFolder().toUtf8())) << batch.toStdString();

    EXPECT_FALSE(WaitForFile(Mark()).isEmpty());
    WaitForScript();
    EXPECT_EQ(ReadAll(Launcher()), kNewLauncher);
    // The backslash name ends up as a real subfolder of the home folder.
    EXPECT_EQ(ReadAll(home + "lib/extra.dat"), QByteArray("extra"));
    EXPECT_EQ(QDir(state.TemporaryFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{}); // extraction folder removed
}

// The running launcher is the announced build whatever the letter case of the digest: it is
// not fetched again, so a launcher never replaces itself with itself on every start. Without
// a digest no build could be checked, so none is fetched either.
TEST_F(SelfUpdate, TheDigestIsComparedWithoutLetterCase)
{
    Serve({{"files", QJsonArray{FileEntry("/same", old)}}});
    // Upper-case digest, lower-case digest and an empty digest all end without a request.
    for (const QString &digest : {FileMD5Of(old), FileMD5Of(old).toLower(), QString()}) {
        Announce("/same", "zelto-launcher", false, digest);
        EXPECT_FALSE(updates->UpdateMySelf()) << digest.toStdString();
    }
    EXPECT_TRUE(simulator->RequestsTo("/same").isEmpty());
    EXPECT_TRUE(Scripts(".sh").isEmpty());

    Catalogue().LoginVerURL.clear();
    messages.clear();
    // With no address nothing is checked, so not even the first status message is printed.
    EXPECT_FALSE(updates->UpdateMySelf());
    EXPECT_TRUE(messages.isEmpty());
}

// A build that is not the one announced (a wrong digest in the catalogue, or a file that was
// damaged or swapped on the way) is never handed over: the running launcher stays, and the
// status line says so in red.
TEST_F(SelfUpdate, ABuildWhoseDigestIsNotTheAnnouncedOneIsNotHandedOver)
{
    const QByteArray served = kNewLauncher + "# damaged on the way\n";
    Serve({{"files", QJsonArray{FileEntry("/new", served),
        FileEntry("/new.rar", BuildStoredRar4({{"zelto-launcher", served}, {"lib\\extra.dat", "extra"}}))}}});
    struct Case {
        const char *name;
        const char *path;
        bool zip;
    };
    const Case cases[] = {{"plain file", "/new", false}, {"archive", "/new.rar", true}};
    for (const Case &c : cases) {
        messages.clear();
        Announce(QString::fromLatin1(c.path), "zelto-launcher", c.zip, FileMD5Of(kNewLauncher).toLower());
        EXPECT_FALSE(updates->UpdateMySelf()) << c.name;
        // The build is fetched once and then refused, so the checks below see the state as it was
        // before the fetch.
        EXPECT_EQ(simulator->RequestsTo(QString::fromLatin1(c.path)).size(), 1) << c.name;
        EXPECT_EQ(ReadAll(Launcher()), old) << c.name;
        EXPECT_FALSE(QFileInfo::exists(home + "lib/extra.dat")) << c.name;
        EXPECT_TRUE(QDir(state.TemporaryFolder()).isEmpty()) << c.name; // no script, nothing left over
        EXPECT_EQ(Status(), kNotTheAnnouncedBuild) << c.name;
        // The status label's text colour is pure red.
        EXPECT_EQ(Find<TuInfLable>("Status")->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << c.name;
        EXPECT_FALSE(messages.contains(QStringLiteral(u"登陆器更新完成，请重新打开登陆器"))) << c.name;
    }
}

TEST_F(SelfUpdate, AFailedUpdateLeavesTheLauncherAsItWas)
{
    Serve({{"files", QJsonArray{FileEntry("/other.rar", BuildStoredRar4({{"other.exe", kNewLauncher}})),
        FileEntry("/broken.rar", "Rar! broken"), FileEntry("/cut", Numbered(4000))}}});
    simulator->SetFault("/cut", opsim::TFault::FromJson(QJsonObject{{"kind", "cut"}, {"afterBytes", 100}}, "test"));
    struct Case {
        const char *name;
        const char *path;
        bool zip;
    };
    const Case cases[] = {
        {"not found", "/missing", false},
        {"cut", "/cut", false},
        {"broken archive", "/broken.rar", true},
        {"archive without the launcher", "/other.rar", true},
    };
    for (const Case &c : cases) {
        // The fetch fails, is cut after 100 bytes, the archive cannot be read, or it lacks the
        // named file. None of these writes a script or leaves a file behind.
        Announce(QString::fromLatin1(c.path), "zelto-launcher", c.zip, QStringLiteral("00000000000000000000000000000000"));
        EXPECT_FALSE(updates->UpdateMySelf()) << c.name;
        EXPECT_EQ(ReadAll(Launcher()), old) << c.name;
        EXPECT_TRUE(QDir(state.TemporaryFolder()).isEmpty()) << c.name; // no script, nothing left over
    }
    // A name leading outside the home folder is refused as well.
    Serve({{"files", QJsonArray{FileEntry("/new", kNewLauncher)}}});
    // A file name with ".." is refused before anything is written.
    Announce("/new", "../zelto-launcher", false, QStringLiteral("0"));
    EXPECT_FALSE(updates->UpdateMySelf());
    EXPECT_TRUE(QDir(state.TemporaryFolder()).isEmpty());
}

TEST_F(SelfUpdate, AMoveThatFailsPutsTheOldLauncherBack)
{
    Serve({{"files", QJsonArray{FileEntry("/new", kNewLauncher)}}});
    Announce("/new", "zelto-launcher", false, FileMD5Of(kNewLauncher));
    // The old launcher still runs while the fetched file disappears.
    QProcess running;
    // A real process stands in as the running launcher, and its id goes to the host below so the
    // script has a process to wait for.
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    host->processId = running.processId();
    ASSERT_TRUE(updates->UpdateMySelf());
    const QStringList fetched = QDir(state.TemporaryFolder()).entryList({QStringLiteral("tmp*")}, QDir::Files);
    ASSERT_EQ(fetched.size(), 1);
    // The fetched file is removed while that process still runs, so the script's move can no
    // longer find it.
    ASSERT_TRUE(QFile::remove(state.TemporaryFolder() + fetched.first()));
    running.kill();
    running.waitForFinished();
    WaitForScript();
    // After the script ends the old launcher is still in place and the new one never started.
    EXPECT_EQ(ReadAll(Launcher()), old);
    EXPECT_FALSE(QFileInfo::exists(Mark()));
}

} // namespace
} // namespace zelto::testing
