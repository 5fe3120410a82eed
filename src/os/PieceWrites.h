#pragma once

#include <QByteArrayView>
#include <QIODevice>

// Large downloads go to their files in pieces of 64 KiB. On a virtual machine that hands free
// memory back to its host, single writes of a whole buffer (1 MiB and more) left half of the
// 512 MiB installs at 2.5-6 s instead of 1 s, almost all of it in the kernel's copy into the
// page cache; written in 64 KiB pieces, none were.
namespace zelto::os {

// Writes all of `bytes` at the device's position; false as soon as a piece is not written whole.
bool WriteInPieces(QIODevice &device, QByteArrayView bytes);

} // namespace zelto::os
