/*
 * Builds a 24-bit bitmap whose pixel bytes carry a file piece behind a length field. It works out
 * the row bytes, the stride padded to four bytes and the rows needed, then lays the bytes out
 * top-down in a scratch buffer. It then writes the 14-byte file header and the 40-byte info
 * header, and copies each scratch row to its mirrored place, because the bitmap is stored
 * bottom-up.
 */
#include "AlbumPictures.h"

#include <QtEndian>

#include <algorithm>

namespace zelto::opsim {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kLengthBytes = 6; // the length and two unused bytes

// Writes the value least significant byte first at byte offset `at`; the callers size the buffer
// beforehand, so the write always lands inside it.
template <typename T>
void PutLittleEndian(QByteArray &bytes, qsizetype at, T value)
{
    qToLittleEndian(value, bytes.data() + at);
}

} // namespace

QByteArray PayloadPicture(QByteArrayView piece, int width, std::optional<quint32> announcedLength)
{
    // The clamp keeps the first row at least 6 bytes wide, enough for the length field.
    width = std::max(width, kMinPictureWidth);
    const qsizetype rowBytes = 3 * qsizetype(width);
    // Rounds up to a multiple of four, e.g. width 5 gives 15 row bytes and a stride of 16.
    const qsizetype stride = (rowBytes + 3) & ~qsizetype(3);
    // Ceiling division over the length field plus the piece; e.g. width 2 and a 20-byte piece give
    // ceil(26 / 6) = 5 rows, and an empty piece still gets one row.
    const qsizetype height = std::max<qsizetype>(1, (kLengthBytes + piece.size() + rowBytes - 1) / rowBytes);

    // The pixel bytes as the top-down rows show them, before they are stored bottom-up.
    QByteArray pixels(rowBytes * height, '\0');
    // Bytes 4 and 5 stay zero as the unused pair, and the piece starts at byte 6.
    PutLittleEndian<quint32>(pixels, 0, announcedLength.value_or(quint32(piece.size())));
    std::copy(piece.begin(), piece.end(), pixels.begin() + kLengthBytes);

    const qsizetype pixelOffset = kFileHeaderSize + kInfoHeaderSize;
    QByteArray picture(pixelOffset + stride * height, '\0');
    picture[0] = 'B';
    picture[1] = 'M';
    PutLittleEndian<quint32>(picture, 2, quint32(picture.size()));
    PutLittleEndian<quint32>(picture, 10, quint32(pixelOffset));
    PutLittleEndian<quint32>(picture, 14, quint32(kInfoHeaderSize));
    PutLittleEndian<qint32>(picture, 18, qint32(width));
    PutLittleEndian<qint32>(picture, 22, qint32(height)); // positive: the bottom row is stored first
    PutLittleEndian<quint16>(picture, 26, 1);             // planes
    PutLittleEndian<quint16>(picture, 28, 24);            // bits per pixel
    // Bytes 30 to 33, the compression field, stay zero (uncompressed); the image size counts the
    // padded rows.
    PutLittleEndian<quint32>(picture, 34, quint32(stride * height));
    for (qsizetype row = 0; row < height; ++row) {
        // Top-down row r lands at stored row height - 1 - r; the padding bytes after each row keep
        // the zeros set at allocation.
        const qsizetype stored = pixelOffset + (height - 1 - row) * stride;
        std::copy_n(pixels.constData() + row * rowBytes, rowBytes, picture.data() + stored);
    }
    return picture;
}

} // namespace zelto::opsim
