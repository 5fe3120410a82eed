/*
 * Extracts the payload of an album picture. It checks the 14-byte file header and the info header,
 * which are read at fixed little-endian offsets. It then bounds every row against the buffer and
 * copies bytes row by row through a lambda. The lambda maps a row number counted from the top to
 * its stored offset, so bottom-up and top-down bitmaps are read alike.
 */
#include "update/AlbumPayload.h"

#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zelto {
namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kLeastInfoHeaderSize = 40; // BITMAPINFOHEADER and its later, longer forms
constexpr quint16 kBitsPerPixel = 24;
constexpr quint32 kUncompressed = 0;
constexpr qint64 kPayloadStart = 6;

template <typename T>
T At(QByteArrayView bytes, qint64 offset)
{
    // The size check at the top guarantees 54 bytes, which covers every fixed offset read here
    // (the last is 30 plus 4 bytes).
    return qFromLittleEndian<T>(bytes.data() + offset);
}

} // namespace

std::optional<QByteArray> AlbumPicturePayload(QByteArrayView picture)
{
    const qint64 size = picture.size();
    if (size < kFileHeaderSize + kLeastInfoHeaderSize || picture[0] != 'B' || picture[1] != 'M')
        return std::nullopt;
    const qint64 pixelOffset = At<quint32>(picture, 10);
    const qint64 infoSize = At<quint32>(picture, 14);
    const qint64 width = At<qint32>(picture, 18);
    const qint32 storedHeight = At<qint32>(picture, 22);
    if (infoSize < kLeastInfoHeaderSize || At<quint16>(picture, 28) != kBitsPerPixel
        || At<quint32>(picture, 30) != kUncompressed || width <= 0 || storedHeight == 0
        || storedHeight == std::numeric_limits<qint32>::min())
        return std::nullopt;
    const bool topDown = storedHeight < 0;
    const qint64 height = std::abs(qint64(storedHeight));
    const qint64 rowBytes = 3 * width;
    // Rows are padded to a multiple of 4 bytes: width 5 gives rowBytes 15 and stride 16.
    const qint64 stride = (rowBytes + 3) & ~qint64(3);
    // Dividing instead of multiplying height by stride keeps the bound from overflowing. rowBytes
    // of at least 6 means a width of at least 2.
    if (rowBytes < kPayloadStart || pixelOffset > size || stride > size || height > (size - pixelOffset) / stride)
        return std::nullopt;

    // Where row r (counted from the top) is stored.
    const auto rowAt = [&](qint64 row) { return pixelOffset + (topDown ? row : height - 1 - row) * stride; };
    const quint32 count = qFromLittleEndian<quint32>(picture.data() + rowAt(0));
    // The count is capped to the pixel bytes after the skipped six: width 2 and height 3 allow at
    // most 18 - 6 = 12 bytes.
    const qint64 carried = std::min<qint64>(count, rowBytes * height - kPayloadStart);
    QByteArray payload;
    payload.reserve(carried);
    // The loop ends because carried never exceeds the bytes that the remaining rows hold.
    for (qint64 row = 0; payload.size() < carried; ++row) {
        const qint64 skip = row == 0 ? kPayloadStart : 0;
        const qint64 take = std::min(rowBytes - skip, carried - payload.size());
        payload.append(picture.data() + rowAt(row) + skip, take);
    }
    return payload;
}

} // namespace zelto
