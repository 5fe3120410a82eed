#pragma once

#include <QByteArrayView>
#include <QIODevice>

// Large downloads go to their files in pieces of 64 KiB. A single write of a whole buffer
// (1 MiB and more) makes the kernel take large page-cache folios, and on virtual machines that
// hand free memory back to their host the first touch of those is slow: half of the 512 MiB
// installs took 2.5-6 s instead of 1 s, almost all of it in the kernel's copy into the page
// cache.
namespace zelto::os {

// Writes all of `bytes` at the device's position; false as soon as a piece is not written whole.
bool WriteInPieces(QIODevice &device, QByteArrayView bytes);

} // namespace zelto::os
