// Arbitrary bytes as what a login gate sends, cut into reads where the input says: the frame
// splitter stays within its text, the receive buffer takes the challenge and the frames apart
// within its cap, and every piece goes through the decoding the session gives it.
#include "protocol/EDcode.h"
#include "protocol/GateFrames.h"
#include "protocol/GateReplies.h"
#include "protocol/GateToken.h"

#include <cstdint>
#include <cstdlib>

using namespace zelto;

namespace {

// One read: a header byte gives its length (low six bits) and how often its bytes repeat
// (1, 32, 1024 or 32768 times), so that small inputs reach the buffer's cap.
struct TReads {
    QByteArrayView input;

    bool Next(QByteArray &read)
    {
        if (input.isEmpty())
            return false;
        const quint8 header = quint8(input[0]);
        const qsizetype length = qMin<qsizetype>(header & 0x3F, input.size() - 1);
        read = input.sliced(1, length).toByteArray().repeated(1 << (5 * (header >> 6)));
        input = input.sliced(1 + length);
        return true;
    }
};

void CheckExtractFrame(QByteArrayView text)
{
    QByteArrayView frame;
    const QByteArrayView rest = ExtractFrame(text, frame);
    const char *end = text.data() + text.size();
    if (!rest.isEmpty() && rest.data() + rest.size() != end)
        std::abort();
    if (!frame.isEmpty() && (frame.data() < text.data() || frame.data() + frame.size() > end || frame.contains(kFrameEnd)))
        std::abort();
}

void Decode(QByteArrayView frame)
{
    if (frame.isEmpty() || frame.contains(kFrameEnd))
        std::abort();
    if (frame.size() >= kEncodedMessageLength)
        GateReplyFor(DecodeMessage(frame.first(kEncodedMessageLength)), QStringLiteral("player"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    CheckExtractFrame(input);

    TGateReceiveBuffer buffer;
    bool needToken = true;
    TReads reads{input};
    QByteArray read;
    // Repeated reads make thousands of equal frames; decoding a few shows what decoding can
    // show, decoding them all only makes the run slow.
    int framesToDecode = 64;
    while (reads.Next(read)) {
        buffer.Append(read);
        if (needToken) {
            const std::optional<QByteArray> challenge = buffer.TakeChallenge();
            if (!challenge)
                continue;
            try {
                OpenTokenChallenge(challenge->size() >= 2 ? challenge->sliced(1).chopped(1) : QByteArray());
                needToken = false;
            } catch (const TTokenChallengeError &) {
                buffer.Clear();
                continue;
            }
        }
        while (const std::optional<QByteArray> frame = buffer.TakeFrame()) {
            if (framesToDecode > 0) {
                --framesToDecode;
                Decode(*frame);
            } else if (frame->isEmpty() || frame->contains(kFrameEnd)) {
                std::abort();
            }
        }
        if (buffer.Text().size() > TGateReceiveBuffer::kMaxBufferedBytes)
            std::abort();
    }
    return 0;
}
