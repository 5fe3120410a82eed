/*
 * Tests the password stream codec and the Blowfish chaining beneath it. Each result is checked
 * against references built on OpenSSL: its own Blowfish-CBC, a hand-built 8-bit feedback loop on
 * its single-block cipher, and its SHA-1. The tests cover how the key comes from the password, how
 * the output is laid out (an 8-byte vector, then a body as long as the plaintext) and how a final
 * partial block is folded. They also cover the Base64 text wrappers and the config and
 * launch-argument wrappers, which use fixed passwords.
 */
#include "base/BlowfishChain.h"
#include "base/PasswordCodec.h"
#include "deploy/Deployment.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zelto {
namespace {

// 28 characters are 56 UTF-16LE bytes, the largest key Blowfish takes, so the key is used as it
// is; one character more gives 58 bytes and sends the key through SHA-1 instead.
const QString kPassword28 = QStringLiteral("abcdefghijklmnopqrstuvwxyz01"); // raw-key path
const QString kPassword29 = QStringLiteral("abcdefghijklmnopqrstuvwxyz012"); // SHA-1 path
const QString kConfigPassword1 = QStringLiteral("A1D7E9F2-63B4-4C8A-9E15-7F20C4D6B318");
const QString kConfigPassword2 = QStringLiteral("C5E2A8D3-9F6B-47E0-B2C9-D1A6E83F5074");
// One Blowfish block long, and fixed so that the codec's output can be compared byte for byte with
// the library references.
const QByteArray kIv = QByteArray::fromHex("0123456789abcdef");

// Deterministic bytes that do not repeat within a block; byte i is i*37+11 truncated to a char, so
// bytes 0 and 1 are 11 and 48.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 37 + 11);
    return bytes;
}

