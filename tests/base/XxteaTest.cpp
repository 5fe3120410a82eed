/*
 * Tests the XXTEA helpers. Bytes are packed into little-endian words with the last word padded
 * with zeros, and the cipher appends a length word. The tests cover known answers, the cipher's
 * size, round trips under several keys, and the rejection of wrong keys, bad length words and
 * short input. They also test the envelope, an 8-byte marker followed by cipher text under the
 * environment key, and how opening it reports a missing marker or damaged content.
 */
#include "base/Xxtea.h"
#include "base/XxteaBlock.h"

#include <gtest/gtest.h>

namespace zelto {
namespace {

const QByteArray kKey(kEnvironmentKey);

// The seed shifts every byte, and i>>3 makes each 8-byte stretch differ from a plain arithmetic
// run, so different seeds or lengths give different data.
QByteArray Pattern(qsizetype size, int seed = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 53 + seed * 7 + (i >> 3));
    return bytes;
}

TEST(XxteaWords, BytesGoLittleEndianWithAZeroPaddedLastWord)
{
    // Five bytes fill one word and start a second: the fifth byte sits in the low end of the
    // second word, and the rest of that word is zero.
    EXPECT_EQ(LittleEndianWords(QByteArray::fromHex("0102030405")), (XxteaWords{0x04030201, 0x05}));
    // Turning the words back into bytes keeps the padding: two words give 8 bytes, ending in three
    // zeros.
    EXPECT_EQ(LittleEndianBytes({0x04030201, 0x05}), QByteArray::fromHex("0102030405000000"));
    EXPECT_EQ(XxteaKeyFromBytes(kKey), (XxteaKey{0x63573870, 0x52336559, 0x616e, 0}));
}

// Computed with an independent implementation that uses the same length word (the npm
// package xxtea-node 1.1.5).
TEST(Xxtea, MatchesKnownAnswers)
{
    const struct {
        QByteArray plain;
        QByteArray key;
        QByteArray cipherHex;
    } cases[] = {
        {"a", kKey, "f56d3dbd51a94f02"},
        {"{\"channel\":1,\"gm\":2}", kKey, "072d2cf9a67681e24b6e67dc1fd6eb4ae4f3648278fa80f9"},
        {"{\"channel\":1,\"gm\":23}", kKey, "8113ca20ef238e36b6cb099426bf68b5ccfb9e6721a4171a8699c380"},
        {"0123456789abcdef0123456789abcdef0123456789", kKey,
         "426889d5147b26a42fd2e90f201487efef5762649413e900baada23e24fd6aeb142cd116e8e294e4eefced21d1b9b902"},
        {"The quick brown fox", "0123456789abcdef", "717b8dd8e66039d0056c2816986497044154e157aabf09b1"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(XXTEAEncrypt(c.plain, c.key).toHex(), c.cipherHex) << c.plain.constData();
        EXPECT_EQ(XXTEADecrypt(QByteArray::fromHex(c.cipherHex), c.key), c.plain) << c.plain.constData();
    }
}

TEST(Xxtea, CipherHoldsTheDataWordsAndALengthWord)
{
    for (int length = 1; length <= 40; ++length) {
        const QByteArray cipher = XXTEAEncrypt(Pattern(length), kKey);
        // Length 5 needs two data words plus the length word, so 4*(2+1) = 12 bytes; length 1
        // gives 8 bytes, as in the "a" known answer.
        EXPECT_EQ(cipher.size(), 4 * ((length + 3) / 4 + 1)) << "length " << length;
    }
    // Empty input has no words to encipher and gives empty output both ways, with no length word
    // added.
    EXPECT_TRUE(XXTEAEncrypt(QByteArray(), kKey).isEmpty());
    EXPECT_TRUE(XXTEADecrypt(QByteArray(), kKey).isEmpty());
}

TEST(Xxtea, RoundTripsUnderTheEnvironmentKeyAndOthers)
{
    // Empty, one-byte and longer-than-16-byte keys must all round-trip.
    const QByteArray keys[] = {kKey, QByteArray(), QByteArray("k"), Pattern(16, 1), Pattern(24, 2)};
    for (const QByteArray &key : keys) {
        for (int length = 1; length <= 40; ++length) {
            const QByteArray plain = Pattern(length, length);
            EXPECT_EQ(XXTEADecrypt(XXTEAEncrypt(plain, key), key), plain) << "length " << length;
        }
    }
}

TEST(Xxtea, KeyBytesPastSixteenAreNotUsed)
{
    const QByteArray plain = Pattern(30);
    // Enciphering under 20 key bytes and deciphering under only their first 16 still round-trips.
    EXPECT_EQ(XXTEADecrypt(XXTEAEncrypt(plain, Pattern(16, 3) + "tail"), Pattern(16, 3)), plain);
}

TEST(Xxtea, WrongKeyGivesNothing)
{
    for (int length = 1; length <= 40; ++length)
        EXPECT_TRUE(XXTEADecrypt(XXTEAEncrypt(Pattern(length), kKey), "p8WcYe3Rnb").isEmpty()) << "length " << length;
}

// Enciphers raw words so that the length word can be set to any value: three data words give
// a capacity of 16 bytes, so only lengths 9 to 12 name a last word that holds data.
QByteArray CipherWithLengthWord(int dataWords, quint32 lengthWord)
{
    XxteaWords words = LittleEndianWords(Pattern(4 * dataWords));
    words.push_back(lengthWord);
    XxteaEncryptWords(words, XxteaKeyFromBytes(kKey));
    return LittleEndianBytes(words);
}

TEST(Xxtea, LengthWordMustEndInsideTheLastDataWord)
{
    const struct {
        quint32 lengthWord;
        qsizetype plainSize; // -1: rejected
    } cases[] = {{8, -1}, {9, 9}, {10, 10}, {12, 12}, {13, -1}, {0, -1}, {0xFFFFFFFF, -1}, {0xFFFFFFFD, -1}};
    for (const auto &c : cases) {
        const QByteArray plain = XXTEADecrypt(CipherWithLengthWord(3, c.lengthWord), kKey);
        if (c.plainSize < 0)
            EXPECT_TRUE(plain.isEmpty()) << "length word " << c.lengthWord;
        else
            EXPECT_EQ(plain, Pattern(12).first(c.plainSize)) << "length word " << c.lengthWord;
    }
}

TEST(Xxtea, DamagedCipherShortOfTwoWordsGivesNothing)
{
    // Fewer than 8 bytes cannot hold a data word and a length word.
    for (int size = 1; size <= 5; ++size)
        EXPECT_TRUE(XXTEADecrypt(Pattern(size), kKey).isEmpty()) << "size " << size;
}

TEST(Envelope, IsMarkerThenCipherText)
{
    const QByteArray plain("{\"channel\":1,\"gm\":2}");
    const QByteArray sealed = SealEnvelope(plain);
    // The marker is the envelope's first 8 bytes; the cipher text starts at byte 8.
    EXPECT_TRUE(sealed.startsWith("Hq5tZw2k"));
    EXPECT_EQ(sealed.sliced(8), XXTEAEncrypt(plain, kKey));
    QByteArray opened;
    ASSERT_TRUE(OpenEnvelope(sealed, &opened));
    EXPECT_EQ(opened, plain);
}

TEST(Envelope, OtherMarkerDoesNotOpen)
{
    QByteArray plain("kept");
    // A marker that differs only in the case of its last character does not open, nor does a
    // marker cut short; in both cases the output is left unchanged.
    EXPECT_FALSE(OpenEnvelope("Hq5tZw2K" + XXTEAEncrypt("x", kKey), &plain));
    EXPECT_FALSE(OpenEnvelope("Hq5t", &plain));
    EXPECT_EQ(plain, QByteArray("kept"));
}

TEST(Envelope, MatchingMarkerWithEmptyOrDamagedCipherGivesEmptyPlain)
{
    // Either envelope carries the correct marker: one has nothing after it, the other has 12 bytes
    // that are not a valid cipher.
    for (const QByteArray &envelope : {QByteArray("Hq5tZw2k"), QByteArray("Hq5tZw2k") + Pattern(12)}) {
        QByteArray plain("stale");
        // A matching marker counts as opened even when its content decrypts to nothing, and the
        // stale output is cleared.
        EXPECT_TRUE(OpenEnvelope(envelope, &plain));
        EXPECT_TRUE(plain.isEmpty());
    }
}

} // namespace
} // namespace zelto
