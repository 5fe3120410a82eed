/*
 * Tests how TCatalogueRetrieval finds and applies the server list. It first walks the gateway,
 * then two backup addresses, and finally falls back to the saved cache. Each test serves a
 * catalogue through the fixture's simulator and injects faults per endpoint. It then checks the
 * messages printed to the host, the recorded requests, the clock waits and the resulting model.
 * Tests that call WaitForServerList do so because the server list itself is applied later, by a
 * worker, after CheckServerInfo has returned. TInstantClock records waits without sleeping, so
 * retry spacing can be checked exactly and quickly.
 */
#include "CatalogueFixture.h"

#include "base/Xxtea.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>

namespace zelto::testing {
namespace {

using opsim::TFault;
using opsim::TFaultKind;
using opsim::TRecordedRequest;

// Printed when the gateway gives no usable mod list and backup 1 is tried next.
const QString kMainFailed = QStringLiteral("获取主服务器列表信息失败,正在尝试获取1号备用列表");
const QString kBackup1Failed = QStringLiteral("获取1号备用服务器列表信息失败,正在尝试获取2号备用列表");
const QString kBackup2Failed = QStringLiteral("无法获取服务器列表...");
// Printed once no source yielded a server-list address; the tests also expect it after both
// backups fail.
const QString kNoAddress = QStringLiteral("获取登陆器列表失败...");
const QString kUpdated = QStringLiteral("更新登陆器列表完成...");
const QString kRequestStarts = QStringLiteral("开始请求服务器列表信息");
const QString kListApplied = QStringLiteral("服务器列表信息获取完毕");
// Expected User-Agent on gateway, mod-list and backup requests; the server-list request carries a
// different agent.
const QByteArray kBrowserAgent = "Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0";

// Lower-case hex MD5 of the Latin-1 bytes, matching the form of the sign parameter the tests
// rebuild.
QString Md5Lower(const QString &ascii)
{
    return QString::fromLatin1(QCryptographicHash::hash(ascii.toLatin1(), QCryptographicHash::Md5).toHex());
}

// Compact JSON text of an object, the form in which the tests put server lists into the cache.
QString Compact(const QJsonObject &document)
{
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

// Builds a fault of one kind; the status only matters for TFaultKind::Status faults, where the
// tests pass 500 or 404.
TFault Fault(TFaultKind kind, int status = 503)
{
    TFault fault;
    fault.Kind = kind;
    fault.Status = status;
    return fault;
}

class CatalogueRetrievalTest : public CatalogueTest {
protected:
    // Describes everything the simulator serves. The gateway's data array names two mod-list URLs,
    // the broken one first. The mod list names the server list, and both backups serve the same
    // mod list. Callers replace the mod list, or the server-list entry, to test encrypted or
    // missing addresses.
    static QJsonObject Catalogue(const QJsonObject &modList = ModListDocument("{base}/gsl/main/srv_1001.json"),
        const QJsonObject &serverList = {{"document", ServerListDocument({"青龙", "白虎"})}})
    {
        // The caller's entry keeps its document or text and gets a fixed name and path, so tests
        // can address it as the "serverlist" endpoint.
        QJsonObject serverListEntry = serverList;
        serverListEntry.insert("name", "serverlist");
        serverListEntry.insert("path", "/gsl/main/srv_1001.json");
        const QJsonObject backup{{"document", ModListDocument("{base}/gsl/main/srv_1001.json")}};
        QJsonObject backup1 = backup, backup2 = backup;
        backup1.insert("name", "backup1");
        backup1.insert("path", "/backup/1/modlist.json");
        backup2.insert("name", "backup2");
        backup2.insert("path", "/backup/2/modlist.json");
        return {
            {"gateway", QJsonObject{{"path", "/gsl/gateway"},
                            {"data", QJsonArray{"{base}/gsl/main/broken.json", "{base}/gsl/main/mod_1001.json"}}}},
            {"modLists", QJsonArray{
                QJsonObject{{"name", "modlist"}, {"path", "/gsl/main/mod_1001.json"}, {"document", modList}},
                QJsonObject{{"name", "broken"}, {"path", "/gsl/main/broken.json"}, {"text", "<html>"}}}},
            {"serverLists", QJsonArray{serverListEntry}},
            {"backups", QJsonArray{backup1, backup2}},
        };
    }

    // Serving resets the catalogue for each loop iteration in the tests that repeat a scenario.
    void ServeCatalogue(const QJsonObject &catalogue = Catalogue())
    {
        Serve(catalogue);
        // The gateway names the broken mod list first; most tests want the good one only.
        simulator->SetFault("broken", Fault(TFaultKind::Down));
    }

    // Gateway first, then backup 1 and backup 2; CheckServerInfo falls through them in this order.
    TCatalogueAddresses Addresses() const
    {
        return {Address("/gsl/gateway"), Address("/backup/1/modlist.json"), Address("/backup/2/modlist.json")};
    }

    // The cache round trip goes through the settings file, so the retrieval under test reads the
    // seeded list from disk. The final assert proves the reload found it.
    void SeedCache(const QJsonObject &serverList)
    {
        g_sServerListCache = Compact(serverList);
        ASSERT_TRUE(host.settings.SaveServerListCache());
        g_sServerListCache.clear();
        host.settings.LoadServerListCache();
        ASSERT_FALSE(g_sServerListCache.isEmpty());
    }

    QList<TRecordedRequest> RequestsTo(const char *endpoint) const { return simulator->RequestsTo(QLatin1String(endpoint)); }
};

// A full pass through the main path: gateway, broken mod list, good mod list, then the server
// list.
TEST_F(CatalogueRetrievalTest, MainPathSignsEveryRequestAndAppliesTheServerList)
{
    ServeCatalogue();
    simulator->SetFault("broken", TFault{}); // answers "<html>": the gateway walk moves on
    TCatalogueRetrieval retrieval(info, host);

    ASSERT_TRUE(retrieval.CheckServerInfo(Addresses()));
    // CheckServerInfo returns once the address is known; the applied-list message only appears
    // after the worker finishes.
    EXPECT_EQ(host.Messages(), (QStringList{kRequestStarts, kUpdated}));
    ASSERT_TRUE(WaitForServerList(retrieval));
    EXPECT_EQ(host.Messages().last(), kListApplied);
    EXPECT_EQ(ModelServers(), (QStringList{"白虎", "青龙"}));
    EXPECT_EQ(host.treeFills, 1);
    EXPECT_EQ(info.LoginURL, QStringLiteral("http://pages/notice"));

    // Reloading from disk shows that the applied list was also saved, in the same form as served.
    g_sServerListCache.clear();
    host.settings.LoadServerListCache();
    EXPECT_EQ(QJsonDocument::fromJson(g_sServerListCache.toUtf8()).object(), ServerListDocument({"青龙", "白虎"}));

    const QList<TRecordedRequest> log = simulator->Requests();
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0].Endpoint, QStringLiteral("gateway"));
    EXPECT_EQ(log[1].Endpoint, QStringLiteral("broken"));
    EXPECT_EQ(log[2].Endpoint, QStringLiteral("modlist"));
    EXPECT_EQ(log[3].Endpoint, QStringLiteral("serverlist"));
    for (const TRecordedRequest &request : log)
        EXPECT_EQ(request.Status, 200) << request.Note.toStdString();

