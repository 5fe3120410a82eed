#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The pictures of the photo-album source: 24-bit bitmaps (stored bottom-up, rows padded to
// four bytes, as bitmap files are) whose pixel bytes carry a piece of a file. Read from the top
// row down, 3 x width bytes a row, the pixel bytes start with the piece's length (32 bits,
// little-endian) and two unused bytes; the piece follows, and zero bytes fill the last row.
namespace zelto::opsim {

inline constexpr int kMinPictureWidth = 2; // the first row must hold the length and the two unused bytes

// `announcedLength` replaces the piece's length in the picture (a damaged picture); width at
// least kMinPictureWidth.
QByteArray PayloadPicture(QByteArrayView piece, int width, std::optional<quint32> announcedLength = std::nullopt);

} // namespace zelto::opsim
