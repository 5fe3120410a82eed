#include "update/ByteRanges.h"

#include <algorithm>

namespace zelto {

void TByteRanges::Add(TByteRange range)
{
    if (range.Length() <= 0)
        return;
    // The first range that ends at or after the new one's start, and the first that starts
    // after its end: everything between them touches it and merges into it.
    auto first = std::lower_bound(FRanges.begin(), FRanges.end(), range.Begin,
        [](const TByteRange &held, qint64 begin) { return held.End < begin; });
    auto last = std::upper_bound(first, FRanges.end(), range.End,
        [](qint64 end, const TByteRange &held) { return end < held.Begin; });
    if (first != last) {
        range.Begin = std::min(range.Begin, first->Begin);
        range.End = std::max(range.End, (last - 1)->End);
    }
    first = FRanges.erase(first, last);
    FRanges.insert(first, range);
}

qint64 TByteRanges::Bytes() const
{
    qint64 bytes = 0;
    for (const TByteRange &range : FRanges)
        bytes += range.Length();
    return bytes;
}

std::vector<TByteRange> TByteRanges::Missing(qint64 length) const
{
    std::vector<TByteRange> missing;
    qint64 next = 0;
    for (const TByteRange &range : FRanges) {
        if (range.Begin >= length)
            break;
        if (range.Begin > next)
            missing.push_back({ next, range.Begin });
        next = std::max(next, range.End);
    }
    if (next < length)
        missing.push_back({ next, length });
    return missing;
}

} // namespace zelto
