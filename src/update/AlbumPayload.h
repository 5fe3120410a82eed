#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The bytes a picture of the photo-album source carries. The picture is a 24-bit bitmap of
// width W and height H, read from the top row (row 0) down, 3W bytes a row without padding:
// the first four bytes of row 0 are the count N of payload bytes (little-endian), bytes 4 and
// 5 are skipped, and the payload is taken from byte 6 of row 0 onward, row after row, until N
// bytes are taken or the pixels end. The pictures come from the network: nothing here reads
// outside the picture or trusts N.
namespace zelto {

// The payload; nothing when the bytes are not an uncompressed 24-bit bitmap whose pixels lie
// inside them, or when row 0 cannot hold the count and the two skipped bytes.
std::optional<QByteArray> AlbumPicturePayload(QByteArrayView picture);

} // namespace zelto
