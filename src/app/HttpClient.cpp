#include "app/HttpClient.h"

#include "app/NestedWait.h"
#include "app/SystemProxy.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace zelto {
namespace {

constexpr int kInterruptionPollMs = 50;
constexpr qint64 kStreamBufferBytes = 16 * 1024 * 1024; // the most a streamed answer holds back

bool IsHttpScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// Why a redirect may not be followed; empty when it may.
QString RedirectRefusal(const QUrl &from, const QUrl &to, const QUrl &original, bool sameHostOnly)
{
    if (!IsHttpScheme(to))
        return QStringLiteral("redirect to a non-HTTP address refused: ") + to.toDisplayString();
    if (from.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http"))
        return QStringLiteral("redirect from https to http refused: ") + to.toDisplayString();
    if (sameHostOnly && to.host().compare(original.host(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("redirect of a signed request to another host refused: ") + to.toDisplayString();
    return QString();
}

// The address a redirection answer sends the request to; empty for any other answer.
QUrl RedirectTarget(const QUrl &from, int status, const QByteArray &location)
{
    const bool redirection = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return redirection && !location.isEmpty() ? from.resolved(QUrl::fromEncoded(location)) : QUrl();
}

// One request in flight: collects the answer, or hands it to the request's stream handlers.
// A redirection answer is only looked at: its address goes to the caller.
class TTransfer {
public:
    TTransfer(const THttpRequest &request, QNetworkReply *reply) : FRequest(request), FReply(reply) {}

    void Connect()
    {
        QObject::connect(FReply, &QNetworkReply::readyRead, [this] { Drain(); });
        if (FRequest.OnProgress)
            QObject::connect(FReply, &QNetworkReply::downloadProgress, FRequest.OnProgress);
    }

    void Fail(const QString &why)
    {
        if (FFailure.isEmpty())
            FFailure = why;
        FReply->abort();
    }

    // Empty unless the answer was a redirection.
    QUrl Redirection() const
    {
        return FFailure.isEmpty() ? RedirectTarget(FReply->url(), Status(), FReply->rawHeader("Location")) : QUrl();
    }

    THttpResponse Finish()
    {
        if (FFailure.isEmpty())
            Drain();
        FillHead();
        if (!FFailure.isEmpty())
            FResponse.Error = FFailure;
        else if (FReply->error() == QNetworkReply::OperationCanceledError)
            FResponse.Error = QStringLiteral("the server sent nothing for %1 ms").arg(FRequest.TransferTimeoutMs);
        else if (FReply->error() != QNetworkReply::NoError && !Redirection().isValid())
            FResponse.Error = FReply->errorString();
        else if (FResponse.Status < 200 || FResponse.Status > 299)
            FResponse.Error = QStringLiteral("HTTP status %1").arg(FResponse.Status);
        else
            FResponse.Ok = true;
        return std::move(FResponse);
    }

private:
    int Status() const { return FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    void FillHead()
    {
        FResponse.Status = Status();
        FResponse.FinalUrl = FReply->url();
        FResponse.Headers = FReply->rawHeaderPairs();
    }

    void Drain()
    {
        if (Redirection().isValid()) {
            FReply->readAll();
            return;
        }
        if (!FHeadSeen) {
            FHeadSeen = true;
            FillHead();
            if (FRequest.OnHead && !FRequest.OnHead(FResponse))
                return Fail(QStringLiteral("the answer was refused"));
        }
        const QByteArray piece = FReply->isOpen() ? FReply->readAll() : QByteArray();
        if (piece.isEmpty())
            return;
        if (FRequest.OnData) {
            if (!FRequest.OnData(piece))
                Fail(QStringLiteral("the answer could not be stored"));
            return;
        }
        if (FResponse.Body.size() + piece.size() > FRequest.MaxBodyBytes)
            return Fail(QStringLiteral("the answer is longer than %1 bytes").arg(FRequest.MaxBodyBytes));
        FResponse.Body += piece;
    }

    const THttpRequest &FRequest;
    QNetworkReply *FReply;
    THttpResponse FResponse;
    QString FFailure;
    bool FHeadSeen = false;
};

// The request as sent to one address. Redirections are followed here, one request each,
// rather than by Qt, which sends a request twice in a chain of three or more of them.
QNetworkReply *Send(QNetworkAccessManager &manager, const THttpRequest &request, const QUrl &url, bool asGet)
{
    QNetworkRequest networkRequest(url);
    networkRequest.setTransferTimeout(request.TransferTimeoutMs);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!request.UserAgent.isEmpty())
        networkRequest.setHeader(QNetworkRequest::UserAgentHeader, request.UserAgent);
    for (const auto &[name, value] : request.Headers)
        networkRequest.setRawHeader(name, value);
    QNetworkReply *reply = asGet ? manager.get(networkRequest) : manager.sendCustomRequest(networkRequest, request.Method, request.Body);
    // A streamed body is handed over as it comes; the network waits while the pieces are
    // stored, rather than piling up in memory when the server is faster than the disk. The
    // limit reaches the network thread only once the request runs: it is given again when
    // the answer's head arrives. It is generous because Qt drops what it holds back when the
    // connection then breaks: a cut download should keep every byte that came.
    if (request.OnData) {
        const auto limitReadBuffer = [reply] { reply->setReadBufferSize(kStreamBufferBytes); };
        limitReadBuffer();
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, limitReadBuffer);
    }
    return reply;
}

// As browsers do: a form sent on through 301, 302 or 303 becomes a GET.
bool RedirectedAsGet(const THttpRequest &request, int status)
{
    return request.Method != "GET" && request.Method != "HEAD" && (status == 301 || status == 302 || status == 303);
}

} // namespace

QByteArray THttpResponse::Header(const QByteArray &name) const
{
    for (const auto &[key, value] : Headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

THttpResponse HttpFetch(const THttpRequest &request)
{
    const QUrl original(request.Url);
    if (!original.isValid() || !IsHttpScheme(original) || original.host().isEmpty()) {
        THttpResponse invalid;
        invalid.Error = QStringLiteral("not an http or https address: ") + request.Url;
        return invalid;
    }

    QNetworkAccessManager manager;
    manager.setProxyFactory(new TSystemProxyFactory); // the manager owns it
    std::unique_ptr<TTransfer> transfer;
    QTimer interruptionPoll;
    QObject::connect(&interruptionPoll, &QTimer::timeout, [&transfer] {
        if (QThread::currentThread()->isInterruptionRequested())
            transfer->Fail(QStringLiteral("the request was stopped"));
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&transfer, &request] {
        transfer->Fail(QStringLiteral("no complete answer within %1 ms").arg(request.TotalTimeoutMs));
    });
    if (request.TotalTimeoutMs > 0)
        deadline.start(request.TotalTimeoutMs);
    interruptionPoll.start(kInterruptionPollMs);

    QUrl url = original;
    bool asGet = false;
    for (int redirections = 0;; ++redirections) {
        QNetworkReply *reply = Send(manager, request, url, asGet);
        reply->setParent(nullptr);
        const std::unique_ptr<QNetworkReply> owned(reply);
        transfer = std::make_unique<TTransfer>(request, reply);
        transfer->Connect();
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            WaitInNestedLoop(loop);
        // The wait ends early when the launcher is ending: what came so far is no answer.
        if (!reply->isFinished())
            transfer->Fail(QStringLiteral("the launcher is ending"));
        const QUrl target = transfer->Redirection();
        if (!target.isValid())
            return transfer->Finish();
        THttpResponse refused;
        refused.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        refused.FinalUrl = url;
        refused.Error = redirections == request.MaxRedirects
            ? QStringLiteral("more than %1 redirections").arg(request.MaxRedirects)
            : RedirectRefusal(url, target, original, request.SameHostRedirectsOnly);
        if (!refused.Error.isEmpty())
            return refused;
        asGet = asGet || RedirectedAsGet(request, refused.Status);
        url = target;
    }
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
        request.Body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return request;
}

} // namespace zelto
