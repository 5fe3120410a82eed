/*
 * Writes the environment file. The text is encoded as UTF-8, sealed in the envelope and traced
 * line by line, then written through a replaced-file writer that commits only after the whole
 * write.
 */
#include "launch/EncryptedFile.h"

#include "base/Trace.h"
#include "base/Xxtea.h"
#include "os/ReplacedFile.h"
#include "platform/PlatformTrace.h"

#include <stdexcept>

namespace zelto {
namespace {

// Both sizes leave out the string literal's terminating zero.
constexpr qsizetype kMarkerSize = sizeof kEnvelopeMarker - 1;
constexpr qsizetype kKeySize = sizeof kEnvironmentKey - 1;

} // namespace

QStringList EncryptedFileTraceLines(const QString &fileName, const QString &text, qsizetype plainBytes, qsizetype writtenBytes)
{
    const QString traced = MaskedJsonText(text);
    return { QStringLiteral("写入文件 ") + fileName,
             QStringLiteral("原始内容 ") + traced,
             QStringLiteral("UTF8Encode(%1)  %2").arg(QString::number(plainBytes), traced),
             QStringLiteral("Key(%1)   %2").arg(QString::number(kKeySize), QLatin1String(kEnvironmentKey)),
             QStringLiteral("Encrypt(%1)").arg(writtenBytes - kMarkerSize - 1),
             QStringLiteral("写入内容 %1 bytes").arg(writtenBytes) };
}

void WriteEncryptedFile(const QString &fileName, const QString &text)
{
    const QByteArray plain = text.toUtf8();
    const QByteArray sealed = SealEnvelope(plain);
    // The trace lines are written before any file step, so they appear even when the write then
    // fails.
    for (const QString &line : EncryptedFileTraceLines(fileName, text, plain.size(), sealed.size()))
        Trace(line);

    os::TReplacedFile file(fileName);
    // A client folder the launcher may write files in but not create new ones still gets
    // its environment file.
    file.AllowWritingInPlace();
    // The checks stop at the first step that fails, and the error thrown is that step's.
    if (!file.Open() || !file.Write(sealed) || !file.Commit())
        throw std::runtime_error(file.ErrorString().toStdString());
}

} // namespace zelto
