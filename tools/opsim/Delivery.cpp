/*
 * Writes a TReply into an httplib response. A whole body with no transfer fault is set as content
 * in one step. Otherwise a content provider pulls pieces from a body source, and the fault shapes
 * them: cut short, announced with a different length, or paced by sleeps.
 */
#include "Delivery.h"

#include <httplib.h>

#include <algorithm>

namespace zelto::opsim {
namespace {

constexpr qint64 kPieceBytes = 64 * 1024;
constexpr int kSlowTickMs = 50;

bool ShapesTheTransfer(TFaultKind kind)
{
    return kind == TFaultKind::Cut || kind == TFaultKind::WrongLength || kind == TFaultKind::Slow;
}

TBodySource SourceOf(const TReply &reply)
{
    if (reply.Source)
        return *reply.Source;
    // A whole body is wrapped as a source that slices a captured copy.
    const QByteArray body = reply.Body;
    return {body.size(), [body](qint64 offset, qint64 length) { return body.mid(offset, length); }};
}

// How much of the body goes out, and how fast.
struct TTransferShape {
    qint64 Announced = 0; // Content-Length
    qint64 Sent = 0;      // the connection drops once these are out when fewer than announced
    qint64 Piece = kPieceBytes;
    int PauseMs = 0;      // before each piece
};

TTransferShape ShapeOf(qint64 size, const TFault &fault)
{
    // Without a transfer fault, the whole size is both announced and sent.
    TTransferShape shape{size, size};
    switch (fault.Kind) {
    case TFaultKind::Cut:
        shape.Sent = std::min(fault.AfterBytes, size);
        break;
    case TFaultKind::WrongLength:
        shape.Announced = fault.Length;
        // E.g. a 1000-byte body with length 5000 announces 5000, sends 1000 and then drops; with
        // length 500 it announces and sends 500.
        shape.Sent = std::min(fault.Length, size);
        break;
    case TFaultKind::Slow:
        // E.g. 65536 B/s gives 3276-byte pieces and a pause of 49 ms; 1 B/s gives 1-byte pieces
        // and 1000 ms. BytesPerSecond is at least 1 for Slow, as FromJson requires.
        shape.Piece = std::max<qint64>(1, fault.BytesPerSecond * kSlowTickMs / 1000);
        shape.PauseMs = int(std::max<qint64>(1, shape.Piece * 1000 / fault.BytesPerSecond));
        break;
    default:
        break;
    }
    return shape;
}

} // namespace

void Deliver(httplib::Response &response, const TReply &reply, const TFault &fault,
    const std::function<bool(int ms)> &sleep, const std::function<void(qint64 bytes)> &onSent)
{
    response.status = reply.Status;
    for (const auto &[name, value] : reply.Headers)
        response.set_header(name.toStdString(), value.toStdString());
    // The fast path is taken only for a plain body with no cut, wrong length or slow fault.
    if (!reply.Source && !ShapesTheTransfer(fault.Kind)) {
        response.set_content(reply.Body.toStdString(), reply.ContentType.toStdString());
        if (onSent)
            onSent(reply.Body.size());
        return;
    }
    const TBodySource source = SourceOf(reply);
    const TTransferShape shape = ShapeOf(source.Size, fault);
    response.set_content_provider(std::size_t(shape.Announced), reply.ContentType.toStdString(),
        [source, shape, sleep, onSent](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            if (qint64(offset) >= shape.Sent)
                return false; // drops the connection
            if (shape.PauseMs > 0 && !sleep(shape.PauseMs))
                return false;
            // Each write is bounded by what httplib asks for, by what is left before Sent, and by
            // the piece size.
            const qint64 wanted = std::min({qint64(length), shape.Sent - qint64(offset), shape.Piece});
            const QByteArray piece = source.Read(qint64(offset), wanted);
            // An empty read or a failed write ends the transfer.
            if (piece.isEmpty() || !sink.write(piece.constData(), std::size_t(piece.size())))
                return false;
            if (onSent)
                onSent(piece.size());
            return true;
        });
}

} // namespace zelto::opsim
