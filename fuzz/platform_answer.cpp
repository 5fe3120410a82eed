// Arbitrary bytes as an account-platform answer: the envelope gives one outcome, the data it
// hands on is JSON text, and the trace lines of the answer and of a request list are formed
// whatever they hold.
#include "platform/PlatformAnswer.h"
#include "platform/PlatformTrace.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TPlatformAnswer answer = ReadPlatformAnswer(bytes);
    if (answer.Kind == TPlatformAnswer::TKind::Data) {
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + answer.Data.toUtf8() + "]");
        if (!wrapped.isArray() || wrapped.array().size() != 1)
            std::abort();
    }
    if ((answer.Kind == TPlatformAnswer::TKind::Empty) != bytes.isEmpty())
        std::abort();

    const QString text = QString::fromUtf8(bytes);
    AnswerTraceLine(text);
    SentTraceLine(text.split(u'\n'));
    return 0;
}
