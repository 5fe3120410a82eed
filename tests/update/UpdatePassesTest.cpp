/*
 * Runs the update passes inside a started host over a simulated update server and checks what the
 * player sees: the overall and current progress bars, the printed messages, the status line and
 * the files left in the home folder. Catalogue items are added by hand, then a system pass, a
 * background pass or the full run of passes is started. Two tests close the launcher part-way and
 * check that the pass stops, installs nothing half-fetched and leaves the temporary folder empty.
 */
#include "StartupHostFixture.h"

#include "base/BrelPath.h"
#include "base/Termination.h"
#include "support/ClientUpdate.h"
#include "support/WindowSystemInput.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

namespace zelto::testing {
namespace {

class UpdatePasses : public StartupHost {
protected:
    // Appends an item to the host's catalogue and returns it, so a test can set further fields
    // such as DownKind, Code or Zip.
    TUpdateItem &AddItem(const QString &fileName, TutDownType type, const QString &url, bool enabled = true)
    {
        TUpdateItem &item = Catalogue().UpdateItems.Add();
        item.FileName = fileName;
        item.DownType = type;
        item.Url = url;
        item.Enable = enabled;
        return item;
    }
};

TEST_F(UpdatePasses, DisabledItemsCountButAreSkipped)
{
    Serve({{"files", QJsonArray{FileEntry("/a.dat", Numbered(4096)), FileEntry("/b.dat", "b")}}});
    AddItem("a.dat", TutDownType::dtSystem, Url("/a.dat"));
    AddItem("b.dat", TutDownType::dtSystem, Url("/b.dat"), false);
    UpdateSysFiles(*host);
    // The overall bar's maximum counts every item of the pass, the disabled one too, but only the
    // enabled item advances it, and the disabled item is never requested.
    EXPECT_EQ(Bar("All").Max(), 2);
    EXPECT_EQ(Bar("All").Position(), 1);
    EXPECT_EQ(Bar("Current").Max(), 4096);
    EXPECT_EQ(Bar("Current").Position(), 4096);
    EXPECT_EQ(ReadAll(home + "a.dat"), Numbered(4096));
    EXPECT_FALSE(QFileInfo::exists(home + "b.dat"));
    EXPECT_TRUE(simulator->RequestsTo("/b.dat").isEmpty());
    EXPECT_EQ(messages, (QStringList{QStringLiteral(u"正在检查：a.dat"), QStringLiteral(u"正在更新：a.dat"),
                            QStringLiteral(u"更新完成：a.dat"), QStringLiteral(u"关键更新已完成,可以进入游戏了")}));
    EXPECT_EQ(Status(), QStringLiteral(u"关键更新已完成,可以进入游戏了"));
}

TEST_F(UpdatePasses, AnAlbumItemAdvancesTheOverallBarTwice)
{
    Serve({{"files", QJsonArray{FileEntry("/h.dat", "h")}},
        {"albums", QJsonArray{QJsonObject{{"path", "/album/share/x"}, {"picSign", "x"}, {"pictureBytes", 10},
            {"text", "album payload"}}}}});
    AddItem("album.dat", TutDownType::dtBackground, Url("/album/share/x")).DownKind = TupDownKind::dkAlbum;
    AddItem("h.dat", TutDownType::dtBackground, Url("/h.dat"));
    UpdateBgFiles(*host);
    EXPECT_EQ(Bar("All").Max(), 2);
    EXPECT_EQ(Bar("All").Position(), 3); // album: item end and file end; HTTP: file end
    EXPECT_EQ(ReadAll(home + "album.dat"), QByteArray("album payload"));
    EXPECT_EQ(Status(), QStringLiteral(u"所有后台文件更新完成..."));
}

TEST_F(UpdatePasses, AFailingItemDoesNotStopThePass)
{
    Serve({{"files", QJsonArray{FileEntry("/b.dat", "b")}}});
    AddItem("a.dat", TutDownType::dtSystem, Url("/missing"));
    AddItem("b.dat", TutDownType::dtSystem, Url("/b.dat"));
    UpdateSysFiles(*host);
    EXPECT_TRUE(messages.contains(QStringLiteral(u"更新失败：a.dat")));
    EXPECT_EQ(ReadAll(home + "b.dat"), QByteArray("b"));
    // The failed item still advances the overall bar, so the pass reaches its final status after
    // both items.
    EXPECT_EQ(Bar("All").Position(), 2);
    EXPECT_EQ(Status(), QStringLiteral(u"关键更新已完成,可以进入游戏了"));
}

// The player closes the launcher during a long update: the close button is heard at once, the
// pass ends without installing the file that was arriving, and the next start fetches it anew.
TEST_F(UpdatePasses, TheCloseButtonEndsAPassAtOnce)
{
    // 4 << 20 is 4194304 bytes, which at 262144 bytes per second takes 16 s; the fault's count of
    // 1 slows only the first request, so the second run fetches at full speed.
    const QByteArray large = Numbered(4 << 20);
    Serve({{"files", QJsonArray{FileEntry("/large.dat", large), FileEntry("/next.dat", "next")}}});
    simulator->SetFault("/large.dat",
        opsim::TFault::FromJson(QJsonObject{{"kind", "slow"}, {"bytesPerSecond", 262144}, {"count", 1}}, "test"));
    // The code is the new content's digest and the installed copy holds "old", so the item is
    // stale and gets fetched.
    AddItem("large.dat", TutDownType::dtSystem, Url("/large.dat")).Code = FileMD5Of(large);
    AddItem("next.dat", TutDownType::dtSystem, Url("/next.dat"));
    WriteFile(home + "large.dat", "old");
    // The click is queued on the main window after 500 ms, while the slow transfer is still
    // arriving.
    QTimer::singleShot(500, main, [this] { QueueWindowSystemClick(*Find<QWidget>("Close")); });
    QElapsedTimer took;
    took.start();
    updates->RunUpdatePasses();
    EXPECT_LT(took.elapsed(), 5000); // the whole file takes 16 s
    EXPECT_TRUE(ApplicationTerminationRequested());
    EXPECT_TRUE(ReadAll(home + "large.dat") == "old");
    EXPECT_TRUE(simulator->RequestsTo("/next.dat").isEmpty());
    // Nothing of the half-fetched file is left behind in the temporary folder.
    EXPECT_TRUE(QDir(state.TemporaryFolder()).entryList(QDir::Files).isEmpty());

    // Termination is withdrawn so that the second run is not ended at once and can fetch both
    // files.
    WithdrawApplicationTermination();
    updates->RunUpdatePasses();
    EXPECT_TRUE(ReadAll(home + "large.dat") == large);
    EXPECT_EQ(ReadAll(home + "next.dat"), QByteArray("next"));
}

// The player closes the launcher while the catalogue is still being fetched (from a gateway
// that takes the connection and never answers): the wait ends at once and the start-up pass
// begins nothing more, no client folder, no client update.
class ClosingDuringTheCatalogue : public StartupHost {
protected:
    void SetUp() override
    {
        // The gateway listens on a free loopback port and the record's server list URL points at
        // it before the base set-up runs; the server never replies on a connection, so the
        // catalogue request only waits.
        ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost));
        record.ServerListURL.SetText(QStringLiteral("http://127.0.0.1:%1/gateway").arg(gateway.serverPort()));
        StartupHost::SetUp();
    }

