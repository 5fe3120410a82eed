/*
 * Builds requests and runs them one at a time. HttpFetch gives each call its own network manager,
 * lets a THttpExchange drive the transfer and waits for its completion callback in a local event
 * loop. It aborts the exchange when the thread is asked to stop or the launcher is ending.
 */
#include "base/HttpClient.h"

#include "base/HttpExchange.h"
#include "base/NestedWait.h"
#include "base/SystemProxy.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

namespace zelto {
namespace {

constexpr int kInterruptionPollMs = 50;

} // namespace

QByteArray THttpResponse::Header(const QByteArray &name) const
{
    // Linear search in stored order, first match wins; a missing header gives an empty array.
    for (const auto &[key, value] : Headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

std::unique_ptr<QNetworkAccessManager> NewNetworkManager()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxyFactory(new TSystemProxyFactory); // the manager owns it
    return manager;
}

THttpResponse HttpFetch(const THttpRequest &request)
{
    const std::unique_ptr<QNetworkAccessManager> manager = NewNetworkManager();
    QEventLoop loop;
    // The callback quits this loop, so the loop is declared before the exchange; the manager is
    // declared first and so outlives both.
    THttpExchange exchange(*manager, request, [&loop] { loop.quit(); });
    // Already finished during construction: no loop to wait in.
    if (exchange.Finished())
        return exchange.Response();
    QTimer interruptionPoll;
    // Polled every 50 ms because an interruption request emits no signal.
    QObject::connect(&interruptionPoll, &QTimer::timeout, [&exchange] {
        if (QThread::currentThread()->isInterruptionRequested())
            exchange.Abort(QStringLiteral("the request was stopped"));
    });
    interruptionPoll.start(kInterruptionPollMs);
    // The wait ends early when the launcher is ending: what came so far is no answer.
    if (!WaitInNestedLoop(loop))
        exchange.Abort(QStringLiteral("the launcher is ending"));
    return exchange.Response();
}

THttpRequest HttpGet(const QString &url, const QByteArray &userAgent, THttpHeaders headers)
{
    THttpRequest request;
    request.Url = url;
    request.UserAgent = userAgent;
    request.Headers = std::move(headers);
    return request;
}

THttpRequest HttpFormPost(const QString &url, const QByteArray &userAgent,
    const QList<QPair<QString, QString>> &fields)
{
    THttpRequest request = HttpGet(url, userAgent,
        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")}});
    request.Method = "POST";
    for (const auto &[name, value] : fields) {
        if (!request.Body.isEmpty())
            request.Body += '&';
        // Example: field "a b" with value "x&y" adds a%20b=x%26y.
        request.Body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return request;
}

} // namespace zelto