    // The gateway's query is time, then sign, then type. The sign is the MD5 of the key and time
    // joined in alphabetical key order, and type is left out of it.
    const QString gatewayTime = log[0].Param("time");
    EXPECT_EQ(log[0].Query, "time=" + gatewayTime + "&sign=" + Md5Lower("key=Rk7dQm2xLp9vTb4N&time=" + gatewayTime)
            + "&type=getaway");
    // The expected time is the local wall-clock reading taken as UTC, minus 28800 seconds. The
    // 30-second margin absorbs test run time.
    QDateTime local = QDateTime::currentDateTime();
    local.setTimeSpec(Qt::UTC);
    EXPECT_NEAR(gatewayTime.toLongLong(), local.toSecsSinceEpoch() - 28800, 30);

    const QString modTime = log[2].Param("time");
    // Mod-list and server-list requests sign "data" as well, holding the file name taken from the
    // requested URL.
    EXPECT_EQ(log[2].Query, "time=" + modTime + "&sign=" + Md5Lower("data=mod_1001.json&key=Rk7dQm2xLp9vTb4N&time=" + modTime));
    const QString listTime = log[3].Param("time");
    EXPECT_EQ(log[3].Query, "time=" + listTime + "&sign=" + Md5Lower("data=srv_1001.json&key=Rk7dQm2xLp9vTb4N&time=" + listTime));

