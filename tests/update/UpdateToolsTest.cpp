/*
 * Tests the update tools that each fetch one catalogue item: how a tool builds its target folder,
 * which tool class each source kind gets, when an installed file counts as stale, and how HTTP,
 * netdisk, FTP and album sources fetch, check and install a file or a RAR archive. A tool is made
 * by CreateTool from the item, then given a home folder, a resource folder and callbacks that
 * collect its printed steps and progress. Download checks the installed copy, fetches into a
 * temporary file, compares the result with the item's digest and only then installs it; each case
 * checks the target, the printed steps and the temporary folder.
 */
#include "UpdateSourcesFixture.h"

#include "support/PackageBuilders.h"
#include "update/UpdateFiles.h"
#include "update/uUpdateTools.h"

#include <QFileInfo>

namespace zelto::testing {
namespace {

TEST(UpdateToolPath, FollowsThePathRule)
{
    ScopedLocalState state; // each tool makes its temporary file
    struct Case {
        const char *path;
        const char *resource;
        const char *folder;
    };
    const Case cases[] = {
        {"$data", "res", "/L/res/data/"},
        {".\\bin", "res", "/L/bin/"},
        {"", "res", "/L/"},
        {"\\", "res", "/L/"},
        {"bin\\sub", "res", "/L/bin/sub/"},
        {"./bin/", "res", "/L/bin/"},
        {"$", "ZeltoResource\\", "/L/ZeltoResource/"},
        {"$maps\\", "ZeltoResource\\", "/L/ZeltoResource/maps/"},
        {"data\\\\x", "res", "/L/data/x/"}, // a doubled separator becomes one
        {"$data", "", "/L/data/"},
    };
    for (const Case &c : cases) {
        TUpdateItem item;
        item.Path = QString::fromLatin1(c.path);
        item.FileName = QStringLiteral("a.dll");
        const auto tool = TUpdateTool::CreateTool(item);
        // The folders are set after CreateTool, and GetFullPath reads them when called.
        tool->FHomePath = QStringLiteral("/L/");
        tool->FResourcePath = QString::fromLatin1(c.resource);
        EXPECT_EQ(tool->GetFullPath(), QString::fromLatin1(c.folder)) << c.path;
        EXPECT_EQ(tool->GetFullName(), QString::fromLatin1(c.folder) + "a.dll") << c.path;
    }
}

TEST(UpdateToolKinds, OneClassPerSource)
{
    ScopedLocalState state;
    TUpdateItem item;
    item.DownKind = TupDownKind::dkHttp;
    EXPECT_NE(dynamic_cast<THttpUpdateTool *>(TUpdateTool::CreateTool(item).get()), nullptr);
    item.DownKind = TupDownKind::dkBAIDUNetDisk;
    EXPECT_NE(dynamic_cast<TBAIDUStoreUpdateTool *>(TUpdateTool::CreateTool(item).get()), nullptr);
    item.DownKind = TupDownKind::dt360NetDisk;
    EXPECT_NE(dynamic_cast<T360StoreUpdateTool *>(TUpdateTool::CreateTool(item).get()), nullptr);
    item.DownKind = TupDownKind::dkFtp;
    EXPECT_NE(dynamic_cast<TFtpUpdateTool *>(TUpdateTool::CreateTool(item).get()), nullptr);
    item.DownKind = TupDownKind::dkAlbum;
    EXPECT_NE(dynamic_cast<TAlbumUpdateTool *>(TUpdateTool::CreateTool(item).get()), nullptr);
    // A kind outside the five known ones gets no tool at all.
    item.DownKind = TupDownKind(9);
    EXPECT_EQ(TUpdateTool::CreateTool(item), nullptr);
}

// Tools over one item whose target lies in the test's home folder.
class UpdateTools : public UpdateSources {
protected:
    void SetUp() override
    {
        home = state.Path() + "/home/";
        QDir().mkpath(home);
        item.FileName = QStringLiteral("a.dat");
        item.Path = QStringLiteral(".\\data");
        item.Code = kOtherDigest; // an installed copy is stale
    }

    static inline const QString kOtherDigest = QStringLiteral("00112233445566778899AABBCCDDEEFF");

