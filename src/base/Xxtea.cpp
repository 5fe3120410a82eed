/*
 * Wraps the word cipher in the launcher's byte format: the data's byte length is appended as one
 * extra word before enciphering, then checked and stripped after deciphering. The envelope
 * functions prefix the fixed marker and use the environment key.
 */
#include "base/Xxtea.h"

#include "base/XxteaBlock.h"

namespace zelto {
namespace {

// Both sizes leave out the literal's terminating null.
constexpr qsizetype kMarkerSize = sizeof kEnvelopeMarker - 1;

QByteArray EnvironmentKey() { return QByteArray(kEnvironmentKey, sizeof kEnvironmentKey - 1); }

} // namespace

QByteArray XXTEAEncrypt(const QByteArray &data, const QByteArray &key)
{
    if (data.isEmpty())
        return {};
    XxteaWords words = LittleEndianWords(data);
    // For example, 5 bytes give two data words plus the length word 5, so the cipher text is 12
    // bytes.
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
    // Passes when 4 * (words - 1) - 3 <= length <= 4 * (words - 1): with 3 words (capacity 12),
    // only lengths 5 to 8 are accepted.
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
    if (!envelope.startsWith(QByteArrayView(kEnvelopeMarker, kMarkerSize)))
        return false;
    *plain = XXTEADecrypt(envelope.sliced(kMarkerSize), EnvironmentKey());
    return true;
}

} // namespace zelto
