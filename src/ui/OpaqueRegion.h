#pragma once

#include <QImage>
#include <QRegion>

// The part of a picture that covers what is behind it: the pixels at least half opaque, as
// Qt's alpha mask draws the line. Built from the alpha bytes in one pass; the mask's own way
// (a converted copy, a bitmap, then the region) took about 3 ms of the launcher's start for
// its window-sized picture.
namespace zelto {

QRegion OpaqueRegion(const QImage &picture);

} // namespace zelto
