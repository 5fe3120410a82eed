#pragma once

#include "base/HttpClient.h"

#include <QTimer>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP request in flight, asynchronous, in the event loop of the thread that made it. It
// follows redirections itself, one request each, and ends as failed when the server sends
// nothing for the transfer time-out, when the whole answer takes longer than the total
// time-out, or when the body comes slower than the request's low-speed floor over its window
// (a trickling server holds nobody). HttpFetch waits for one; downloads in parallel segments
// run several at once.
namespace zelto {

class THttpExchange {
public:
    // `onFinished` is called once, when the exchange has ended, as the last thing the exchange
    // does in that call: it may destroy the exchange. A request that cannot be sent ends before
    // the constructor returns, without calling it.
    THttpExchange(QNetworkAccessManager &manager, const THttpRequest &request, std::function<void()> onFinished);
    ~THttpExchange();
    THttpExchange(const THttpExchange &) = delete;
    THttpExchange &operator=(const THttpExchange &) = delete;

    bool Finished() const { return FFinished; }
    // Ends the request as failed, saying why; nothing when it has already ended.
    void Abort(const QString &why);
    const THttpResponse &Response() const { return FResponse; }

private:
    struct TReplyDeleter {
        void operator()(QNetworkReply *reply) const;
    };

    void Send(const QUrl &url);
    void Drain();
    void OnReplyFinished();
    void CheckSpeed();
    void Finish();
    int Status() const;
    QUrl Redirection() const;
    void FillHead();
    QString RedirectRefusal(const QUrl &target) const;

    QNetworkAccessManager &FManager;
    const THttpRequest FRequest;
    const QUrl FOriginal;
    std::function<void()> FOnFinished;
    std::unique_ptr<QNetworkReply, TReplyDeleter> FReply;
    THttpResponse FResponse;
    QString FFailure;
    int FRedirections = 0;
    bool FAsGet = false; // a redirection turned the request into a GET
    bool FHeadSeen = false;
    bool FFinished = false;
    QTimer FDeadline;
    QTimer FSpeedCheck;
    qint64 FBodyBytes = 0;
    qint64 FBodyBytesAtCheck = 0;
};

} // namespace zelto
