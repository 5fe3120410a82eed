/*
 * Wraps the skin's component stream for storage. Writing deflates the stream with zlib and then
 * encrypts it with the deployment's skin password; reading undoes the two steps in reverse order
 * before ReadComponentStream parses the nodes. Inflation stops at kMaxSkinComponentStreamSize, and
 * EncodeSkinStream refuses any larger stream, so every stream it writes fits what the reader
 * takes.
 */
#include "ui/SkinStream.h"

#include "base/PasswordCodec.h"
#include "deploy/Deployment.h"

namespace zelto {

TInflated UnpackSkinStream(const QByteArray &stored)
{
    // The limit bounds the inflated size, whatever the stored size.
    return InflateZlib(DecryptStreamWithPassword(stored, deploy::SkinPassword()), kMaxSkinComponentStreamSize);
}

TComponentStreamRead DecodeSkinStream(const QByteArray &stored)
{
    const TInflated inflated = UnpackSkinStream(stored);
    TComponentStreamRead read = ReadComponentStream(inflated.data);
    // A cut stream usually also fails the reader; say why the bytes ran out.
    if (!inflated.Complete() && !read.Complete())
        read.error = QStringLiteral("%1 (skin: %2)").arg(read.error, inflated.error);
    return read;
}

QByteArray PackSkinStream(const QByteArray &componentStream)
{
    return EncryptStreamWithPassword(DeflateZlib(componentStream), deploy::SkinPassword());
}

TComponentStreamWrite EncodeSkinStream(const TComponentNode &root)
{
    TComponentStreamWrite write = WriteComponentStream(root);
    if (!write.Ok())
        return write;
    // Checked before packing, against the same limit UnpackSkinStream inflates to.
    if (write.bytes.size() > kMaxSkinComponentStreamSize) {
        write.error = QStringLiteral("the component stream is %1 bytes; the launcher reads at most %2")
                          .arg(write.bytes.size()).arg(kMaxSkinComponentStreamSize);
        write.bytes.clear();
        return write;
    }
    write.bytes = PackSkinStream(write.bytes);
    return write;
}

} // namespace zelto
