/*
 * Encrypts and decrypts byte buffers with XXTEA, storing the plain length as an extra last word so
 * decryption can cut the padding off and reject what does not fit. An envelope is the fixed marker
 * followed by such cipher text under the built-in environment key, and WriteEncryptedFile seals a
 * text's UTF-8 bytes that way, traces them, then replaces the file.
 */
#include "launch/Xxtea.h"

#include "app/Trace.h"
#include "launch/XxteaBlock.h"
#include "os/ReplacedFile.h"
#include "platform/PlatformTrace.h"


#include <stdexcept>

namespace zelto {
namespace {

// The marker's length without the terminating null of the character array.
constexpr qsizetype kMarkerSize = sizeof kEnvelopeMarker - 1;

QByteArray EnvironmentKey() { return QByteArray(kEnvironmentKey, sizeof kEnvironmentKey - 1); }

} // namespace

QByteArray XXTEAEncrypt(const QByteArray &data, const QByteArray &key)
{
    if (data.isEmpty())
        return {};
    XxteaWords words = LittleEndianWords(data);
    // The plain length travels inside the cipher text so that decryption can trim the padding of
    // the last data word.
    words.push_back(quint32(data.size()));
    XxteaEncryptWords(words, XxteaKeyFromBytes(key));
    return LittleEndianBytes(words);
}

QByteArray XXTEADecrypt(const QByteArray &data, const QByteArray &key)
{
    if (data.isEmpty())
        return {};
    XxteaWords words = LittleEndianWords(data);
    XxteaDecryptWords(words, XxteaKeyFromBytes(key));
    // The last word must name a length that ends inside the last data word.
    const quint64 capacity = 4 * quint64(words.size());
    const quint64 length = words.back();
    // With 3 words (12 bytes) only lengths 5 through 8 pass: fewer would leave a whole unused data
    // word, more would run into the length word itself.
    if (words.size() < 2 || length + 7 < capacity || length + 4 > capacity)
        return {};
    return LittleEndianBytes(words).left(qsizetype(length));
}

QByteArray SealEnvelope(const QByteArray &plain)
{
    return QByteArray(kEnvelopeMarker, kMarkerSize) + XXTEAEncrypt(plain, EnvironmentKey());
}

bool OpenEnvelope(const QByteArray &envelope, QByteArray *plain)
{
    // Without the marker, plain is left untouched; with it, true is returned even when decryption
    // yields an empty result.
    if (!envelope.startsWith(QByteArrayView(kEnvelopeMarker, kMarkerSize)))
        return false;
    *plain = XXTEADecrypt(envelope.sliced(kMarkerSize), EnvironmentKey());
    return true;
}

QStringList EncryptedFileTraceLines(const QString &fileName, const QString &text, qsizetype plainBytes, qsizetype writtenBytes)
{
    const QString traced = MaskedJsonText(text);
    return { QStringLiteral("写入文件 ") + fileName,
             QStringLiteral("原始内容 ") + traced,
             QStringLiteral("UTF8Encode(%1)  %2").arg(QString::number(plainBytes), traced),
             QStringLiteral("Key(%1)   %2").arg(QString::number(EnvironmentKey().size()), QLatin1String(kEnvironmentKey)),
             QStringLiteral("Encrypt(%1)").arg(writtenBytes - kMarkerSize - 1),
             QStringLiteral("写入内容 %1 bytes").arg(writtenBytes) };
}

void WriteEncryptedFile(const QString &fileName, const QString &text)
{
    const QByteArray plain = text.toUtf8();
    const QByteArray sealed = SealEnvelope(plain);
    for (const QString &line : EncryptedFileTraceLines(fileName, text, plain.size(), sealed.size()))
        Trace(line);

    os::TReplacedFile file(fileName);
    // A client folder the launcher may write files in but not create new ones still gets
    // its environment file.
    file.AllowWritingInPlace();
    // Open, Write and Commit stop at the first failure, and the file's error text becomes the
    // exception's message.
    if (!file.Open() || !file.Write(sealed) || !file.Commit())
        throw std::runtime_error(file.ErrorString().toStdString());
}

} // namespace zelto
