#include "ui/OpaqueRegion.h"

#include <vector>

namespace zelto {
namespace {

// Alpha is the top byte: a pixel is at least half opaque (alpha 128 or more) when its top bit
// is set.
constexpr QRgb kOpaqueFrom = 0x80000000u;

// The opaque runs of one row, as [start, end) pairs.
void OpaqueRuns(const QRgb *row, int width, std::vector<int> &runs)
{
    runs.clear();
    int x = 0;
    while (x < width) {
        while (x < width && row[x] < kOpaqueFrom)
            ++x;
        if (x == width)
            break;
        const int start = x;
        while (x < width && row[x] >= kOpaqueFrom)
            ++x;
        runs.push_back(start);
        runs.push_back(x);
    }
}

} // namespace

QRegion OpaqueRegion(const QImage &picture)
{
    if (picture.isNull())
        return {};
    if (!picture.hasAlphaChannel())
        return QRegion(picture.rect());
    // Premultiplied or not, the alpha byte is the same.
    const QImage argb = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32);
    // Rows with the same runs make one band; the bands come out in the order QRegion keeps.
    std::vector<QRect> rects;
    std::vector<int> runs, bandRuns;
    int bandTop = 0;
    const auto closeBand = [&](int bottom) {
        for (size_t i = 0; i < bandRuns.size(); i += 2)
            rects.emplace_back(QPoint(bandRuns[i], bandTop), QPoint(bandRuns[i + 1] - 1, bottom - 1));
    };
    for (int y = 0; y < argb.height(); ++y) {
        OpaqueRuns(reinterpret_cast<const QRgb *>(argb.constScanLine(y)), argb.width(), runs);
        if (runs == bandRuns)
            continue;
        closeBand(y);
        bandRuns.swap(runs);
        bandTop = y;
    }
    closeBand(argb.height());
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace zelto
