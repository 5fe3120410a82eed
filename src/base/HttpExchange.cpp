#include "base/HttpExchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zelto {
namespace {

bool IsHttpScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// The address a redirection answer sends the request to; empty for any other answer.
QUrl RedirectTarget(const QUrl &from, int status, const QByteArray &location)
{
    const bool redirection = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return redirection && !location.isEmpty() ? from.resolved(QUrl::fromEncoded(location)) : QUrl();
}

// As browsers do: a form sent on through 301, 302 or 303 becomes a GET.
bool RedirectedAsGet(const THttpRequest &request, int status)
{
    return request.Method != "GET" && request.Method != "HEAD" && (status == 301 || status == 302 || status == 303);
}

} // namespace

void THttpExchange::TReplyDeleter::operator()(QNetworkReply *reply) const
{
    // The exchange may end inside one of the reply's own signals.
    reply->disconnect();
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}

THttpExchange::THttpExchange(QNetworkAccessManager &manager, const THttpRequest &request, std::function<void()> onFinished)
    : FManager(manager)
    , FRequest(request)
    , FOriginal(request.Url)
{
    if (!FOriginal.isValid() || !IsHttpScheme(FOriginal) || FOriginal.host().isEmpty()) {
        FResponse.Error = QStringLiteral("not an http or https address: ") + request.Url;
        FFinished = true;
        return;
    }
    FOnFinished = std::move(onFinished);
    FDeadline.setSingleShot(true);
    QObject::connect(&FDeadline, &QTimer::timeout, [this] {
        Abort(QStringLiteral("no complete answer within %1 ms").arg(FRequest.TotalTimeoutMs));
    });
    if (FRequest.TotalTimeoutMs > 0)
        FDeadline.start(FRequest.TotalTimeoutMs);
    QObject::connect(&FSpeedCheck, &QTimer::timeout, [this] { CheckSpeed(); });
    if (FRequest.LowSpeedBytesPerSecond > 0 && FRequest.LowSpeedWindowMs > 0)
        FSpeedCheck.start(FRequest.LowSpeedWindowMs);
    Send(FOriginal);
}

THttpExchange::~THttpExchange() = default;

void THttpExchange::Abort(const QString &why)
{
    if (FFinished)
        return;
    if (FFailure.isEmpty())
        FFailure = why;
    // Finishes the reply, which ends the exchange; a reply that has finished already ends
    // it with its signal, which is on its way.
    if (!FReply->isFinished())
        FReply->abort();
}

// The request as sent to one address. Redirections are followed here rather than by Qt, which
// sends a request twice in a chain of three or more of them.
void THttpExchange::Send(const QUrl &url)
{
    QNetworkRequest networkRequest(url);
    networkRequest.setTransferTimeout(FRequest.TransferTimeoutMs);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!FRequest.UserAgent.isEmpty())
        networkRequest.setHeader(QNetworkRequest::UserAgentHeader, FRequest.UserAgent);
    for (const auto &[name, value] : FRequest.Headers)
        networkRequest.setRawHeader(name, value);
    QNetworkReply *reply = FAsGet ? FManager.get(networkRequest)
                                  : FManager.sendCustomRequest(networkRequest, FRequest.Method, FRequest.Body);
    FReply.reset(reply);
    FHeadSeen = false;
    // A streamed body is handed over as it comes; the network waits while the pieces are
    // stored, rather than piling up in memory when the server is faster than the disk. The
    // limit reaches the network thread only once the request runs: it is given again when
    // the answer's head arrives. It is generous because Qt drops what it holds back when the
    // connection then breaks: a cut download should keep every byte that came.
    if (FRequest.OnData) {
        const qint64 limit = FRequest.StreamBufferBytes;
        const auto limitReadBuffer = [reply, limit] { reply->setReadBufferSize(limit); };
        limitReadBuffer();
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, limitReadBuffer);
    }
    QObject::connect(reply, &QNetworkReply::readyRead, [this] { Drain(); });
    if (FRequest.OnProgress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, FRequest.OnProgress);
    QObject::connect(reply, &QNetworkReply::finished, [this] { OnReplyFinished(); });
}

