#include "update/PackageTransfer.h"

#include "app/HttpClient.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace zelto {
namespace {

struct TContentRange {
    qint64 First = 0;
    qint64 Total = -1; // -1 when the server does not know it ("*")
};

// "bytes FIRST-LAST/TOTAL"
std::optional<TContentRange> ParseContentRange(const QByteArray &value)
{
    static const QRegularExpression form(QStringLiteral("^bytes\\s+(\\d{1,18})-(\\d{1,18})/(\\d{1,18}|\\*)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(value.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    const qint64 total = match.captured(3) == QLatin1String("*") ? -1 : match.captured(3).toLongLong();
    if (last < first || (total >= 0 && last >= total))
        return std::nullopt;
    return TContentRange { first, total };
}

qint64 ContentLength(const THttpResponse &head)
{
    bool number = false;
    const qint64 length = head.Header("Content-Length").trimmed().toLongLong(&number);
    return number && length >= 0 ? length : -1;
}

// One attempt at the package: what the answer's head decided and what went wrong on the way.
class TAttempt {
public:
    TAttempt(QFile &file, const TTransferEvents &events) : FFile(file), FEvents(events), FLocalSize(file.size()) {}

    qint64 LocalSize() const { return FLocalSize; }

    bool AcceptHead(const THttpResponse &head)
    {
        if (head.Status < 200 || head.Status > 299) {
            FRefusedStatus = head.Status;
            return false;
        }
        const qint64 length = ContentLength(head);
        if (head.Status == 206) {
            const std::optional<TContentRange> range = ParseContentRange(head.Header("Content-Range"));
            if (!range || range->First != FLocalSize) {
                FStartOver = true;
                return false;
            }
            FExpectedSize = range->Total >= 0 ? range->Total : length >= 0 ? FLocalSize + length : -1;
        } else {
            if (!FFile.resize(0))
                return WriteFailed();
            FExpectedSize = length;
        }
        FAccepted = true;
        if (FEvents.OnDocumentBegin)
            FEvents.OnDocumentBegin(std::max<qint64>(length, 0));
        return true;
    }

    bool Store(const QByteArray &piece)
    {
        if (FEvents.StopRequested && FEvents.StopRequested()) {
            FStopped = true;
            return false;
        }
        if (FFile.write(piece) != piece.size())
            return WriteFailed();
        if (FEvents.OnBlock)
            FEvents.OnBlock(piece.size());
        return true;
    }

    TTransferEnd End(const THttpResponse &response)
    {
        if (!FFile.flush())
            WriteFailed();
        if (!FWriteError.isEmpty())
            throw TTransferError(FWriteError.toStdString());
        if (FStartOver) {
            FFile.resize(0);
            return TTransferEnd::Cut;
        }
        if (!FAccepted) {
            throw TTransferError((FRefusedStatus ? QStringLiteral("HTTP status %1").arg(FRefusedStatus) : response.Error)
                                     .toStdString());
        }
        // The length the server announced decides; a connection dropped right at the end
        // still leaves the whole document.
        const bool whole = !FStopped && (FExpectedSize >= 0 ? FFile.size() == FExpectedSize : response.Ok);
        return whole ? TTransferEnd::Complete : TTransferEnd::Cut;
    }

private:
    bool WriteFailed()
    {
        if (FWriteError.isEmpty())
            FWriteError = QStringLiteral("cannot write %1: %2").arg(FFile.fileName(), FFile.errorString());
        return false;
    }

    QFile &FFile;
    const TTransferEvents &FEvents;
    const qint64 FLocalSize;
    qint64 FExpectedSize = -1;
    int FRefusedStatus = 0;
    bool FAccepted = false;
    bool FStartOver = false;
    bool FStopped = false;
    QString FWriteError;
};

} // namespace

TTransferEnd TransferWithResumption(const QString &url, const QString &fullName, const TTransferEvents &events)
{
    QFile file(fullName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw TTransferError(QStringLiteral("cannot write %1: %2").arg(fullName, file.errorString()).toStdString());
    TAttempt attempt(file, events);
    // Byte ranges count the bytes as stored: no transparent compression.
    THttpRequest request = HttpGet(url, kIndyUserAgent,
        { { "Range", "bytes=" + QByteArray::number(attempt.LocalSize()) + '-' }, { "Accept-Encoding", "identity" } });
    request.MaxRedirects = kPackageMaxRedirects;
    request.OnHead = [&attempt](const THttpResponse &head) { return attempt.AcceptHead(head); };
    request.OnData = [&attempt](const QByteArray &piece) { return attempt.Store(piece); };
    return attempt.End(HttpFetch(request));
}

} // namespace zelto