    // Makes a fresh tool over the current item on each call, so changes to item between calls take
    // effect; prints and progress gather across tools until a test clears them.
    std::unique_ptr<TUpdateTool> Tool()
    {
        std::unique_ptr<TUpdateTool> tool = TUpdateTool::CreateTool(item);
        tool->FHomePath = home;
        tool->FResourcePath = QStringLiteral("res\\");
        tool->FOnPrint = [this](const TUpdateItem &, const QString &text) { prints << text; };
        tool->FOnProgress = [this](const TUpdateItem &, qint64 all, qint64 position) { progress << qMakePair(all, position); };
        return tool;
    }
    // Runs Download with a new tool; the tool is gone afterwards.
    void Download() { Tool()->Download(); }
    // The item's Path .\data resolves to data/ under home.
    QString Target() const { return home + "data/a.dat"; }
    void Install(const QByteArray &content)
    {
        QDir().mkpath(home + "data");
        WriteFile(Target(), content);
    }
    // The three steps of a Download that gets past the check: checking, updating, and the given
    // final text followed by the file name.
    QStringList Steps(const char *last) const
    {
        return {QStringLiteral(u"正在检查：a.dat"), QStringLiteral(u"正在更新：a.dat"), QString::fromUtf8(last) + "a.dat"};
    }

