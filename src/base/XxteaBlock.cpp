/*
 * Runs the XXTEA rounds in place over a vector of 32-bit words, and converts between bytes and
 * words: bytes are packed little-endian, words are unpacked back, and the key is taken from at
 * most 16 bytes. The envelope layer builds on these pieces.
 */
#include "base/XxteaBlock.h"

#include <QtEndian>

#include <algorithm>

namespace zelto {
namespace {

constexpr quint32 kDelta = 0x9E3779B9;

quint32 Mix(quint32 y, quint32 z, quint32 sum, size_t p, quint32 e, const XxteaKey &k)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// For example, 3 words get 6 + 17 = 23 rounds, and 53 or more words get 6.
quint32 Rounds(size_t n) { return quint32(6 + 52 / n); }

} // namespace

XxteaWords LittleEndianWords(QByteArrayView bytes)
{
    XxteaWords words((bytes.size() + 3) / 4, 0);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        words[i / 4] |= quint32(quint8(bytes[i])) << (8 * (i % 4));
    return words;
}

QByteArray LittleEndianBytes(const XxteaWords &words)
{
    QByteArray bytes(qsizetype(words.size()) * 4, Qt::Uninitialized);
    qToLittleEndian<quint32>(words.data(), qsizetype(words.size()), bytes.data());
    return bytes;
}

XxteaKey XxteaKeyFromBytes(QByteArrayView key)
{
    // Key bytes beyond 16 are ignored; a 10-byte key fills k[0], k[1] and the low half of k[2],
    // leaving k[3] zero.
    const XxteaWords words = LittleEndianWords(key.first(std::min<qsizetype>(key.size(), 16)));
    XxteaKey k{};
    std::copy(words.begin(), words.end(), k.begin());
    return k;
}

void XxteaEncryptWords(XxteaWords &v, const XxteaKey &key)
{
    const size_t n = v.size();
    if (n < 2)
        return;
    quint32 sum = 0;
    // z starts as the last word because each word is mixed with its predecessor, wrapping around
    // from the end to the start.
    quint32 z = v[n - 1];
    for (quint32 round = Rounds(n); round > 0; --round) {
        sum += kDelta;
        const quint32 e = (sum >> 2) & 3;
        for (size_t p = 0; p < n; ++p) {
            // The successor still holds its value from before this round, except at p = n - 1,
            // where v[0] was already updated in this round.
            const quint32 y = v[(p + 1) % n];
            z = v[p] += Mix(y, z, sum, p, e, key);
        }
    }
}

void XxteaDecryptWords(XxteaWords &v, const XxteaKey &key)
{
    const size_t n = v.size();
    if (n < 2)
        return;
    // Starts from the sum the encryption ended with and walks the words backwards, so each step
    // undoes the matching encryption step.
    quint32 sum = Rounds(n) * kDelta;
    quint32 y = v[0];
    for (quint32 round = Rounds(n); round > 0; --round) {
        const quint32 e = (sum >> 2) & 3;
        for (size_t p = n; p-- > 0;) {
            const quint32 z = v[(p + n - 1) % n];
            y = v[p] -= Mix(y, z, sum, p, e, key);
        }
        sum -= kDelta;
    }
}

} // namespace zelto
