/*
 * Runs the catalogue pass on the object's thread. It tries the gateway first, using a signed
 * address, up to four attempts within the overall limit, spaced apart when the gateway answered.
 * Next it tries the two backups, then the cached server list; local mode instead adds three test
 * servers and goes straight to the cache. A mod list that names a server-list address starts a
 * request on a worker thread. That request's answer is posted back and applied by
 * ApplyServerListText, which also sets the display globals and refreshes the cache and the server
 * tree. The destructor interrupts and waits for any worker still running.
 */
#include "catalog/CatalogueRetrieval.h"

#include "base/Digests.h"
#include "base/GameType.h"
#include "base/HttpClient.h"
#include "base/JsonRead.h"
#include "base/LocalSettings.h"
#include "base/NestedWait.h"
#include "base/Trace.h"
#include "catalog/CatalogueSigning.h"
#include "catalog/ServerListEnvelope.h"
#include "catalog/uServerList.h"
#include "deploy/Deployment.h"

#include <QDateTime>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace zelto {
namespace {

// Sent by the gateway, mod-list and backup requests; the server-list request sends kIndyUserAgent
// instead.
const QByteArray kBrowserAgent = QByteArrayLiteral("Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0");

// Messages passed to the host's Print, or to the trace sink, as the pass moves through its
// sources.
const QString kMainAddressFailed = QStringLiteral("获取主服务器列表信息失败,正在尝试获取1号备用列表");
const QString kBackup1Failed = QStringLiteral("获取1号备用服务器列表信息失败,正在尝试获取2号备用列表");
const QString kBackup2Failed = QStringLiteral("无法获取服务器列表...");
const QString kNoServerListAddress = QStringLiteral("获取登陆器列表失败...");
const QString kCatalogueUpdated = QStringLiteral("更新登陆器列表完成...");
const QString kServerListRequestStarts = QStringLiteral("开始请求服务器列表信息");
const QString kServerListApplied = QStringLiteral("服务器列表信息获取完毕");
const QString kServerListRequestFailed = QStringLiteral("下载服务器列表信息失败");

// Gateway attempt and gateway mod-list outcomes.
constexpr int kLoaded = 1;
constexpr int kNotLoaded = 0;
// A transport failure is retried at once by FetchThroughGateway, while kNotLoaded waits the
// spacing first.
constexpr int kRequestFailed = -1;

// Taken anew for each signed address, so the same value goes into the query and into its
// signature.
qint32 RequestTime()
{
    return UnixTimeStamp(QDateTime::currentDateTime());
}

// A catalogue request: signed ones follow redirects on their own host only, and none may hold
// the player longer than the catalogue's deadline, however the server trickles.
THttpRequest CatalogueRequest(const QString &address, const QByteArray &userAgent, THttpHeaders headers, bool isSigned)
{
    THttpRequest request = HttpGet(address, userAgent, std::move(headers));
    request.SameHostRedirectsOnly = isSigned;
    request.TotalTimeoutMs = deploy::CatalogueDeadlineMs();
    return request;
}

// Gateway and mod-list requests.
THttpResponse FetchCatalogue(const QString &address, bool isSigned)
{
    return HttpFetch(CatalogueRequest(address, kBrowserAgent, {{QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache")}}, isSigned));
}

} // namespace

// Starting the timer here makes ElapsedMs count from the clock's construction.
TEventLoopRetryClock::TEventLoopRetryClock() { FTimer.start(); }

qint64 TEventLoopRetryClock::ElapsedMs() { return FTimer.elapsed(); }

void TEventLoopRetryClock::WaitUntil(qint64 elapsedMs)
{
    // Re-reads the time after each wait, so a wait that ends early is followed by another one for
    // the rest.
    for (qint64 remaining = elapsedMs - ElapsedMs(); remaining > 0; remaining = elapsedMs - ElapsedMs()) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(remaining), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        if (!WaitInNestedLoop(loop))
            return; // the launcher is ending: the requests that follow end at once too
    }
}

// FOwnClock is declared before FClock, so it already exists when FClock binds to it. With a clock
// given, FOwnClock stays null and the caller keeps ownership of that clock.
TCatalogueRetrieval::TCatalogueRetrieval(TServerInfo &serverInfo, ICatalogueHost &host, IRetryClock *clock)
    : FServerInfo(serverInfo),
      FHost(host),
      FOwnClock(clock ? nullptr : std::make_unique<TEventLoopRetryClock>()),
      FClock(clock ? *clock : *FOwnClock),
      FSpacingMs(deploy::GatewaySpacingMs())
{
}

TCatalogueRetrieval::~TCatalogueRetrieval()
{
    // Asks every worker to stop before waiting on any, so the stops overlap instead of running one
    // after another.
    for (QThread *request : FRequests)
        request->requestInterruption();
    for (QThread *request : FRequests)
        request->wait();
}

bool TCatalogueRetrieval::CheckServerInfo(const TCatalogueAddresses &addresses)
{
    bool result = false;
    bool modListFetched = false;
    // Both an empty address and "local" leave modListFetched false, so the cached server list is
    // applied after the test servers.
    if (!addresses.ServerListURL.isEmpty() && addresses.ServerListURL != QLatin1String("local")) {
        modListFetched = FetchThroughGateway(addresses.ServerListURL);
        if (!modListFetched) {
            FHost.Print(TMessageType::mtNormal, kMainAddressFailed);
            modListFetched = FetchBackup(addresses.ServerListURL2);
        }
        if (!modListFetched) {
            FHost.Print(TMessageType::mtNormal, kBackup1Failed);
            modListFetched = FetchBackup(addresses.ServerListURL3);
            if (!modListFetched)
                FHost.Print(TMessageType::mtNormal, kBackup2Failed);
        }
        // Success depends on whether a mod list named a server-list address, not on which source
        // supplied it; the server list itself arrives later from the worker.
        result = !FServerInfo.Modinfo.ServerLstUrl().isEmpty();
        FHost.Print(result ? TMessageType::mtNormal : TMessageType::mtError,
            result ? kCatalogueUpdated : kNoServerListAddress);
    } else {
        ShowLocalTestServers();
        result = true;
    }
    // Reached when every source failed, or in local mode; the result then becomes whatever loading
    // the cache returns.
    if (!modListFetched) {
        result = ApplyServerListText(g_sServerListCache);
        if (result)
            FHost.Print(TMessageType::mtNormal, kCatalogueUpdated);
    }
    return result;
}

bool TCatalogueRetrieval::FetchThroughGateway(const QString &serverListUrl)
{
    // The signed address is built once, so every attempt sends the same time and signature.
    const qint64 start = FClock.ElapsedMs();
    const QString gatewayAddress = SignedGatewayAddress(serverListUrl, RequestTime());
    qint64 previousStart = start;
    int outcome = kRequestFailed;
    for (int attempt = 0; attempt < kMaxGatewayAttempts; ++attempt) {
        // The limit is checked only before an attempt starts; an attempt already running is not
        // cut short.
        if (FClock.ElapsedMs() - start > kGatewayOverallLimitMs)
            return false;
        // A gateway that could not be reached is asked again at once; one that answered
        // without a usable mod list is given time.
        if (attempt > 0 && outcome != kRequestFailed)
            FClock.WaitUntil(previousStart + FSpacingMs + 1);
        previousStart = FClock.ElapsedMs();
        outcome = GatewayAttempt(gatewayAddress);
        if (outcome == kLoaded)
            return true;
    }
    return false;
}

int TCatalogueRetrieval::GatewayAttempt(const QString &gatewayAddress)
{
    // Expects a JSON object whose "data" array lists mod-list addresses, tried in order until one
    // loads.
    const THttpResponse answer = FetchCatalogue(gatewayAddress, true);
    if (!answer.Ok)
        return kRequestFailed;
    const std::optional<QJsonObject> document = ParseLenientJson(answer.Text());
    const std::optional<QJsonArray> addresses = document ? ReadArray(*document, QStringLiteral("data")) : std::nullopt;
    if (!addresses)
        return kNotLoaded;
    // The last address tried decides the outcome. If it failed in transport, the whole attempt
    // counts as unreachable and is retried without waiting; an empty array gives kNotLoaded.
    int outcome = kNotLoaded;
    for (const QJsonValue &address : *addresses) {
        outcome = FetchGatewayModList(ReadText(address));
        if (outcome == kLoaded)
            break;
    }
    return outcome;
}

int TCatalogueRetrieval::FetchGatewayModList(const QString &address)
{
    // The time is taken for each address, so each mod-list address gets its own signature.
    const QString signedAddress = SignedDocumentAddress(address, TCatalogueDocument::ModList, RequestTime());
    const THttpResponse answer = FetchCatalogue(signedAddress, true);
    if (!answer.Ok)
        return kRequestFailed;
    return ApplyModList(answer.Text()) ? kLoaded : kNotLoaded;
}

bool TCatalogueRetrieval::FetchBackup(const QString &address)
{
    if (address.isEmpty())
        return false;
    const THttpResponse answer = FetchCatalogue(address, false);
    if (!answer.Ok)
        return false;
    // An answer that is no mod list (an error page sent with status 200) is a failed fetch,
    // as the gateway's is: the next backup, and then the saved server list, get their turn.
    return ApplyModList(answer.Text());
}

void TCatalogueRetrieval::ShowLocalTestServers()
{
    FServerInfo.SetResFolder(QStringLiteral("ZeltoResource\\"));
    for (const char *host : {"127.0.0.1", "192.168.0.1", "192.168.1.1"}) {
        TServerItem &server = FServerInfo.ServerList.Add();
        server.GroupName = QStringLiteral("本地测试");
        server.DisplayName = QStringLiteral("本地测试(%1:7000)").arg(QLatin1String(host));
        server.Host = QLatin1String(host);
        server.Port = 7000;
        server.ImageIndex = 1;
    }
    // Recording the count keeps these entries when a later server list replaces its own entries.
    FFirstListedServer = FServerInfo.ServerList.Count();
    // Settings are loaded before the tree is filled, so the player's saved choices are already in
    // place when the servers are shown.
    FHost.LoadSettings();
    FHost.FillServerTree();
}

bool TCatalogueRetrieval::ApplyModList(const QString &text)
{
    FServerInfo.Clear();
    // Reset together with the clear, so the next server list replaces every entry.
    FFirstListedServer = 0;
    const bool loaded = FServerInfo.LoadModInfoFromJSONString(text, GameType);
    // The server-list download starts whenever an address was read, even if the mod list did not
    // load fully.
    if (!FServerInfo.Modinfo.ServerLstUrl().isEmpty())
        DownLoadSrvList(FServerInfo.Modinfo.ServerLstUrl());
    return loaded;
}

void TCatalogueRetrieval::DownLoadSrvList(const QString &Url)
{
    if (Url.isEmpty())
        return;
    // Built here on the object's thread and copied into the worker. The worker calls no member
    // itself and posts the answer back queued, so FinishServerListRequest runs on this object's
    // thread.
    const THttpRequest request = CatalogueRequest(
        SignedDocumentAddress(Url, TCatalogueDocument::ServerList, RequestTime()), kIndyUserAgent, {}, true);
    FHost.Print(TMessageType::mtNormal, kServerListRequestStarts);
    QThread *worker = QThread::create([this, request] {
        const THttpResponse answer = HttpFetch(request);
        QMetaObject::invokeMethod(this, [this, answer] { FinishServerListRequest(answer); }, Qt::QueuedConnection);
    });
    // Parenting ties the thread object's lifetime to this object; the destructor has already
    // waited for it by then.
    worker->setParent(this);
    connect(worker, &QThread::finished, this, [this, worker] {
        // Removing the finished thread keeps the destructor from waiting on a thread object that
        // deleteLater has freed.
        FRequests.removeOne(worker);
        worker->deleteLater();
    });
    FRequests.append(worker);
    worker->start();
}

void TCatalogueRetrieval::FinishServerListRequest(const THttpResponse &answer)
{
    QString failure = answer.Error;
    // kServerListApplied is printed whenever applying does not throw, whether or not the text
    // loaded; a failed load falls back to the cache inside ApplyServerListText.
    if (answer.Ok) {
        try {
            ApplyServerListText(answer.Text());
            FHost.Print(TMessageType::mtNormal, kServerListApplied);
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
        }
    }
    if (!failure.isEmpty())
        Trace(QStringLiteral("%1, 原因:%2").arg(kServerListRequestFailed, failure));
    // Emitted after either outcome, so listeners get a signal whether the list was applied or not.
    emit ServerListRequestFinished();
}

bool TCatalogueRetrieval::ApplyServerListText(const QString &text)
{
    QString document = text;
    if (FServerInfo.Modinfo.FisEncrypt) {
        // An encrypted list that fails to open is parsed as it came.
        if (const std::optional<QString> opened = OpenServerListEnvelope(text))
            document = *opened;
    }
    // A newer server list replaces the servers of the one before; earlier entries (the local
    // test servers) stay.
    FServerInfo.ServerList.RemoveFrom(FFirstListedServer);
    const bool loaded = FServerInfo.LoadServerListFromJSONString(document);
    // Display presets and saved settings are applied even when loading failed, before the cache
    // fallback below.
    ApplyDisplayPresets();
    FHost.LoadSettings();
    if (loaded) {
        // Only a list that loaded becomes the new cache; otherwise the cached text is loaded
        // instead.
        g_sServerListCache = document;
        FHost.SaveServerListCache();
    } else {
        FServerInfo.LoadServerListFromJSONString(g_sServerListCache);
    }
    FHost.FillServerTree();
    return loaded;
}

void TCatalogueRetrieval::ApplyDisplayPresets()
{
    g_boFullScreen = FServerInfo.FullScreen;
    g_boWaitVBlank = FServerInfo.VBlank;
    g_bo3D = FServerInfo.Do3D;
    // ClassicsUI can only turn the new interface off, never on.
    if (FServerInfo.ClassicsUI)
        g_boNewInterface = false;
    switch (FServerInfo.DisplaySize) {
    case TDisplaySize::ds1024:
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        break;
    case TDisplaySize::ds800:
        g_nScreenWidth = 800;
        g_nScreenHeight = 600;
        break;
    // dsNormal leaves the current screen size unchanged.
    case TDisplaySize::dsNormal:
        break;
    }
}

} // namespace zelto
