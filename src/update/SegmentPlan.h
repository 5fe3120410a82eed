#pragma once

#include "update/ByteRanges.h"

#include <optional>
#include <vector>

// How the missing bytes of a package are shared out among the connections that fetch it: at
// first in up to one segment a connection, none smaller than the floor (a small file goes in
// one piece); later an idle connection takes a segment nobody works on, or else the back half
// of the largest remainder another connection still has to fetch (work stealing), so that the
// end of the file does not wait on the slowest connection.
namespace zelto {

struct TSegment {
    qint64 Next = 0; // the next byte to fetch
    qint64 End = 0;  // one past the segment's last byte; moves down when a half is taken away
    int Owner = -1;  // the connection working on it; -1 for none
    int Failures = 0; // failed attempts in a row, not counting one that brought a good part
    qint64 FetchedSinceFailure = 0;

    qint64 Remaining() const { return End - Next; }
};

class TSegmentPlan {
public:
    static constexpr qint64 kMinStolenBytes = 1024 * 1024;
    // An attempt that brought this much before it failed was no stall: the count starts again.
    static constexpr qint64 kGoodPartBytes = 1024 * 1024;

    TSegmentPlan(const std::vector<TByteRange> &missing, int connections, qint64 minSegmentBytes);

    int SegmentCount() const { return int(FSegments.size()); }
    const TSegment &Segment(int index) const { return FSegments[std::size_t(index)]; }

    // Gives the connection a segment nobody works on (the one that goes on at `next`, when
    // given); nothing when there is none.
    std::optional<int> Assign(int connection, std::optional<qint64> next = std::nullopt);
    // The back half of the largest remainder another connection works on, which then ends
    // where the half begins; nothing when no remainder is worth splitting.
    std::optional<int> TakeHalf(int connection);
    void Advance(int segment, qint64 bytes);
    // The connection lets go of the segment; a failed attempt counts against it.
    void Release(int segment, bool failed);

    bool Done() const;
    int MostFailures() const;

private:
    std::vector<TSegment> FSegments;
};

} // namespace zelto
