#include "support/LauncherFixture.h"

#include "app/DownManagerHost.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace zelto::testing {
namespace {

// `srvid` is compared with g_nSID to choose the default. `state` chooses the suffix after the
// name, and state 0 adds none.
struct ServerSpec {
    const char16_t *group;
    const char16_t *name;
    const char *srvid;
    int state;
};

class ServerTree : public LauncherFixture {
protected:
    void SetUp() override
    {
        Open(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"), {},
            { Node(QStringLiteral("TuTreeView"), QStringLiteral("Servers"), Bounds(10, 10, 250, 300)),
              Node(QStringLiteral("TuStartBtton"), QStringLiteral("Start"), Bounds(300, 10, 80, 30)) }));
    }

    void Fill(std::initializer_list<ServerSpec> servers)
    {
        TServerList &list = app->ServerInfo().ServerList;
        // Clearing first lets a test call Fill again in a loop without servers from the previous
        // call.
        list.Clear();
        for (const ServerSpec &spec : servers) {
            TServerItem &server = list.Add();
            server.GroupName = QString::fromUtf16(spec.group);
            server.DisplayName = QString::fromUtf16(spec.name);
            server.Srvid = QString::fromLatin1(spec.srvid);
            server.State = spec.state;
            server.Host = QStringLiteral("127.0.0.1");
            server.Port = 7000;
        }
        app->FillServerTree();
    }

    QStringList Texts() const
    {
        QStringList texts;
        // Reads two levels only, headings and their servers. Children get two leading spaces so
        // the nesting shows in the list.
        for (int i = 0; i < app->TreeView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *heading = app->TreeView->topLevelItem(i);
            texts << heading->text(0);
            for (int j = 0; j < heading->childCount(); ++j)
                texts << QStringLiteral("  ") + heading->child(j)->text(0);
        }
        return texts;
    }

    QString Selected() const
    {
        const QTreeWidgetItem *node = app->TreeView->SelectedNode();
        return node ? node->text(0) : QString();
    }
};

// Servers sharing a group go under one heading, in list order, so A holds 一 and 三 before B. g_nSID
// 12 matches 三. The heading itself maps to no server.
TEST_F(ServerTree, ShowsGroupsWithTheirServersAndSelectsTheRememberedOne)
{
    g_nSID = 12;
    Fill({ { u"A区", u"一", "11", 2 }, { u"B区", u"二", "21", 1 }, { u"A区", u"三", "12", 4 } });
    EXPECT_EQ(Texts(), QStringList({ QStringLiteral(u"A区"), QStringLiteral(u"  一-畅通"), QStringLiteral(u"  三-维护"),
                           QStringLiteral(u"B区"), QStringLiteral(u"  二-新服") }));
    EXPECT_EQ(Selected(), QStringLiteral(u"三-维护"));
    EXPECT_TRUE(app->AutoConnectPending);
    EXPECT_EQ(app->ServerOfNode(*app->TreeView->SelectedNode())->Srvid, QStringLiteral("12"));
    EXPECT_EQ(app->ServerOfNode(*app->TreeView->topLevelItem(0)), nullptr);
}

TEST_F(ServerTree, FirstServerIsTheDefaultWithoutOrWithoutMatchingRememberedServer)
{
    // SID 0 and SID 99 match no srvid, including the non-numeric "x", so the first server is
    // chosen both times.
    for (int sid : { 0, 99 }) {
        g_nSID = sid;
        Fill({ { u"A区", u"一", "11", 0 }, { u"A区", u"二", "x", 0 } });
        EXPECT_EQ(Selected(), QStringLiteral(u"一")) << sid;
    }
}

TEST_F(ServerTree, LastOfSeveralMatchingServersIsTheDefault)
{
    g_nSID = 5;
    // Both servers carry srvid 5. The later one in the list is selected.
    Fill({ { u"A区", u"一", "5", 0 }, { u"B区", u"二", "5", 0 } });
    EXPECT_EQ(Selected(), QStringLiteral(u"二"));
}

TEST_F(ServerTree, EmptyGroupNamesGiveAHeadingEach)
{
    // Servers with empty group names do not share a heading: each gets its own.
    Fill({ { u"", u"一", "1", 0 }, { u"", u"二", "2", 0 } });
    EXPECT_EQ(Texts(), QStringList({ QString(), QStringLiteral(u"  一"), QString(), QStringLiteral(u"  二") }));
}

TEST_F(ServerTree, EmptyListLeavesTheTreeEmptyAndNothingPending)
{
    Fill({});
    EXPECT_EQ(app->TreeView->topLevelItemCount(), 0);
    EXPECT_FALSE(app->AutoConnectPending);
}