QByteArray Utf16Le(const QString &text)
{
    // Two bytes per UTF-16 code unit, taken straight from the string's storage; a character
    // outside the Basic Multilingual Plane counts as two units through size().
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// The reference the codec's full-block path must match: the library's own Blowfish-CBC.
QByteArray LibraryCbc(const QByteArray &plain, const QByteArray &key, const QByteArray &iv)
{
    BF_KEY schedule;
    BF_set_key(&schedule, int(key.size()), reinterpret_cast<const unsigned char *>(key.constData()));
    // BF_cbc_encrypt writes the chaining state back into the vector it is given, so it works on a
    // copy and the caller's vector stays the same for later calls.
    QByteArray ivCopy = iv;
    QByteArray out(plain.size(), Qt::Uninitialized);
    BF_cbc_encrypt(reinterpret_cast<const unsigned char *>(plain.constData()),
                   reinterpret_cast<unsigned char *>(out.data()), long(plain.size()), &schedule,
                   reinterpret_cast<unsigned char *>(ivCopy.data()), BF_ENCRYPT);
    return out;
}

// The short-message reference on the library's block: each byte is XORed with the first byte
// of E(register), and the register shifts in the ciphertext byte.
QByteArray LibraryCfb8(const QByteArray &plain, const QByteArray &key, const QByteArray &iv)
{
    BF_KEY schedule;
    BF_set_key(&schedule, int(key.size()), reinterpret_cast<const unsigned char *>(key.constData()));
    QByteArray reg = iv;
    QByteArray out;
    for (char p : plain) {
        unsigned char keystream[8];
        BF_ecb_encrypt(reinterpret_cast<const unsigned char *>(reg.constData()), keystream, &schedule, BF_ENCRYPT);
        const char c = char(p ^ char(keystream[0]));
        out += c;
        // The register drops its oldest byte and takes in the ciphertext byte, so after eight
        // bytes it holds nothing but ciphertext.
        reg = reg.sliced(1) + c;
    }
    return out;
}

QByteArray LibrarySha1(const QByteArray &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A one-shot digest; for SHA-1 the size comes back as 20 bytes.
    EVP_Digest(bytes.constData(), bytes.size(), digest, &size, EVP_sha1(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(digest), size);
}

class PasswordLength : public ::testing::TestWithParam<QString> {};

// Every parameterised test runs once with the raw-key password and once with the digest-key
// password.
INSTANTIATE_TEST_SUITE_P(RawAndDigestKey, PasswordLength, ::testing::Values(kPassword28, kPassword29));

TEST_P(PasswordLength, RoundTripsEveryLengthUpTo40WithBodyOfPlaintextLength)
{
    for (int m = 0; m <= 40; ++m) {
        const QByteArray plain = Pattern(m);
        const QByteArray cipher = EncryptStreamWithPassword(plain, GetParam());
        // No padding is added: length 13 gives 21 bytes (the vector plus 13), and an empty
        // plaintext gives an empty result rather than a bare vector.
        EXPECT_EQ(cipher.size(), m == 0 ? 0 : m + 8) << "length " << m;
        EXPECT_EQ(DecryptStreamWithPassword(cipher, GetParam()), plain) << "length " << m;
    }
}

TEST_P(PasswordLength, FullBlockBodiesEqualLibraryCbcOnTheSameVector)
{
    const QByteArray key = PasswordKey(GetParam());
    // Only multiples of 8 appear here, so no partial-block folding applies; 2336 bytes are 292
    // blocks.
    for (int m : {8, 16, 40, 2336}) {
        const QByteArray plain = Pattern(m);
        EXPECT_EQ(BlowfishChainEncrypt(plain, key, kIv), kIv + LibraryCbc(plain, key, kIv)) << "length " << m;
    }
}

TEST(PasswordKey, IsTheUtf16LeBytesUpTo28CharactersElseTheirSha1)
{
    EXPECT_EQ(PasswordKey(kPassword28), Utf16Le(kPassword28));
    EXPECT_EQ(PasswordKey(kPassword29), LibrarySha1(Utf16Le(kPassword29)));
    // A single character short enough for the raw path gives exactly its two UTF-16LE bytes as the
    // key.
    EXPECT_EQ(PasswordKey(QStringLiteral(u"密")), QByteArray::fromHex("c65b"));
}

TEST(PasswordKey, EmptyPasswordIsRejected)
{
    // Each of the three entry points throws before doing any work, including decryption of input
    // that would otherwise decrypt to nothing.
    EXPECT_THROW(PasswordKey(QString()), std::invalid_argument);
    EXPECT_THROW(EncryptStreamWithPassword("abc", QString()), std::invalid_argument);
    EXPECT_THROW(DecryptStreamWithPassword(Pattern(20), QString()), std::invalid_argument);
}

// A final partial block of r bytes: the leading full blocks are plain CBC; Z = E(Pk ^ Ck-1)
// gives the last r bytes, and the tail plus the end of Z is enciphered on Ck-1 as well.
TEST(BlowfishChain, FinalPartialBlockFoldsIntoTheLastFullBlock)
{
    const QByteArray key = PasswordKey(kPassword29);
    for (int m : {9, 12, 15, 17, 23, 2332, 2340}) {
        const QByteArray plain = Pattern(m);
        const int r = m % 8;
        const qsizetype fullEnd = m - r;
        const QByteArray cbc = LibraryCbc(plain.first(fullEnd), key, kIv);
        // For m=12, r=4 and fullEnd=8, so there is only one full block and the block before it is
        // the vector. For m=17, fullEnd=16 and the block before is the first CBC block.
        const QByteArray previous = fullEnd == 8 ? kIv : cbc.sliced(fullEnd - 16, 8);
        const QByteArray z = cbc.sliced(fullEnd - 8);
        const QByteArray u = plain.sliced(fullEnd) + z.sliced(r);
        // For m=12 this is the vector, no leading blocks, CBC of (4 tail bytes + last 4 bytes of
        // Z) on the vector, then the first 4 bytes of Z: 8+8+4 = 20 = m+8.
        const QByteArray expected = kIv + cbc.first(fullEnd - 8) + LibraryCbc(u, key, previous) + z.first(r);

        const QByteArray cipher = BlowfishChainEncrypt(plain, key, kIv);
        EXPECT_EQ(cipher, expected) << "length " << m;
        EXPECT_EQ(BlowfishChainDecrypt(cipher, key), plain) << "length " << m;
    }
}

TEST(BlowfishChain, ShortMessageIsEightBitFeedbackOnTheVector)
{
    const QByteArray key = PasswordKey(kPassword28);
    // Lengths 1 to 7 have no full block, so the whole body goes through the 8-bit feedback
    // reference.
    for (int m = 1; m < 8; ++m) {
        const QByteArray plain = Pattern(m);
        const QByteArray cipher = BlowfishChainEncrypt(plain, key, kIv);
        EXPECT_EQ(cipher, kIv + LibraryCfb8(plain, key, kIv)) << "length " << m;
        EXPECT_EQ(BlowfishChainDecrypt(cipher, key), plain) << "length " << m;
    }
    // Feedback is the ciphertext byte: changing the first byte changes every later one.
    const QByteArray a = BlowfishChainEncrypt(QByteArray::fromHex("01020304"), key, kIv);
    const QByteArray b = BlowfishChainEncrypt(QByteArray::fromHex("00020304"), key, kIv);
    // A 4-byte message gives the 8-byte vector plus 4 cipher bytes.
    ASSERT_EQ(a.size(), 12);
    ASSERT_EQ(b.size(), 12);
    // Bytes 9 to 11 are the ciphertext of plain bytes 1 to 3, which are the same in both messages,
    // so they can differ only because byte 8 was shifted into the register.
    for (int i = 9; i < 12; ++i)
        EXPECT_NE(a[i], b[i]) << "byte " << i;
}

TEST(PasswordCodec, DecryptingUpToEightBytesGivesNothing)
{
    // Eight bytes or fewer hold at most the vector, so the body is empty.
    for (int size = 0; size <= 8; ++size)
        EXPECT_TRUE(DecryptStreamWithPassword(Pattern(size), kPassword29).isEmpty()) << "size " << size;
}

TEST(PasswordCodec, EachEncryptionDrawsAFreshVector)
{
    const QByteArray plain = Pattern(16);
    // The two vectors are drawn independently; equal vectors here would make the two ciphertexts
    // identical.
    EXPECT_NE(EncryptStreamWithPassword(plain, kPassword29).first(8),
              EncryptStreamWithPassword(plain, kPassword29).first(8));
}

TEST(PasswordCodec, WrongPasswordGivesBytesOfTheSameLengthNotAnError)
{
    const QByteArray plain = Pattern(2332);
    // Decrypting with the wrong key gives bytes of the same length instead of failing, so callers
    // cannot detect a wrong password from the length or from an exception.
    const QByteArray other = DecryptStreamWithPassword(EncryptStreamWithPassword(plain, kPassword28), kPassword29);
    EXPECT_EQ(other.size(), plain.size());
    EXPECT_NE(other, plain);
}

TEST(PasswordCodec, ConfigurationBlockTakesTwoPasses)
{
    const QByteArray record = Pattern(2332);
    const QByteArray block = EncryptStreamWithPassword(EncryptStreamWithPassword(record, kConfigPassword2), kConfigPassword1);
    // Each pass adds 8 bytes: 2332 + 8 = 2340 for the inner pass, + 8 = 2348 for the outer pass.
    ASSERT_EQ(block.size(), 2348);
    // The passes are undone in reverse order: the outer password first, then the inner one.
    const QByteArray inner = DecryptStreamWithPassword(block, kConfigPassword1);
    ASSERT_EQ(inner.size(), 2340);
    EXPECT_EQ(DecryptStreamWithPassword(inner, kConfigPassword2), record);
}

struct TextCase {
    const char *name;
    QString text;
    // The size of the raw cipher after Base64 decoding, that is 8 plus twice the number of UTF-16
    // units.
    int cipherBytes;
};

TEST(PasswordCodecText, TextsRoundTripAsUtf16Le)
{
    // For example, "a" is 2 bytes + 8 = 10; three characters are 6 + 8 = 14; "x", a surrogate
    // pair, NUL and "y" are 5 units, so 10 + 8 = 18; empty stays 0.
    const TextCase cases[] = {
        {"empty", QString(), 0},
        {"one character, feedback mode", QStringLiteral("a"), 10},
        {"three characters, feedback mode", QStringLiteral(u"中a文"), 14},
        {"four characters, one block", QStringLiteral("abcd"), 16},
        {"five characters, partial block", QStringLiteral(u"提示信息!"), 18},
        {"surrogate pair and NUL", QStringLiteral(u"x\U0001F600\0y"), 18},
    };
    for (const TextCase &c : cases) {
        const QString base64 = EncryptTextWithPassword(c.text, kPassword29);
        EXPECT_EQ(QByteArray::fromBase64(base64.toLatin1()).size(), c.cipherBytes) << c.name;
        // The Base64 text must be one unbroken line.
        EXPECT_FALSE(base64.contains(u'\n')) << c.name;
        EXPECT_EQ(DecryptTextWithPassword(base64, kPassword29), c.text) << c.name;
    }
}

TEST(PasswordCodecText, OddLastByteIsDropped)
{
    // Five bytes: "ok" in UTF-16LE plus one stray byte, which cannot form a code unit and does not
    // appear in the decoded text.
    const QByteArray bytes = Utf16Le(QStringLiteral("ok")) + 'x';
    EXPECT_EQ(DecryptTextWithPassword(EncryptBytesWithPassword(bytes, kPassword28), kPassword28), QStringLiteral("ok"));
}

TEST(PasswordCodecText, TextThatIsNotBase64GivesTextNotAnError)
{
    // Input that is not Base64 must not throw; what it decodes to is not checked, only that an
    // empty input gives an empty text.
    EXPECT_NO_THROW(DecryptTextWithPassword(QStringLiteral(u"%%% 不是 base64 ###"), kPassword28));
    EXPECT_TRUE(DecryptTextWithPassword(QString(), kPassword28).isEmpty());
}

TEST(PasswordCodecText, ConfigStringsUseTheDeploymentPassword)
{
    const QString text = QStringLiteral(u"服务器列表 cache");
    const QString sealed = EncryptConfigString(text);
    // Opening the sealed string with the deployment's config password directly shows which
    // password EncryptConfigString uses.
    EXPECT_EQ(DecryptTextWithPassword(sealed, deploy::ConfigStringPassword()), text);
    EXPECT_EQ(DecryptConfigString(sealed), text);
}

// The deployment's token keys were enciphered by the operator's tooling, not by this code:
// they must decipher to the printable keys of 38 and 18 characters.
TEST(PasswordCodecText, DeploymentTokenKeysDecipherToPrintableKeys)
{
    const struct {
        QString stored;
        int length;
    } keys[] = {{deploy::TokenKeyAStored(), 38}, {deploy::TokenKeyBStored(), 18}};
    for (const auto &key : keys) {
        const QString plain = DecryptConfigString(key.stored);
        ASSERT_EQ(plain.size(), key.length);
        for (QChar c : plain)
            EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127) << qPrintable(plain);
    }
}

TEST(PasswordCodecText, LaunchArgumentRoundTripsAs764ByteRecord)
{
    const QByteArray record = Pattern(764);
    const QString argument = EncryptLaunchArgument(record);
    // 764 + 8 = 772 raw bytes under the Base64.
    EXPECT_EQ(QByteArray::fromBase64(argument.toLatin1()).size(), 772);
    EXPECT_EQ(DecryptLaunchArgument(argument), record);
    // Decrypting with this literal password shows that the launch argument is a single pass under
    // it.
    EXPECT_EQ(DecryptStreamWithPassword(QByteArray::fromBase64(argument.toLatin1()),
                                        QStringLiteral("B7E2D4A9-1C6F-4E83-9A0B-C5F1D8E2A674-3F9C0B7D-6A21-4B8E-D0C3-71E5A9F4B28D")),
              record);
}

} // namespace
} // namespace zelto