    for (int i : {0, 1, 2}) {
        EXPECT_EQ(log[i].Header("User-Agent"), kBrowserAgent);
        EXPECT_EQ(log[i].Header("Pragma"), QByteArray("no-cache"));
    }
    EXPECT_EQ(log[3].Header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    EXPECT_TRUE(log[3].Header("Pragma").isEmpty());
}

// Whether the first mod-list URL answers an error status, garbage or nothing, the walk moves to
// the second URL at once: one request each and no waits.
TEST_F(CatalogueRetrievalTest, AFailingFirstAddressLeavesTheSecondToServe)
{
    for (const TFault &fault : {Fault(TFaultKind::Status, 500), Fault(TFaultKind::Garbage), Fault(TFaultKind::Down)}) {
        ServeCatalogue();
        simulator->SetFault("broken", fault);
        TInstantClock clock;
        TCatalogueRetrieval retrieval(info, host, &clock);
        EXPECT_TRUE(retrieval.CheckServerInfo(Addresses()));
        EXPECT_EQ(RequestsTo("gateway").size(), 1);
        EXPECT_EQ(RequestsTo("broken").size(), 1);
        EXPECT_EQ(RequestsTo("modlist").size(), 1);
        EXPECT_TRUE(clock.waits.isEmpty());
        ASSERT_TRUE(WaitForServerList(retrieval));
    }
}

// A gateway that cannot be reached is retried back to back. Empty backup addresses then fail in
// turn, ending with the error-level no-address message.
TEST_F(CatalogueRetrievalTest, UnreachableGatewayIsTriedFourTimesWithoutWaiting)
{
    ServeCatalogue();
    simulator->SetFault("gateway", Fault(TFaultKind::Down));
    TInstantClock clock;
    TCatalogueRetrieval retrieval(info, host, &clock);

    EXPECT_FALSE(retrieval.CheckServerInfo({Address("/gsl/gateway"), QString(), QString()}));
    EXPECT_EQ(RequestsTo("gateway").size(), 4);
    EXPECT_TRUE(clock.waits.isEmpty());
    EXPECT_EQ(host.Messages(), (QStringList{kMainFailed, kBackup1Failed, kBackup2Failed, kNoAddress}));
    EXPECT_EQ(host.printed[3].first, TMessageType::mtError);
    EXPECT_EQ(host.treeFills, 1); // the empty cache was applied
}

// When the gateway answers but no usable mod list results, retries are spaced. On the instant
// clock the targets grow by a fixed step, 101 per retry here, because the time never moves.
TEST_F(CatalogueRetrievalTest, GatewayWithoutAUsableListIsTriedFourTimesSpacedApart)
{
    struct Case {
        const char *name;
        TFault gatewayFault;
        TFault modListFault;
    };
    const Case cases[] = {
        {"empty data", Fault(TFaultKind::EmptyData), {}},
        {"no data", Fault(TFaultKind::MissingData), {}},
        {"not JSON", Fault(TFaultKind::Garbage), {}},
        {"mod list not JSON", {}, Fault(TFaultKind::Garbage)},
    };
    for (const Case &c : cases) {
        ServeCatalogue();
        // Both mod-list URLs fail here, either by garbage from the broken one or by the case's own
        // fault on the good one.
        simulator->SetFault("broken", Fault(TFaultKind::Garbage));
        simulator->SetFault("gateway", c.gatewayFault);
        simulator->SetFault("modlist", c.modListFault);
        TInstantClock clock;
        TCatalogueRetrieval retrieval(info, host, &clock);
        retrieval.CheckServerInfo({Address("/gsl/gateway"), QString(), QString()});
        EXPECT_EQ(RequestsTo("gateway").size(), 4) << c.name;
        EXPECT_EQ(clock.waits, (QList<qint64>{101, 202, 303})) << c.name;
    }
}

// On the real clock, each recorded pair is the wait's target and the time actually reached. The
// target must be reached and must lie more than the configured 150 ms after the previous wait
// ended.
TEST_F(CatalogueRetrievalTest, AttemptStartsAreMoreThanTheSpacingApartOnTheRealClock)
{
    state.SetEnvironment("ZELTO_GATEWAY_SPACING_MS", "150");
    ServeCatalogue();
    simulator->SetFault("gateway", Fault(TFaultKind::EmptyData));
    TRecordingRealClock clock;
    TCatalogueRetrieval retrieval(info, host, &clock);
    retrieval.CheckServerInfo({Address("/gsl/gateway"), QString(), QString()});
    EXPECT_EQ(RequestsTo("gateway").size(), 4);
    ASSERT_EQ(clock.waits.size(), 3);
    for (qsizetype i = 0; i < clock.waits.size(); ++i) {
        const auto [target, reached] = clock.waits[i];
        EXPECT_GE(reached, target) << "wait " << i;
        // Each wait counts from the start of the attempt that the previous wait let begin.
        if (i > 0) {
            EXPECT_GT(target - clock.waits[i - 1].second, 150) << "wait " << i;
        }
    }
}

// With a 200000 ms spacing, the targets are 200001 and 400002. The test requires that no third
// wait, which by the same step would target 600003, is taken, so only three gateway requests are
// made.
TEST_F(CatalogueRetrievalTest, RetriesStopAfterTheOverallLimit)
{
    state.SetEnvironment("ZELTO_GATEWAY_SPACING_MS", "200000");
    ServeCatalogue();
    simulator->SetFault("gateway", Fault(TFaultKind::EmptyData));
    TInstantClock clock;
    TCatalogueRetrieval retrieval(info, host, &clock);
    retrieval.CheckServerInfo({Address("/gsl/gateway"), QString(), QString()});
    EXPECT_EQ(RequestsTo("gateway").size(), 3);
    EXPECT_EQ(clock.waits, (QList<qint64>{200001, 400002}));
}

// Backup requests carry no query or sign but do use the browser agent. When backup 1 answers 404,
// backup 2 is used and one more failure message is printed.
TEST_F(CatalogueRetrievalTest, BackupsServeWhenTheGatewayFails)
{
    struct Case {
        const char *name;
        bool backup1Fails;
        QStringList messages;
    };
    const Case cases[] = {
        {"backup 1", false, {kMainFailed, kRequestStarts, kUpdated}},
        {"backup 2", true, {kMainFailed, kBackup1Failed, kRequestStarts, kUpdated}},
    };
    for (const Case &c : cases) {
        ServeCatalogue();
        host.printed.clear();
        simulator->SetFault("gateway", Fault(TFaultKind::Down));
        if (c.backup1Fails)
            simulator->SetFault("backup1", Fault(TFaultKind::Status, 404));
        TInstantClock clock;
        TCatalogueRetrieval retrieval(info, host, &clock);
        EXPECT_TRUE(retrieval.CheckServerInfo(Addresses())) << c.name;
        EXPECT_EQ(host.Messages(), c.messages) << c.name;
        const QList<TRecordedRequest> backup = RequestsTo(c.backup1Fails ? "backup2" : "backup1");
        ASSERT_EQ(backup.size(), 1) << c.name;
        EXPECT_TRUE(backup[0].Query.isEmpty());
        EXPECT_EQ(backup[0].Header("User-Agent"), kBrowserAgent);
        ASSERT_TRUE(WaitForServerList(retrieval));
        EXPECT_EQ(ModelServers(), (QStringList{"白虎", "青龙"})) << c.name;
    }
}

// With every source down, the seeded cache is applied once. The updated message follows the
// no-address message.
TEST_F(CatalogueRetrievalTest, CachedListStandsInWhenEverySourceIsDown)
{
    ServeCatalogue();
    for (const char *endpoint : {"gateway", "backup1", "backup2"})
        simulator->SetFault(endpoint, Fault(TFaultKind::Down));
    SeedCache(ServerListDocument({"缓存"}));
    TInstantClock clock;
    TCatalogueRetrieval retrieval(info, host, &clock);

    EXPECT_TRUE(retrieval.CheckServerInfo(Addresses()));
    EXPECT_EQ(host.Messages(), (QStringList{kMainFailed, kBackup1Failed, kBackup2Failed, kNoAddress, kUpdated}));
    EXPECT_EQ(ModelServers(), QStringList{"缓存"});
    EXPECT_EQ(host.treeFills, 1);
}

// "local" and the empty address both skip the network: the model gets three fixed local test
// servers on port 7000, and CheckServerInfo still returns false.
TEST_F(CatalogueRetrievalTest, LocalOrNoAddressShowsTheLocalTestServers)
{
    for (const char *address : {"local", ""}) {
        TServerInfo model;
        TRecordingHost localHost;
        TCatalogueRetrieval retrieval(model, localHost);
        EXPECT_FALSE(retrieval.CheckServerInfo({QLatin1String(address), QString(), QString()})) << address;
        ASSERT_EQ(model.ServerList.Count(), 3);
        const QStringList hosts{"127.0.0.1", "192.168.0.1", "192.168.1.1"};
        for (int i = 0; i < 3; ++i) {
            const TServerItem &server = model.ServerList.Items(i);
            EXPECT_EQ(server.GroupName, QStringLiteral("本地测试"));
            EXPECT_EQ(server.DisplayName, QStringLiteral("本地测试(%1:7000)").arg(hosts[i]));
            EXPECT_EQ(server.Host, hosts[i]);
            EXPECT_EQ(server.Port, 7000);
            EXPECT_EQ(server.ImageIndex, 1);
            EXPECT_TRUE(server.Srvid.isEmpty());
        }
        EXPECT_EQ(model.ResFolder(), QStringLiteral("ZeltoResource\\"));
        EXPECT_TRUE(localHost.Messages().isEmpty());
        // Two tree fills: one for the local servers and one for the cache, which is empty in this
        // test.
        EXPECT_EQ(localHost.treeFills, 2); // the local servers, then the (empty) cache
    }
}

// With a cache present, the local servers are listed before the cached ones, and the call returns
// true.
TEST_F(CatalogueRetrievalTest, LocalServersComeFirstWithACachedList)
{
    SeedCache(ServerListDocument({"缓存"}));
    TCatalogueRetrieval retrieval(info, host);
    EXPECT_TRUE(retrieval.CheckServerInfo({QStringLiteral("local"), QString(), QString()}));
    EXPECT_EQ(ModelServers(), (QStringList{"本地测试(127.0.0.1:7000)", "本地测试(192.168.0.1:7000)",
                                  "本地测试(192.168.1.1:7000)", "缓存"}));
    EXPECT_EQ(host.Messages(), QStringList{kUpdated});
}

// The check for the local keyword is case-sensitive, so "Local" is fetched as a gateway and fails.
TEST_F(CatalogueRetrievalTest, CapitalisedLocalIsAnAddress)
{
    TInstantClock clock;
    TCatalogueRetrieval retrieval(info, host, &clock);
    EXPECT_FALSE(retrieval.CheckServerInfo({QStringLiteral("Local"), QString(), QString()}));
    EXPECT_EQ(info.ServerList.Count(), 0);
    EXPECT_EQ(host.Messages().first(), kMainFailed);
}

// A mod list whose server-list address is empty ends the pass at once. No backup or server-list
// request is made, and nothing is filled.
TEST_F(CatalogueRetrievalTest, ModListWithoutServerListAddressFailsThePass)
{
    ServeCatalogue(Catalogue(ModListDocument(QString())));
    TCatalogueRetrieval retrieval(info, host);
    EXPECT_FALSE(retrieval.CheckServerInfo(Addresses()));
    EXPECT_EQ(host.Messages(), QStringList{kNoAddress});
    EXPECT_EQ(host.printed.last().first, TMessageType::mtError);
    EXPECT_TRUE(RequestsTo("serverlist").isEmpty());
    EXPECT_EQ(host.treeFills, 0);
}

// An answer that is no mod list (an error page sent with status 200) is a failed fetch: the
// next backup is tried, and when none serves, the saved server list.
struct TJunkCase {
    const char *name;
    QStringList junk;
    QStringList messages;
    QStringList servers;
};

// Makes gtest print the case name rather than the raw bytes of the struct.
void PrintTo(const TJunkCase &c, std::ostream *out) { *out << c.name; }

class BackupAnsweringJunk : public CatalogueRetrievalTest, public ::testing::WithParamInterface<TJunkCase> {};

TEST_P(BackupAnsweringJunk, CountsAsAFailedFetch)
{
    const TJunkCase &c = GetParam();
    ServeCatalogue();
    simulator->SetFault("gateway", Fault(TFaultKind::Down));
    for (const QString &backup : c.junk)
        simulator->SetFault(backup, Fault(TFaultKind::Garbage));
    SeedCache(ServerListDocument({"缓存"}));
    TInstantClock clock;
    TCatalogueRetrieval retrieval(info, host, &clock);
    EXPECT_TRUE(retrieval.CheckServerInfo(Addresses()));
    EXPECT_EQ(host.Messages(), c.messages);
    EXPECT_EQ(RequestsTo("backup2").size(), 1);
    // With both backups answering junk, no server-list request starts, so there is nothing to wait
    // for; the cache is applied synchronously.
    ASSERT_TRUE(c.junk.size() == 2 || WaitForServerList(retrieval));
    EXPECT_EQ(ModelServers(), c.servers);
}

// Backup1 answers junk in both cases; backup2 answers junk only in the second case.
INSTANTIATE_TEST_SUITE_P(Backups, BackupAnsweringJunk,
    ::testing::Values(TJunkCase{"Backup2Serves", {"backup1"}, {kMainFailed, kBackup1Failed, kRequestStarts, kUpdated},
                          {"白虎", "青龙"}},
        TJunkCase{"TheCacheStandsIn", {"backup1", "backup2"},
            {kMainFailed, kBackup1Failed, kBackup2Failed, kNoAddress, kUpdated}, {"缓存"}}),
    [](const ::testing::TestParamInfo<TJunkCase> &info) { return std::string(info.param.name); });

// The mod list marks the server list as encrypted and the server sends it sealed. The model and
// the cache end up holding the plain document.
TEST_F(CatalogueRetrievalTest, EncipheredServerListIsOpened)
{
    ServeCatalogue(Catalogue(ModListDocument("{base}/gsl/main/srv_1001.json", true),
        {{"document", ServerListDocument({"青龙"})}, {"sealed", true}}));
    TCatalogueRetrieval retrieval(info, host);
    ASSERT_TRUE(retrieval.CheckServerInfo(Addresses()));
    ASSERT_TRUE(WaitForServerList(retrieval));
    EXPECT_EQ(ModelServers(), QStringList{"青龙"});
    EXPECT_EQ(QJsonDocument::fromJson(g_sServerListCache.toUtf8()).object(), ServerListDocument({"青龙"}));
}

TEST_F(CatalogueRetrievalTest, EncipheredListWithAnotherMarkerLetsTheCacheStandIn)
{
    // An XXTEA-sealed list behind a marker the reader does not accept is not opened. The cached
    // list is shown, and the cache stays unchanged.
    const QByteArray otherMarker = "Zq5tZw2k" + XXTEAEncrypt(Compact(ServerListDocument({"青龙"})).toUtf8(), kEnvironmentKey);
    ServeCatalogue(Catalogue(ModListDocument("{base}/gsl/main/srv_1001.json", true),
        {{"text", QString::fromLatin1(otherMarker.toBase64())}}));
    SeedCache(ServerListDocument({"缓存"}));
    const QString cached = g_sServerListCache;
    TCatalogueRetrieval retrieval(info, host);
    ASSERT_TRUE(retrieval.CheckServerInfo(Addresses()));
    ASSERT_TRUE(WaitForServerList(retrieval));
    EXPECT_EQ(ModelServers(), QStringList{"缓存"});
    EXPECT_EQ(g_sServerListCache, cached);
}

// Applying text that does not parse returns false and leaves the model, the in-memory cache and
// the cache file as the good list left them.
TEST_F(CatalogueRetrievalTest, BadListAfterAGoodOneKeepsTheGoodOne)
{
    ServeCatalogue();
    TCatalogueRetrieval retrieval(info, host);
    ASSERT_TRUE(retrieval.CheckServerInfo(Addresses()));
    ASSERT_TRUE(WaitForServerList(retrieval));
    const QString good = g_sServerListCache;

    EXPECT_FALSE(retrieval.ApplyServerListText(QStringLiteral("<html>")));
    EXPECT_EQ(ModelServers(), (QStringList{"白虎", "青龙"}));
    EXPECT_EQ(g_sServerListCache, good);
    g_sServerListCache.clear();
    host.settings.LoadServerListCache();
    EXPECT_EQ(g_sServerListCache, good);
}

// A server-list request failing with status 500 fills no tree and writes no cache file, yet the
// same messages are printed.
TEST_F(CatalogueRetrievalTest, FailedServerListRequestChangesNothing)
{
    ServeCatalogue();
    simulator->SetFault("serverlist", Fault(TFaultKind::Status, 500));
    TCatalogueRetrieval retrieval(info, host);
    ASSERT_TRUE(retrieval.CheckServerInfo(Addresses()));
    ASSERT_TRUE(WaitForServerList(retrieval));
    EXPECT_EQ(host.Messages(), (QStringList{kRequestStarts, kUpdated}));
    EXPECT_EQ(host.treeFills, 0);
    EXPECT_FALSE(QFile::exists(host.settings.ServerListCacheFileName()));
}

// A server list trickling in at a byte a second ends as a failed request, instead of leaving
// the tree empty for as long as the server cares to trickle.
TEST_F(CatalogueRetrievalTest, TricklingServerListEndsAsAFailedRequest)
{
    // A short low-speed window makes a one-byte-per-second response count as stalled within the
    // test's run time.
    state.SetEnvironment("ZELTO_LOW_SPEED_WINDOW_MS", "300");
    ServeCatalogue();
    opsim::TFault trickle;
    trickle.Kind = TFaultKind::Slow;
    trickle.BytesPerSecond = 1;
    simulator->SetFault("serverlist", trickle);
    TCatalogueRetrieval retrieval(info, host);
    ASSERT_TRUE(retrieval.CheckServerInfo(Addresses()));
    ASSERT_TRUE(WaitForServerList(retrieval));
    EXPECT_EQ(host.Messages(), (QStringList{kRequestStarts, kUpdated}));
    EXPECT_EQ(host.treeFills, 0);
}

// The mod-list entry is flagged as substituted in the simulator, and the same servers must still
// result.
TEST_F(CatalogueRetrievalTest, SubstitutedModListIsReadOverTheWire)
{
    QJsonObject catalogue = Catalogue();
    QJsonArray modLists = catalogue["modLists"].toArray();
    QJsonObject modList = modLists[0].toObject();
    modList.insert("substituted", true);
    modLists[0] = modList;
    catalogue["modLists"] = modLists;
    ServeCatalogue(catalogue);
    TCatalogueRetrieval retrieval(info, host);
    ASSERT_TRUE(retrieval.CheckServerInfo(Addresses()));
    ASSERT_TRUE(WaitForServerList(retrieval));
    EXPECT_EQ(ModelServers(), (QStringList{"白虎", "青龙"}));
}

// The server list forces 3D, 1024x768 and the old interface on every run. Fullscreen, vertical
// sync and resolution are preset only when no settings were saved; saved values win.
TEST_F(CatalogueRetrievalTest, ServerListPresetsDisplayAndSavedSettingsWin)
{
    for (const bool settingsSaved : {false, true}) {
        ServeCatalogue();
        if (settingsSaved) {
            g_boFullScreen = true;
            g_boWaitVBlank = false;
            g_nResolutionIndex = 3;
            ASSERT_TRUE(host.settings.SaveSettings());
        }
        g_boFullScreen = g_boWaitVBlank = true;
        g_nResolutionIndex = 8;
        g_bo3D = false;
        g_nScreenWidth = 800;
        g_boNewInterface = true;
        TCatalogueRetrieval retrieval(info, host);
        ASSERT_TRUE(retrieval.CheckServerInfo(Addresses()));
        ASSERT_TRUE(WaitForServerList(retrieval));
        EXPECT_EQ(g_boFullScreen, settingsSaved);
        EXPECT_EQ(g_boWaitVBlank, !settingsSaved);
        EXPECT_EQ(g_nResolutionIndex, settingsSaved ? 3 : 8);
        EXPECT_TRUE(g_bo3D);
        EXPECT_EQ(g_nScreenWidth, 1024);
        EXPECT_EQ(g_nScreenHeight, 768);
        EXPECT_FALSE(g_boNewInterface);
    }
}

// The server-list response is delayed by a minute. Leaving the scope destroys the retrieval, which
// must stop the worker before any tree fill happens.
TEST_F(CatalogueRetrievalTest, ClosingDuringAServerListRequestStopsIt)
{
    ServeCatalogue();
    TFault slow;
    slow.DelayMs = 60000;
    simulator->SetFault("serverlist", slow);
    {
        TCatalogueRetrieval retrieval(info, host);
        ASSERT_TRUE(retrieval.CheckServerInfo(Addresses()));
    } // waits for the worker, which gives up on its request
    EXPECT_EQ(host.treeFills, 0);
}

} // namespace
} // namespace zelto::testing
