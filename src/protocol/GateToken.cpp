/*
 * Opens and answers the gate's token challenge. A challenge payload is wire text that converts to
 * Base64 cipher text, which key A decrypts into the token. The answer is the double MD5 of the
 * token, encrypted with key B and turned back into wire text. TokenChallengePayload and
 * IsTokenAnswer do the gate's half with the same keys, each pairing with one launcher-side
 * function. Both keys are deciphered from the deployment's stored values on every call.
 */
#include "protocol/GateToken.h"

#include "base/Digests.h"
#include "base/PasswordCodec.h"
#include "deploy/Deployment.h"
#include "protocol/WireText.h"

#include <algorithm>

namespace zelto {
namespace {

constexpr qsizetype kCipherIvBytes = 8;

bool IsWireText(QByteArrayView text)
{
    // Empty text passes, since all_of holds over no characters; the cipher check then rejects it.
    return std::all_of(text.begin(), text.end(), [](char c) { return WireValue(c) != kNotWireValue; });
}

// Base64 text of a cipher that holds at least one UTF-16 character after its vector.
bool IsCipherText(const QString &base64)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Decoding aborts on any invalid Base64 character; at least 10 bytes are needed, the 8-byte
    // vector plus one two-byte character.
    return decoded && decoded.decoded.size() >= kCipherIvBytes + 2;
}

// The answer and its check both use this same digest of a digest, so they agree only when applied
// to the same token.
QString DoubleMd5(const QString &token) { return StrMD5(StrMD5(token)); }

} // namespace

QString TokenKeyA() { return DecryptConfigString(deploy::TokenKeyAStored()); }
QString TokenKeyB() { return DecryptConfigString(deploy::TokenKeyBStored()); }

QString OpenTokenChallenge(QByteArrayView payload)
{
    if (!IsWireText(payload))
        throw TTokenChallengeError("the token challenge is not wire text");
    const QString cipher = WireTextToString(payload);
    if (!IsCipherText(cipher))
        throw TTokenChallengeError("the token challenge holds no cipher text");
    QString token = DecryptTextWithPassword(cipher, TokenKeyA());
    // An empty decryption is treated as failure, so a cipher that opens to nothing is refused like
    // a malformed one.
    if (token.isEmpty())
        throw TTokenChallengeError("the token challenge holds an empty token");
    return token;
}

QByteArray BuildTokenAnswer(const QString &token)
{
    return StringToWireText(EncryptTextWithPassword(DoubleMd5(token), TokenKeyB()));
}

QByteArray TokenChallengePayload(const QString &token)
{
    return StringToWireText(EncryptTextWithPassword(token, TokenKeyA()));
}

bool IsTokenAnswer(QByteArrayView answerPayload, const QString &token)
{
    if (!IsWireText(answerPayload))
        return false;
    const QString cipher = WireTextToString(answerPayload);
    // Malformed payloads give false rather than throwing.
    return IsCipherText(cipher) && DecryptTextWithPassword(cipher, TokenKeyB()) == DoubleMd5(token);
}

} // namespace zelto
