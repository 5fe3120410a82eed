/*
 * Writes a buffer as consecutive 64 KiB slices, stopping at the first short write.
 */
#include "os/PieceWrites.h"

#include <algorithm>

namespace zelto::os {
namespace {

constexpr qsizetype kPieceBytes = 64 * 1024;

} // namespace

bool WriteInPieces(QIODevice &device, QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size(); at += kPieceBytes) {
        // The last slice takes the rest: 150 KiB goes as 64, 64 and 22.
        const QByteArrayView piece = bytes.sliced(at, std::min(kPieceBytes, bytes.size() - at));
        if (device.write(piece.data(), piece.size()) != piece.size())
            return false;
    }
    return true;
}

} // namespace zelto::os