// At start-up the client update has the tree disabled when the server list arrives: the
// connection owed to that filling is made once the update gives the tree back, and once only.
TEST_F(ServerTree, AFillingWhileTheTreeIsDisabledConnectsOnceItIsEnabledAgain)
{
    // TDownManagerHost toggles the tree the way an update does. A fill while the tree is disabled
    // owes one connection, paid only when the tree is enabled. After TimerTimer consumes it,
    // toggling again owes nothing.
    TDownManagerHost updatePresenter(*app);
    updatePresenter.SetServerTreeEnabled(false);
    Fill({ { u"A区", u"一", "1", 0 } });
    EXPECT_FALSE(app->AutoConnectPending);
    updatePresenter.SetServerTreeEnabled(true);
    EXPECT_TRUE(app->AutoConnectPending);
    shadow->TimerTimer();
    EXPECT_FALSE(app->AutoConnectPending);
    updatePresenter.SetServerTreeEnabled(false);
    updatePresenter.SetServerTreeEnabled(true);
    EXPECT_FALSE(app->AutoConnectPending);
}

TEST_F(ServerTree, NodesAreColouredByKindAndState)
{
    Fill({ { u"A区", u"一", "1", 0 }, { u"A区", u"二", "2", 0 } });
    // Index 1 is the second server, so child 1 is expected in red.
    app->ServerInfo().ServerList.Items(1).Active = false;
    const QTreeWidgetItem *heading = app->TreeView->topLevelItem(0);
    // Headings are yellow, active servers green and inactive servers red.
    EXPECT_EQ(app->TreeView->ColourOf(*heading), QColor(255, 255, 0));
    EXPECT_EQ(app->TreeView->ColourOf(*heading->child(0)), QColor(0, 255, 0));
    EXPECT_EQ(app->TreeView->ColourOf(*heading->child(1)), QColor(255, 0, 0));
    // A node whose server is gone is drawn plainly, never from freed memory.
    app->ServerInfo().ServerList.Clear();
    EXPECT_FALSE(app->TreeView->ColourOf(*heading->child(0)).has_value());
}

TEST_F(ServerTree, NodesAreDrawnInTheirColoursAndTheSelectedOneBold)
{
    g_nSID = 1;
    // g_nSID 1 selects the first node, which is drawn bold. Its wide text makes the change in
    // width clear. The third node is inactive.
    Fill({ { u"A区", u"WWWWWWWW", "1", 0 }, { u"A区", u"鑫鑫", "2", 0 }, { u"A区", u"鑫鑫", "3", 0 } });
    app->ServerInfo().ServerList.Items(2).Active = false;
    TuTreeView &tree = *app->TreeView;
    const QTreeWidgetItem *heading = tree.topLevelItem(0);
    // Pixels of a node's row close to a colour: the ink of its text.
    const auto ink = [&tree](const QTreeWidgetItem *node, QColor colour) {
        const QImage shot = tree.grab().toImage();
        const QRect row = tree.visualItemRect(node).intersected(shot.rect());
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                // A pixel counts as ink when the sum of its three channel differences is below
                // 100; the comparison adds 1 or 0.
                count += qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green())
                        + qAbs(pixel.blue() - colour.blue()) < 100;
            }
        }
        return count;
    };
    // Where a node's text ends: the last column of its row unlike the row's background.
    const auto textEnd = [&tree](const QTreeWidgetItem *node) {
        const QImage shot = tree.grab().toImage();
        const QRect row = tree.visualItemRect(node).intersected(shot.rect());
        // The background is taken near the right end of the row, and the scan stops before that
        // column.
        const QColor background = shot.pixelColor(row.right() - 1, row.center().y());
        int end = row.left();
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x < row.right() - 1; ++x) {
                if (shot.pixelColor(x, y) != background)
                    end = std::max(end, x);
            }
        }
        return end;
    };
    EXPECT_GT(ink(heading, Qt::yellow), 0);
    EXPECT_GT(ink(heading->child(1), Qt::green), 0);
    EXPECT_GT(ink(heading->child(2), Qt::red), 0);
    EXPECT_EQ(ink(heading->child(2), Qt::green), 0);
    const int boldEnd = textEnd(heading->child(0));
    tree.setCurrentItem(heading->child(1));
    // Selecting another node removes the bold, so the same text ends more than 2 pixels earlier.
    EXPECT_GT(boldEnd, textEnd(heading->child(0)) + 2); // the same text, no longer bold
}