    QString home;
    TUpdateItem item;
    QStringList prints;
    QList<QPair<qint64, qint64>> progress;
};

TEST_F(UpdateTools, StaleWhenMissingOrItsDigestDiffers)
{
    const QByteArray content = "installed";
    const QString digest = FileMD5Of(content);
    struct Case {
        const char *name;
        bool installed;
        QString code;
        bool stale;
    };
    // A missing file is always stale; an installed one is stale only when its digest differs from
    // the code, compared without regard to case, and an empty code means an installed copy is
    // never updated.
    const Case cases[] = {
        {"missing", false, digest, true},
        {"missing, no digest", false, QString(), true},
        {"same digest", true, digest, false},
        {"same digest in lower case", true, digest.toLower(), false},
        {"no digest: never updated", true, QString(), false},
        {"other digest", true, kOtherDigest, true},
    };
    for (const Case &c : cases) {
        QFile::remove(Target());
        if (c.installed)
            Install(content);
        item.Code = c.code;
        prints.clear();
        EXPECT_EQ(Tool()->CheckNeedUpdate(), c.stale) << c.name;
        // Each check prints exactly the checking step, whatever the outcome.
        EXPECT_EQ(prints, QStringList{QStringLiteral(u"正在检查：a.dat")}) << c.name;
    }
    // A check of the caller's decides alone, without a report.
    const auto tool = Tool();
    // Once set, this callback decides alone: the tool answers stale without reading the file and
    // prints nothing.
    tool->FCheckUpdateEvent = [](const TUpdateItem &) { return true; };
    prints.clear();
    EXPECT_TRUE(tool->CheckNeedUpdate());
    EXPECT_TRUE(prints.isEmpty());
}

TEST_F(UpdateTools, HttpFileIsFetchedAndInstalled)
{
    const QByteArray content = Numbered(300000);
    Serve({{"files", QJsonArray{FileEntry("/a.dat", content)}}});
    item.Url = Url("/a.dat");
    Install("old");
    // The code is the served content's digest, and the installed "old" differs from it, so the
    // file is fetched.
    item.Code = FileMD5Of(content);
    Download();
    EXPECT_EQ(ReadAll(Target()), content);
    EXPECT_EQ(prints, Steps("更新完成："));
    ASSERT_FALSE(progress.isEmpty());
    // The last progress report has both the total and the position at the full size.
    EXPECT_EQ(progress.last(), qMakePair(qint64(content.size()), qint64(content.size())));
    EXPECT_EQ(simulator->RequestsTo("/a.dat").first().Header("User-Agent"),
        QByteArray("Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0"));
    // Up to date now: nothing is fetched again.
    prints.clear();
    // The installed file now matches the code, so only the check runs and the server gets no
    // second request.
    Download();
    EXPECT_EQ(prints, QStringList{QStringLiteral(u"正在检查：a.dat")});
    EXPECT_EQ(simulator->RequestsTo("/a.dat").size(), 1);
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
}

TEST_F(UpdateTools, AFileThatDidNotArriveWholeIsNeverInstalled)
{
    const QByteArray content = Numbered(5000);
    Serve({{"files", QJsonArray{FileEntry("/a.dat", content), FileEntry("/empty.dat", {})}}});
    struct Case {
        const char *name;
        const char *path;
        const char *fault;
    };
    // Each case fails in its own way: an error status, an empty body, a cut connection, a body
    // shorter than its announced length, or nothing listening on port 1.
    const Case cases[] = {
        {"404", "/a.dat", R"({"kind": "status", "status": 404})"},
        {"0 bytes", "/empty.dat", R"({"kind": "none"})"},
        {"connection cut", "/a.dat", R"({"kind": "cut", "afterBytes": 1000})"},
        {"announced longer than sent", "/a.dat", R"({"kind": "wrongLength", "length": 6000})"},
        {"refused connection", "", ""},
    };
    for (const Case &c : cases) {
        Install("old");
        // An empty path selects the refused connection; only cases with a fault set one on their
        // endpoint.
        item.Url = *c.path ? Url(QString::fromLatin1(c.path)) : QStringLiteral("http://127.0.0.1:1/a.dat");
        if (*c.fault)
            SetFault(QString::fromLatin1(c.path), c.fault);
        prints.clear();
        Download();
        // Whatever the failure, the old file stays and the third step is the failure text.
        EXPECT_EQ(ReadAll(Target()), QByteArray("old")) << c.name;
        EXPECT_EQ(prints, Steps("更新失败：")) << c.name;
    }
    // No temporary file from any of the five attempts is left.
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
}

// What arrives is checked against the item's digest before it is installed: a file that is not
// the announced one (a damaged or swapped download, a wrong digest in the catalogue) is not
// installed, where it would otherwise be fetched again on every start. An archive's digest is
// that of its file named like the item, or, holding none, its own.
TEST_F(UpdateTools, AFileWhoseDigestIsNotItsCodeIsNeverInstalled)
{
    const QByteArray plain = Numbered(3000);
    // Stored RAR4 archives: one holding a.dat and b.dat, one holding only b.dat.
    const QByteArray withTheFile = BuildStoredRar4({{"a.dat", "alpha"}, {"b.dat", "beta"}});
    const QByteArray withoutTheFile = BuildStoredRar4({{"b.dat", "beta"}});
    Serve({{"files", QJsonArray{FileEntry("/a.dat", plain), FileEntry("/with.rar", withTheFile),
        FileEntry("/without.rar", withoutTheFile)}}});
    struct Case {
        const char *name;
        const char *path;
        bool zip;
        QString code;
        bool installed;
        QByteArray target; // a.dat afterwards
    };
    // With a.dat in the archive its digest decides, so the digest of beta fails; without it the
    // archive's own digest decides, and a match installs b.dat while a.dat keeps "old" because the
    // archive holds no a.dat.
    const Case cases[] = {
        {"file of another digest", "/a.dat", false, kOtherDigest, false, "old"},
        {"file of that digest in lower case", "/a.dat", false, FileMD5Of(plain).toLower(), true, plain},
        {"archive whose file has another digest", "/with.rar", true, FileMD5Of("beta"), false, "old"},
        {"archive whose file has that digest", "/with.rar", true, FileMD5Of("alpha"), true, "alpha"},
        {"archive of another digest without the file", "/without.rar", true, FileMD5Of("beta"), false, "old"},
        {"archive of that digest without the file", "/without.rar", true, FileMD5Of(withoutTheFile), true, "old"},
    };
    for (const Case &c : cases) {
        // The home folder is cleared so that a b.dat unpacked by an earlier case cannot satisfy
        // the check below.
        QDir(home).removeRecursively();
        Install("old");
        item.Url = Url(QString::fromLatin1(c.path));
        item.Zip = c.zip;
        item.Code = c.code;
        prints.clear();
        Download();
        EXPECT_EQ(prints, Steps(c.installed ? "更新完成：" : "更新失败：")) << c.name;
        EXPECT_EQ(ReadAll(Target()), c.target) << c.name;
        // b.dat appears only for an archive that was installed.
        EXPECT_EQ(QFileInfo::exists(home + "data/b.dat"), c.zip && c.installed) << c.name;
        EXPECT_TRUE(TempEntries().isEmpty()) << c.name << TempEntries().join(' ').toStdString();
    }
}

TEST_F(UpdateTools, NetdiskSharesLeadToTheFile)
{
    const QByteArray content = Numbered(2000, 5);
    // The Baidu-shaped share page carries a dlink to the file; the 360-shaped page carries surl
    // and nid identifiers instead.
    Serve({{"files", QJsonArray{FileEntry("/files/a.dat", content)}},
        {"netdisk", QJsonArray{
            QJsonObject{{"path", "/s/baidu"}, {"shape", "dlink"}, {"target", "{base}/files/a.dat"}},
            QJsonObject{{"path", "/s/360"}, {"shape", "surl"}, {"target", "{base}/files/a.dat"}, {"surl", "1x"}, {"nid", "77"}},
        }}});
    item.DownKind = TupDownKind::dkBAIDUNetDisk;
    item.Url = Url("/s/baidu");
    item.Code = FileMD5Of(content);
    Download();
    EXPECT_EQ(ReadAll(Target()), content);
    EXPECT_EQ(item.Url, Url("/files/a.dat")); // the scraped address replaces the item's

    QFile::remove(Target());
    item.DownKind = TupDownKind::dt360NetDisk;
    item.Url = Url("/s/360");
    Download();
    EXPECT_EQ(ReadAll(Target()), content);
    // The 360 source keeps the item's URL and fetches through a download-file request built from
    // the scraped nid and surl.
    EXPECT_EQ(item.Url, Url("/s/360"));
    EXPECT_EQ(simulator->RequestsTo("netdisk-downloadfile").first().Query, QStringLiteral("nid=77&shorturl=1x"));

    for (const TupDownKind kind : {TupDownKind::dkBAIDUNetDisk, TupDownKind::dt360NetDisk}) {
        QFile::remove(Target());
        item.DownKind = kind;
        // A share page the server does not have adds a download-failed step before the failure
        // step.
        item.Url = Url("/s/missing");
        prints.clear();
        Download();
        EXPECT_FALSE(QFileInfo::exists(Target()));
        EXPECT_EQ(prints, (QStringList{QStringLiteral(u"正在检查：a.dat"), QStringLiteral(u"正在更新：a.dat"),
                              QStringLiteral(u"a.dat下载失败"), QStringLiteral(u"更新失败：a.dat")}));
    }
}

TEST_F(UpdateTools, FtpSourcesAlwaysFail)
{
    item.DownKind = TupDownKind::dkFtp;
    item.Url = QStringLiteral("ftp://127.0.0.1/a.dat");
    // The FTP tool prints the failure step and leaves no target.
    Download();
    EXPECT_EQ(prints, Steps("更新失败："));
    EXPECT_FALSE(QFileInfo::exists(Target()));
}

TEST_F(UpdateTools, AlbumPicturesAreJoinedInNameOrder)
{
    const QByteArray content = Numbered(7000, 9);
    // 7000 bytes in 2000-byte pictures make four pictures (7000 / 2000 rounded up), named b, A, c
    // and D and joined in the order A, b, c, D to rebuild the content.
    Serve({{"albums", QJsonArray{QJsonObject{{"path", "/album/share/t"}, {"picSign", "t"},
        {"names", QJsonArray{"b", "A", "c", "D"}}, {"pictureBytes", 2000}, {"width", 32},
        {"base64", QString::fromLatin1(content.toBase64())}}}}});
    item.DownKind = TupDownKind::dkAlbum;
    item.Url = Url("/album/share/t");
    item.Code = FileMD5Of(content);
    const auto tool = Tool();
    QList<qint64> begins, ends;
    // Size() reads 4, the picture count, both at begin and at end, and progress reports one step
    // per picture, from (4,1) to (4,4).
    tool->FOnBegin = [&](const TUpdateItem &) { begins << tool->Size(); };
    tool->FOnEnd = [&](const TUpdateItem &) { ends << tool->Size(); };
    tool->Download();
    EXPECT_EQ(ReadAll(Target()), content);
    EXPECT_EQ(begins, QList<qint64>{4});
    EXPECT_EQ(ends, QList<qint64>{4});
    EXPECT_EQ(progress, (QList<QPair<qint64, qint64>>{{4, 1}, {4, 2}, {4, 3}, {4, 4}}));
    EXPECT_EQ(prints, Steps("更新完成："));
}

TEST_F(UpdateTools, AnAlbumWithAMissingPictureInstallsNothing)
{
    // 300 bytes at 100 per picture make three pictures; the fault makes the one at 1.bmp answer
    // 404.
    Serve({{"albums", QJsonArray{QJsonObject{{"path", "/album/share/t"}, {"picSign", "t"},
        {"pictureBytes", 100}, {"base64", QString::fromLatin1(Numbered(300).toBase64())}}}}});
    SetFault("/album/img/t/1.bmp", R"({"kind": "status", "status": 404})");
    item.DownKind = TupDownKind::dkAlbum;
    item.Url = Url("/album/share/t");
    Install("old");
    Download();
    // One missing picture fails the whole album: the old file stays and no partial file remains in
    // the temporary folder.
    EXPECT_EQ(ReadAll(Target()), QByteArray("old"));
    EXPECT_EQ(prints, Steps("更新失败："));
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
}

TEST_F(UpdateTools, RarArchivesAreUnpackedIntoTheTargetFolder)
{
    // The archive holds a file, a folder entry, a file inside that folder, an entry naming a
    // parent folder and a file with a Chinese name.
    const QByteArray rar = BuildStoredRar4({{"a.dat", "alpha"}, {"sub", {}, true}, {"sub\\b.dat", "beta"},
        {"..\\escape.dat", "out"}, {QStringLiteral(u"中文.txt"), "zh"}});
    Serve({{"files", QJsonArray{FileEntry("/p.rar", rar), FileEntry("/broken.rar", "Rar!not really")}}});
    item.Url = Url("/p.rar");
    item.Zip = true;
    item.FileName = QStringLiteral("p.rar");
    item.Code.clear(); // no file of the archive is named like the item
    Download();
    EXPECT_EQ(ReadAll(home + "data/a.dat"), QByteArray("alpha"));
    EXPECT_EQ(ReadAll(home + "data/sub/b.dat"), QByteArray("beta"));
    EXPECT_EQ(ReadAll(home + QStringLiteral(u"data/中文.txt")), QByteArray("zh"));
    EXPECT_FALSE(QFileInfo::exists(home + "escape.dat"));
    EXPECT_FALSE(QFileInfo::exists(home + "data/escape.dat"));
    EXPECT_EQ(prints.last(), QStringLiteral(u"更新完成：p.rar"));
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString(); // the extraction folder too

    item.Url = Url("/broken.rar");
    // A body that starts like a RAR archive but is not one fails, and the a.dat written here keeps
    // its content.
    WriteFile(home + "data/a.dat", "old");
    Download();
    EXPECT_EQ(ReadAll(home + "data/a.dat"), QByteArray("old"));
    EXPECT_EQ(prints.last(), QStringLiteral(u"更新失败：p.rar"));
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
}

TEST_F(UpdateTools, ATargetOutsideTheHomeFolderIsRefused)
{
    Serve({{"files", QJsonArray{FileEntry("/a.dat", "x")}}});
    item.Url = Url("/a.dat");
    // Two levels of .. would put the target outside home, so the download fails and nothing is
    // written there.
    item.Path = QStringLiteral("..\\..\\elsewhere");
    Download();
    EXPECT_EQ(prints.last(), QStringLiteral(u"更新失败：a.dat"));
    EXPECT_FALSE(QFileInfo::exists(state.Path() + "/elsewhere/a.dat"));
}

TEST_F(UpdateTools, ExtractFilesListsWithoutInstalling)
{
    Serve({{"files", QJsonArray{FileEntry("/p.rar", BuildStoredRar4({{"new.exe", "n"}, {"lib\\x.dll", "x"}})),
        FileEntry("/new.exe", "n")}}});
    item.Url = Url("/p.rar");
    item.Zip = true;
    auto tool = Tool();
    // DoDownload only fetches into the temporary file; ExtractFiles then unpacks into an
    // extraction folder inside the temporary folder and lists the files with / separators, without
    // touching the target.
    ASSERT_TRUE(tool->DoDownload());
    QStringList files;
    ASSERT_TRUE(tool->ExtractFiles(files));
    EXPECT_TRUE(tool->FExtractPath.startsWith(state.TemporaryFolder()));
    EXPECT_EQ(files, (QStringList{tool->FExtractPath + "new.exe", tool->FExtractPath + "lib/x.dll"}));
    EXPECT_EQ(ReadAll(files[1]), QByteArray("x"));
    EXPECT_FALSE(QFileInfo::exists(Target()));
    // The test removes the extraction folder itself.
    QDir(tool->FExtractPath).removeRecursively();

    item.Url = Url("/new.exe");
    item.Zip = false;
    tool = Tool();
    ASSERT_TRUE(tool->DoDownload());
    files.clear();
    ASSERT_TRUE(tool->ExtractFiles(files));
    // For a plain file ExtractFiles lists just the temporary file, and the extraction folder is
    // the temporary folder itself.
    EXPECT_EQ(files, QStringList{tool->FTempFileName});
    EXPECT_EQ(tool->FExtractPath, state.TemporaryFolder());
}

TEST_F(UpdateTools, TheTemporaryFileLivesWithTheTool)
{
    QString kept;
    {
        // Making a tool creates its temporary file at once, named with a tmp prefix in the
        // temporary folder, and destroying the tool deletes it.
        const auto tool = Tool();
        ASSERT_TRUE(QFileInfo(tool->FTempFileName).isFile());
        EXPECT_TRUE(QFileInfo(tool->FTempFileName).fileName().startsWith("tmp"));
        EXPECT_EQ(QFileInfo(tool->FTempFileName).absolutePath() + "/", state.TemporaryFolder());
    }
    EXPECT_TRUE(TempEntries().isEmpty());
    {
        const auto tool = Tool();
        // With FDeleteTempFile cleared the file outlives the tool.
        tool->FDeleteTempFile = false;
        kept = tool->FTempFileName;
    }
    EXPECT_TRUE(QFileInfo::exists(kept));
}

} // namespace
} // namespace zelto::testing
