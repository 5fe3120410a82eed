#include "update/PackageTransfer.h"

#include "base/HttpExchange.h"
#include "base/NestedWait.h"
#include "deploy/Deployment.h"
#include "os/PieceWrites.h"
#include "update/SegmentPlan.h"
#include "update/SegmentState.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace zelto {
namespace {

// A segment that fails this often in a row, without a byte of progress, ends the transfer;
// the next attempt goes on from the state file.
constexpr int kMaxSegmentFailures = 3;
constexpr int kStateSaveIntervalMs = 250;
constexpr int kStopPollMs = 50;
// What one connection holds back while the disk catches up: memory stays flat however many
// connections a package has and however large it is.
constexpr qint64 kConnectionBufferBytes = 1024 * 1024;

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

// The total of a 416 answer: "bytes */TOTAL".
std::optional<qint64> UnsatisfiedTotal(const QByteArray &value)
{
    static const QRegularExpression form(QStringLiteral("^bytes\\s+\\*/(\\d{1,18})$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(value.trimmed()));
    return match.hasMatch() ? std::optional(match.captured(1).toLongLong()) : std::nullopt;
}

qint64 ContentLength(const THttpResponse &head)
{
    bool number = false;
    const qint64 length = head.Header("Content-Length").trimmed().toLongLong(&number);
    return number && length >= 0 ? length : -1;
}

// What tells one version of the served file from another.
QByteArray ValidatorOf(const THttpResponse &head)
{
    const QByteArray etag = head.Header("ETag").trimmed();
    return etag.isEmpty() ? head.Header("Last-Modified").trimmed() : etag;
}

// Qt opens at most this many connections to a host per network manager; each manager has a
// thread of its own, so there are no more of them than the connections need.
constexpr int kConnectionsPerManager = 6;

// One connection and the request it has in flight.
struct TConnection {
    bool Used = false; // it has done work before: it may take half of another's
    std::unique_ptr<THttpExchange> Exchange;
    int Segment = -1;
    TByteRange Asked;        // the range its request asked for
    bool ReachedEnd = false; // it ended its answer itself, at the end of its segment
};

enum class TMode {
    Probing,  // the first answer decides
    Segments, // ranges over several connections
    Whole,    // the whole file over one connection, from its start
};

class TPackageDownload {
public:
    TPackageDownload(const QString &url, const QString &fullName, const TTransferEvents &events, const TTransferSettings &settings)
        : FUrl(url)
        , FFile(fullName)
        , FStatePath(SegmentStatePath(fullName))
        , FFolder(QFileInfo(fullName).absolutePath())
        , FEvents(events)
        , FSettings(settings)
        , FConnections(std::size_t(std::max(settings.Connections, 1)))
    {
        FManagers.resize((FConnections.size() + kConnectionsPerManager - 1) / kConnectionsPerManager);
        for (std::unique_ptr<QNetworkAccessManager> &manager : FManagers)
            manager = NewNetworkManager();
    }

    TTransferEnd Run()
    {
        if (!FFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            throw TTransferError(QStringLiteral("cannot write %1: %2").arg(FFile.fileName(), FFile.errorString()),
                DiagnoseWriteFailure(FFolder));
        QTimer stopPoll;
        QObject::connect(&stopPoll, &QTimer::timeout, [this] {
            if (StopRequested())
                End(TTransferEnd::Cut);
        });
        stopPoll.start(kStopPollMs);
        QTimer stateSave;
        QObject::connect(&stateSave, &QTimer::timeout, [this] { SaveState(); });
        stateSave.start(kStateSaveIntervalMs);
        Begin();
        if (!FEnd && !WaitInNestedLoop(FLoop))
            End(TTransferEnd::Cut); // the launcher is ending
        // Only here, outside every exchange's own calls, are the exchanges ended.
        for (TConnection &connection : FConnections)
            connection.Exchange.reset();
        if (FMode == TMode::Segments && *FEnd == TTransferEnd::Complete && FFile.size() != FState.Length)
            FFile.resize(FState.Length);
        SaveState();
        if (!FError.isEmpty())
            throw TTransferError(FError, FFailure);
        return *FEnd;
    }

private:
    bool StopRequested() const
    {
        return (FEvents.StopRequested && FEvents.StopRequested()) || QThread::currentThread()->isInterruptionRequested();
    }

    // Goes on from the state file when it vouches for the partial file; otherwise from nothing.
    void Begin()
    {
        const std::optional<TSegmentState> state = LoadSegmentState(FStatePath);
        const qint64 heldUpTo = state && !state->Done.Ranges().empty() ? state->Done.Ranges().back().End : 0;
        if (state && state->Url == FUrl && state->Length > 0 && FFile.size() >= heldUpTo) {
            FState = *state;
            FDoneBytes = FState.Done.Bytes();
            FResumed = true;
            const std::vector<TByteRange> missing = FState.Done.Missing(FState.Length);
            // A package held whole is only confirmed: one byte, with its length and validator.
            const TByteRange first = missing.empty() ? TByteRange { FState.Length - 1, FState.Length } : missing.front();
            return Request(0, TByteRange { first.Begin, std::min(first.End, first.Begin + FSettings.MinSegmentBytes) });
        }
        DropState();
        FDoneBytes = 0;
        if (!FFile.resize(0))
            return Fail(QStringLiteral("cannot write %1: %2").arg(FFile.fileName(), FFile.errorString()));
        Request(0, TByteRange { 0, FSettings.MinSegmentBytes });
    }

    void DropState()
    {
        QFile::remove(FStatePath);
        FState = TSegmentState();
        FState.Url = FUrl;
        FResumed = false;
    }

    // What the state file claimed is not what the server has: from nothing, once.
    void StartOver()
    {
        for (TConnection &connection : FConnections) {
            connection.Exchange.reset();
            connection.Segment = -1;
        }
        FPlan.reset();
        FMode = TMode::Probing;
        if (FStartedOver) {
            DropState();
            FFile.resize(0);
            return End(TTransferEnd::Cut);
        }
        FStartedOver = true;
        DropState();
        Begin();
    }

    // `range` empty: the whole file, without a Range header.
    void Request(int index, std::optional<TByteRange> range)
    {
        TConnection &connection = FConnections[std::size_t(index)];
        THttpHeaders headers { { "Accept-Encoding", "identity" } }; // ranges count the bytes as stored
        if (range)
            headers.prepend({ "Range", "bytes=" + QByteArray::number(range->Begin) + '-' + QByteArray::number(range->End - 1) });
        THttpRequest request = HttpGet(FUrl, kIndyUserAgent, headers);
        request.MaxRedirects = kPackageMaxRedirects;
        request.StreamBufferBytes = kConnectionBufferBytes;
        request.OnHead = [this, index](const THttpResponse &head) { return OnHead(index, head); };
        request.OnData = [this, index](const QByteArray &piece) { return OnData(index, piece); };
        connection.Asked = range.value_or(TByteRange { 0, -1 });
        connection.ReachedEnd = false;
        connection.Used = true;
        QNetworkAccessManager &manager = *FManagers[std::size_t(index) % FManagers.size()];
        // Each end is handled from the event loop, never inside the exchange's own calls.
        const auto finished = [this, index] {
            QMetaObject::invokeMethod(&FContext, [this, index] { OnFinished(index); }, Qt::QueuedConnection);
        };
        connection.Exchange = std::make_unique<THttpExchange>(manager, request, finished);
        if (connection.Exchange->Finished())
            finished();
    }

    bool OnHead(int index, const THttpResponse &head)
    {
        const TConnection &connection = FConnections[std::size_t(index)];
        if (FMode == TMode::Segments) {
            const std::optional<TContentRange> range = ParseContentRange(head.Header("Content-Range"));
            if (head.Status == 206 && range && range->Total == FState.Length && ValidatorOf(head) != FState.Validator)
                FChanged = true;
            return head.Status == 206 && range && range->First == connection.Asked.Begin && range->Total == FState.Length
                && !FChanged;
        }
        if (head.Status == 200)
            return BeginWhole(head);
        const std::optional<TContentRange> range = ParseContentRange(head.Header("Content-Range"));
        if (head.Status != 206 || !range || range->First != connection.Asked.Begin)
            return false; // OnFinished says why
        if (range->Total < 0) {
            FWholeWanted = true; // no length to split: asked again, whole
            return false;
        }
        return BeginSegments(head, range->Total);
    }

    bool BeginSegments(const THttpResponse &head, qint64 total)
    {
        const QByteArray validator = ValidatorOf(head);
        if (FResumed && (total != FState.Length || validator != FState.Validator)) {
            FChanged = true;
            return false;
        }
        FState.Length = total;
        FState.Validator = validator;
        const std::vector<TByteRange> missing = FState.Done.Missing(total);
        qint64 needed = 0;
        for (const TByteRange &range : missing)
            needed += range.Length();
        if (!Fits(needed))
            return false;
        FMode = TMode::Segments;
        FPlan.emplace(missing, int(FConnections.size()), FSettings.MinSegmentBytes);
        Report();
        if (FPlan->Done()) {
            End(TTransferEnd::Complete);
            return false;
        }
        FConnections[0].Segment = FPlan->Assign(0, FConnections[0].Asked.Begin).value_or(-1);
        SaveState();
        KeepConnectionsBusy();
        return FConnections[0].Segment >= 0;
    }

    bool BeginWhole(const THttpResponse &head)
    {
        DropState();
        if (!FFile.resize(0)) {
            Fail(QStringLiteral("cannot write %1: %2").arg(FFile.fileName(), FFile.errorString()));
            return false;
        }
        FMode = TMode::Whole;
        FWholeExpected = ContentLength(head);
        FState.Length = std::max<qint64>(FWholeExpected, 0);
        FDoneBytes = 0;
        return Fits(FWholeExpected);
    }

    // Whether `bytes` more fit into the folder; says why not when they do not.
    bool Fits(qint64 bytes)
    {
        if (bytes <= 0)
            return true;
        const TWriteFailure failure = DiagnoseWriteFailure(FFolder, bytes);
        if (failure == TWriteFailure::None)
            return true;
        Fail(QStringLiteral("%1 more bytes do not fit into %2").arg(bytes).arg(FFolder), failure);
        return false;
    }

    bool OnData(int index, const QByteArray &piece)
    {
        if (FEnd || StopRequested()) {
            End(TTransferEnd::Cut);
            return false;
        }
        if (FMode == TMode::Whole) {
            if (!WriteAt(FDoneBytes, piece.constData(), piece.size()))
                return false;
            FDoneBytes += piece.size();
            Report();
            return true;
        }
        TConnection &connection = FConnections[std::size_t(index)];
        const TSegment &segment = FPlan->Segment(connection.Segment);
        const qint64 begin = segment.Next;
        const qint64 length = std::min<qint64>(piece.size(), segment.Remaining());
        if (!WriteAt(begin, piece.constData(), length))
            return false;
        FPlan->Advance(connection.Segment, length);
        FState.Done.Add({ begin, begin + length });
        FDoneBytes += length;
        Report();
        if (FPlan->Segment(connection.Segment).Remaining() > 0)
            return true;
        connection.ReachedEnd = true; // its segment is done, or the rest was taken by another
        return false;
    }

    bool WriteAt(qint64 offset, const char *data, qint64 length)
    {
        if (FFile.seek(offset) && os::WriteInPieces(FFile, QByteArrayView(data, length)))
            return true;
        Fail(QStringLiteral("cannot write %1: %2").arg(FFile.fileName(), FFile.errorString()),
            DiagnoseWriteFailure(FFolder, FState.Length - FDoneBytes));
        return false;
    }

    void OnFinished(int index)
    {
        if (FEnd)
            return;
        TConnection &connection = FConnections[std::size_t(index)];
        const std::unique_ptr<THttpExchange> exchange = std::move(connection.Exchange);
        const THttpResponse &response = exchange->Response();
        if (FChanged) {
            FChanged = false;
            return StartOver();
        }
        switch (FMode) {
        case TMode::Probing:
            return ProbeFailed(response);
        case TMode::Whole:
            return End(response.Ok && (FWholeExpected < 0 || FDoneBytes == FWholeExpected) ? TTransferEnd::Complete
                                                                                          : TTransferEnd::Cut);
        case TMode::Segments:
            break;
        }
        const int segment = std::exchange(connection.Segment, -1);
        if (segment >= 0)
            FPlan->Release(segment, !response.Ok && !connection.ReachedEnd);
        if (FPlan->Done())
            return End(TTransferEnd::Complete);
        if (FPlan->MostFailures() > kMaxSegmentFailures)
            return End(TTransferEnd::Cut);
        KeepConnectionsBusy();
    }

    // The first answer was no use.
    void ProbeFailed(const THttpResponse &response)
    {
        if (FWholeWanted) {
            FWholeWanted = false;
            return Request(0, std::nullopt);
        }
        if (response.Status == 416) {
            const std::optional<qint64> total = UnsatisfiedTotal(response.Header("Content-Range"));
            if (FResumed)
                return StartOver();
            if (total == 0) { // an empty file holds no range
                FState.Length = 0;
                return End(TTransferEnd::Complete);
            }
        }
        // The state file vouches for a whole package that the server cannot confirm now.
        if (FResumed && FState.Complete())
            return End(TTransferEnd::Complete);
        if (!FError.isEmpty())
            return End(TTransferEnd::Cut);
        Fail(response.Status >= 300 || (response.Status >= 200 && response.Error.isEmpty())
                ? QStringLiteral("HTTP status %1").arg(response.Status)
                : response.Error);
    }

    // Idle connections take segments nobody works on; a connection that has already done
    // its share also takes half of another's remainder.
    void KeepConnectionsBusy()
    {
        for (std::size_t i = 0; i < FConnections.size() && !FEnd; ++i) {
            TConnection &connection = FConnections[i];
            if (connection.Exchange)
                continue;
            std::optional<int> segment = FPlan->Assign(int(i));
            if (!segment && connection.Used)
                segment = FPlan->TakeHalf(int(i));
            if (!segment)
                continue;
            connection.Segment = *segment;
            const TSegment &assigned = FPlan->Segment(*segment);
            Request(int(i), TByteRange { assigned.Next, assigned.End });
        }
    }

    void Report()
    {
        if (FEvents.OnProgress)
            FEvents.OnProgress(FDoneBytes, FState.Length);
    }

    void SaveState()
    {
        if (FMode == TMode::Segments)
            SaveSegmentState(FStatePath, FState);
    }

    void Fail(const QString &why, TWriteFailure failure = TWriteFailure::None)
    {
        if (FError.isEmpty()) {
            FError = why;
            FFailure = failure;
        }
        End(TTransferEnd::Cut);
    }

    // The transfer ends once the event loop has had its turn.
    void End(TTransferEnd end)
    {
        if (FEnd)
            return;
        FEnd = end;
        FLoop.quit();
    }

    const QString FUrl;
    QFile FFile;
    const QString FStatePath;
    const QString FFolder;
    const TTransferEvents &FEvents;
    const TTransferSettings FSettings;
    std::vector<std::unique_ptr<QNetworkAccessManager>> FManagers;
    std::vector<TConnection> FConnections;
    QObject FContext; // queued calls end with the download
    QEventLoop FLoop;
    TMode FMode = TMode::Probing;
    TSegmentState FState;
    std::optional<TSegmentPlan> FPlan;
    qint64 FDoneBytes = 0;
    qint64 FWholeExpected = -1;
    bool FResumed = false;     // the state file vouched for what the partial file holds
    bool FStartedOver = false;
    bool FChanged = false;     // the server's file is not the one the segments came from
    bool FWholeWanted = false;
    std::optional<TTransferEnd> FEnd;
    QString FError;
    TWriteFailure FFailure = TWriteFailure::None;
};

} // namespace

TTransferSettings PackageTransferSettings()
{
    return { deploy::PackageConnections(), deploy::PackageMinSegmentBytes() };
}

TTransferEnd TransferWithResumption(const QString &url, const QString &fullName, const TTransferEvents &events,
    const TTransferSettings &settings)
{
    return TPackageDownload(url, fullName, events, settings).Run();
}

} // namespace zelto