    QTcpServer gateway;
};

TEST_F(ClosingDuringTheCatalogue, TheStartupPassBeginsNothingMore)
{
    QTimer::singleShot(300, main, [this] { QueueWindowSystemClick(*Find<QWidget>("Close")); });
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(RunStartupPass());
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_TRUE(ApplicationTerminationRequested());
    // An empty g_sBrelPath, no running client update and no kernel monitor speed show that the
    // pass went no further after the catalogue wait.
    EXPECT_TRUE(g_sBrelPath.isEmpty());
    EXPECT_FALSE(ClientUpdateRunning(*app));
    EXPECT_FALSE(app->KernelMonitor().Speed());
}

TEST_F(UpdatePasses, ACatalogueWithOnlyBackgroundItemsRunsNoSystemPass)
{
    Serve({{"files", QJsonArray{FileEntry("/bg.dat", "bg")}}});
    AddItem("bg.dat", TutDownType::dtBackground, Url("/bg.dat"));
    updates->RunUpdatePasses();
    // With no system item the message that ends a system pass never appears, and the background
    // pass's message is the last one.
    EXPECT_FALSE(messages.contains(QStringLiteral(u"关键更新已完成,可以进入游戏了")));
    EXPECT_EQ(messages.last(), QStringLiteral(u"所有后台文件更新完成..."));
    EXPECT_EQ(ReadAll(home + "bg.dat"), QByteArray("bg"));
}

TEST_F(UpdatePasses, OnDemandItemsAreRegisteredOnceByName)
{
    AddItem("a.dll", TutDownType::dtDownIfNeed, "http://127.0.0.1:1/first").Zip = true;
    // This item's name differs from the first only in case, and the next one is disabled.
    AddItem("A.DLL", TutDownType::dtDownIfNeed, "http://127.0.0.1:1/second");
    AddItem("c.dll", TutDownType::dtDownIfNeed, "http://127.0.0.1:1/c", false);
    updates->RunUpdatePasses();
    const TFileDownManager &table = updates->OnDemandFiles();
    // Names match without regard to case: one entry remains, found by a third spelling, holding
    // the second item's file name but the first item's URL and Zip, and the disabled item is not
    // registered.
    EXPECT_EQ(table.Count(), 1);
    const TFileItem *item = table.Find(QStringLiteral("A.dll"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FileName, QStringLiteral("A.DLL"));
    EXPECT_EQ(item->Url, QStringLiteral("http://127.0.0.1:1/first"));
    EXPECT_TRUE(item->Zip);
    EXPECT_FALSE(item->MiniServer);
    EXPECT_EQ(item->State, TFileState::ftNormal);
    EXPECT_EQ(table.Find(QStringLiteral("c.dll")), nullptr);
    EXPECT_TRUE(messages.isEmpty()); // no pass ran, nothing was fetched
}

} // namespace
} // namespace zelto::testing