TEST_F(ServerTree, PlayerCannotChangeTheSelectionWhileTheStartupPassRuns)
{
    Fill({ { u"A区", u"一", "1", 0 }, { u"A区", u"二", "2", 0 } });
    QWidget *viewport = app->TreeView->viewport();
    const QPoint at = app->TreeView->visualItemRect(app->TreeView->topLevelItem(0)->child(1)).center();
    const auto click = [viewport, at] {
        for (const auto &[type, buttons] : { std::pair(QEvent::MouseButtonPress, Qt::LeftButton),
                 std::pair(QEvent::MouseButtonRelease, Qt::NoButton) }) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &event);
        }
    };
    // The startup pass flag is set once the window opens. While it is set, clicks leave the first
    // node selected.
    ASSERT_TRUE(app->FAtCheckVer);
    click();
    EXPECT_EQ(Selected(), QStringLiteral(u"一"));
    app->FAtCheckVer = false;
    click();
    EXPECT_EQ(Selected(), QStringLiteral(u"二"));
}

TEST_F(ServerTree, FillKeepsTheGatedButtonsDisabled)
{
    // The buttons are enabled first so the check proves that Fill itself disables them again.
    app->SetButtonsEnabled(true);
    Fill({ { u"A区", u"一", "1", 0 } });
    EXPECT_FALSE(Find<QWidget>("Start")->isEnabled());
}

TEST_F(ServerTree, StartupPassWithLocalServersFillsTheTreeAndAsksToConnect)
{
    int filled = -1;
    QObject::connect(app.get(), &TuClientApp::ServerTreeFilled, [&filled](int servers) { filled = servers; });
    // Three local test servers are filled in. The first heading and the selected node come from
    // that local list.
    EXPECT_TRUE(RunStartupPass());
    EXPECT_EQ(filled, 3);
    // Test servers and no cached list: no catalogue, so nothing is updated or watched.
    EXPECT_FALSE(app->KernelMonitor().Speed());
    EXPECT_EQ(Texts().first(), QStringLiteral(u"本地测试"));
    EXPECT_EQ(Selected(), QStringLiteral(u"本地测试(127.0.0.1:7000)"));
    // The shadow window's next tick connects; the gate session is not part of this build.
    EXPECT_TRUE(app->AutoConnectPending);
    shadow->TimerTimer();
    EXPECT_FALSE(app->AutoConnectPending);
}

TEST_F(ServerTree, CachedServerListIsACatalogueAndArmsTheSpeedMonitor)
{
    // A cached list in the JSON catalogue form: one group and one server with state 2. Reading it
    // in the startup pass turns the speed monitor on.
    g_sServerListCache = QStringLiteral(R"({"srvRoot":"gate","serverGroup":[{"name":"一区","tag":1}],)"
                                        R"("serverData":[{"tag":1,"srvid":11,"srvname":"青龙","port":7100,)"
                                        R"("srvip":"10.0.0.1","state":2}]})");
    EXPECT_FALSE(app->KernelMonitor().Speed());
    EXPECT_TRUE(RunStartupPass());
    EXPECT_EQ(Texts().last(), QStringLiteral(u"  青龙-畅通"));
    EXPECT_TRUE(app->KernelMonitor().Speed());
}

// A window with nothing but its status line, and a catalogue that cannot be fetched.
class FailedStartupPass : public LauncherFixture {
protected:
    void SetUp() override
    {
        TLauncherConfiguration configuration = Configuration();
        // Port 1 on the loopback address, so fetching the catalogue fails.
        configuration.ServerListURL.SetText(QStringLiteral("http://127.0.0.1:1/gateway"));
        Open(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"), {},
                 { Node(QStringLiteral("TuInfLable"), QStringLiteral("Status"), Bounds(10, 10, 300, 20)) }),
            true, configuration);
    }
};

TEST_F(FailedStartupPass, SkipsTheUpdateStepsAndOnlyClearsTheCheckFlag)
{
    // The pass still reports success. It leaves no timer, no monitor, no tree and no pending
    // connection, and it writes a red message to the status line.
    ASSERT_TRUE(RunStartupPass());
    EXPECT_FALSE(app->KernelMonitor().Speed());
    EXPECT_FALSE(app->FMiniTimer.isActive());
    EXPECT_EQ(app->TreeView, nullptr);
    EXPECT_FALSE(app->AutoConnectPending);
    const auto *status = Find<TuInfLable>("Status");
    EXPECT_FALSE(status->text().isEmpty());
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

} // namespace
} // namespace zelto::testing
