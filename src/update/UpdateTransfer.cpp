/*
 * Issues the update tools' HTTP requests through HttpFetch with a fixed user agent and an identity
 * Accept-Encoding. FetchPage returns a body as text only for status 200. TransferToFile opens the
 * target first, then streams the body into it: OnHead records the announced length and OnData
 * writes each piece and reports progress. Completeness is judged only after the fetch and the
 * file's close.
 */
#include "update/UpdateTransfer.h"

#include "base/HttpClient.h"
#include "os/PieceWrites.h"

#include <QFile>

namespace zelto {

const QByteArray kUpdateUserAgent = "Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0";

namespace {

constexpr int kStatusOk = 200;

// The file's bytes as they are stored: a compressed transfer would not match its length.
THttpRequest UpdateRequest(const QString &url)
{
    return HttpGet(url, kUpdateUserAgent, {{"Accept-Encoding", "identity"}});
}

std::optional<qint64> ContentLength(const THttpResponse &head)
{
    bool ok = false;
    const qint64 length = head.Header("Content-Length").trimmed().toLongLong(&ok);
    // A missing, unparsable or negative Content-Length gives nothing, and then the length
    // comparison in TransferToFile is skipped.
    return ok && length >= 0 ? std::optional(length) : std::nullopt;
}

} // namespace

std::optional<QString> FetchPage(const QString &url)
{
    const THttpResponse answer = HttpFetch(UpdateRequest(url));
    if (!answer.Ok || answer.Status != kStatusOk)
        return std::nullopt;
    return answer.Text();
}

TFileTransfer TransferToFile(const QString &url, const QString &path,
    const std::function<void(qint64 announced, qint64 received)> &onProgress)
{
    TFileTransfer transfer;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return transfer;
    std::optional<qint64> announced;
    THttpRequest request = UpdateRequest(url);
    // Both lambdas capture locals by reference; they are only used during the HttpFetch call
    // below.
    request.OnHead = [&](const THttpResponse &head) {
        announced = ContentLength(head);
        transfer.Announced = announced.value_or(0);
        return true;
    };
    request.OnData = [&](const QByteArray &piece) {
        // A piece that cannot be written returns false to the fetch and is not counted in
        // Received.
        if (!os::WriteInPieces(file, piece))
            return false;
        transfer.Received += piece.size();
        if (onProgress)
            onProgress(transfer.Announced, transfer.Received);
        return true;
    };
    const THttpResponse answer = HttpFetch(request);
    // Closing flushes buffered bytes, so a failed final write shows in file.error() checked next.
    file.close();
    // With Content-Length 1000 and 800 bytes stored this is false; with no Content-Length, any
    // byte count passes.
    transfer.Complete = answer.Ok && file.error() == QFileDevice::NoError
        && (!announced || *announced == transfer.Received);
    return transfer;
}

} // namespace zelto
