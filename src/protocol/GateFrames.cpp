/*
 * Splits the gate's "#…!" byte stream into frames and builds the launcher's numbered frames.
 * TGateReceiveBuffer keeps received bytes with a read offset. The Take methods move the offset
 * past consumed text and compact the buffer only when a call finds nothing complete. This way
 * several frames from one read are taken without shifting the bytes after each one.
 */
#include "protocol/GateFrames.h"

namespace zelto {

QByteArrayView ExtractFrame(QByteArrayView source, QByteArrayView &frame)
{
    frame = {};
    if (source.isEmpty())
        return {};
    const qsizetype start = source.indexOf(kFrameStart);
    // With no "#" the whole source is dropped; a lone "#" (size below 2) is kept as the remainder
    // so a later read can complete it.
    if (source.size() < 2 || start < 0)
        return start < 0 ? QByteArrayView() : source.sliced(start);
    const QByteArrayView rest = source.sliced(start + 1);
    const qsizetype end = rest.indexOf(kFrameEnd);
    if (end < 0)
        return source.sliced(start); // the "#" and what follows wait for the rest of the frame
    // For "xx#ab!cd" the frame is "ab" and the remainder "cd"; "#!" gives an empty frame and an
    // empty remainder.
    frame = rest.first(end);
    return rest.sliced(end + 1);
}

QByteArray LauncherFrame(char digit, QByteArrayView payload)
{
    QByteArray frame;
    // Three extra bytes hold "#", the digit and "!"; digit '0' with "abc" gives "#0abc!".
    frame.reserve(payload.size() + 3);
    frame.append(kFrameStart).append(digit).append(payload).append(kFrameEnd);
    return frame;
}

std::optional<QByteArray> TGateReceiveBuffer::TakeChallenge()
{
    // The search starts at the offset, so taken text never joins the challenge; for "k7!#x!" at
    // offset 0 the result is "k7!" and the offset becomes 3.
    const qsizetype end = FBufferStr.indexOf(kFrameEnd, FTaken);
    if (end < 0) {
        Compact();
        return std::nullopt;
    }
    QByteArray challenge = FBufferStr.sliced(FTaken, end + 1 - FTaken);
    FTaken = end + 1;
    return challenge;
}

std::optional<QByteArray> TGateReceiveBuffer::TakeFrame()
{
    QByteArrayView rest = QByteArrayView(FBufferStr).sliced(FTaken);
    std::optional<QByteArray> taken;
    // Empty frames such as "#!" are skipped; the loop stops once a frame is taken or no "!"
    // remains to end one.
    while (!taken && rest.size() >= 2 && rest.contains(kFrameEnd)) {
        QByteArrayView frame;
        rest = ExtractFrame(rest, frame);
        if (!frame.isEmpty())
            taken = frame.toByteArray();
    }
    // rest is always a tail of the buffer, so its size tells how far the offset has moved.
    FTaken = FBufferStr.size() - rest.size();
    if (!taken)
        Compact();
    return taken;
}

void TGateReceiveBuffer::Clear()
{
    FBufferStr.clear();
    FTaken = 0;
}

void TGateReceiveBuffer::Compact()
{
    FBufferStr.remove(0, FTaken);
    FTaken = 0;
    // The cap is checked after the taken text is removed, so it counts only the bytes still
    // waiting.
    if (FBufferStr.size() > kMaxBufferedBytes)
        FBufferStr.clear();
}

} // namespace zelto