int THttpExchange::Status() const { return FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

// Empty unless the answer was a redirection.
QUrl THttpExchange::Redirection() const
{
    return FFailure.isEmpty() ? RedirectTarget(FReply->url(), Status(), FReply->rawHeader("Location")) : QUrl();
}

void THttpExchange::FillHead()
{
    FResponse.Status = Status();
    FResponse.FinalUrl = FReply->url();
    FResponse.Headers = FReply->rawHeaderPairs();
}

void THttpExchange::Drain()
{
    if (Redirection().isValid()) {
        FReply->readAll();
        return;
    }
    if (!FHeadSeen) {
        FHeadSeen = true;
        FillHead();
        if (FRequest.OnHead && !FRequest.OnHead(FResponse))
            return Abort(QStringLiteral("the answer was refused"));
    }
    const QByteArray piece = FReply->isOpen() ? FReply->readAll() : QByteArray();
    if (piece.isEmpty())
        return;
    FBodyBytes += piece.size();
    if (FRequest.OnData) {
        if (!FRequest.OnData(piece))
            Abort(QStringLiteral("the answer could not be stored"));
        return;
    }
    if (FResponse.Body.size() + piece.size() > FRequest.MaxBodyBytes)
        return Abort(QStringLiteral("the answer is longer than %1 bytes").arg(FRequest.MaxBodyBytes));
    FResponse.Body += piece;
}

void THttpExchange::CheckSpeed()
{
    const qint64 floor = FRequest.LowSpeedBytesPerSecond * FRequest.LowSpeedWindowMs / 1000;
    if (FBodyBytes - FBodyBytesAtCheck < floor) {
        return Abort(QStringLiteral("slower than %1 bytes per second for %2 ms")
                         .arg(FRequest.LowSpeedBytesPerSecond)
                         .arg(FRequest.LowSpeedWindowMs));
    }
    FBodyBytesAtCheck = FBodyBytes;
}

QString THttpExchange::RedirectRefusal(const QUrl &target) const
{
    const QUrl from = FReply->url();
    if (FRedirections == FRequest.MaxRedirects)
        return QStringLiteral("more than %1 redirections").arg(FRequest.MaxRedirects);
    if (!IsHttpScheme(target))
        return QStringLiteral("redirect to a non-HTTP address refused: ") + target.toDisplayString();
    if (from.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http"))
        return QStringLiteral("redirect from https to http refused: ") + target.toDisplayString();
    if (FRequest.SameHostRedirectsOnly && target.host().compare(FOriginal.host(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("redirect of a signed request to another host refused: ") + target.toDisplayString();
    return QString();
}

void THttpExchange::OnReplyFinished()
{
    const QUrl target = Redirection();
    if (!target.isValid()) {
        if (FFailure.isEmpty())
            Drain();
        FillHead();
        if (!FFailure.isEmpty())
            FResponse.Error = FFailure;
        else if (FReply->error() == QNetworkReply::OperationCanceledError)
            FResponse.Error = QStringLiteral("the server sent nothing for %1 ms").arg(FRequest.TransferTimeoutMs);
        else if (FReply->error() != QNetworkReply::NoError)
            FResponse.Error = FReply->errorString();
        else if (FResponse.Status < 200 || FResponse.Status > 299)
            FResponse.Error = QStringLiteral("HTTP status %1").arg(FResponse.Status);
        else
            FResponse.Ok = true;
        return Finish();
    }
    const QString refusal = RedirectRefusal(target);
    if (!refusal.isEmpty()) {
        FResponse.Status = Status();
        FResponse.FinalUrl = FReply->url();
        FResponse.Error = refusal;
        return Finish();
    }
    ++FRedirections;
    FAsGet = FAsGet || RedirectedAsGet(FRequest, Status());
    Send(target);
}

void THttpExchange::Finish()
{
    FFinished = true;
    FDeadline.stop();
    FSpeedCheck.stop();
    if (FOnFinished)
        FOnFinished();
}

} // namespace zelto
