/*
 * Splits the missing byte ranges into segments and tracks which connection fetches each one. The
 * constructor fixes the first split. Connections then get a segment index from Assign or TakeHalf,
 * call Advance as bytes arrive, and call Release when they stop. Segments are only appended, never
 * removed, so an index once handed out stays valid.
 */
#include "update/SegmentPlan.h"

#include <algorithm>

namespace zelto {

TSegmentPlan::TSegmentPlan(const std::vector<TByteRange> &missing, int connections, qint64 minSegmentBytes)
{
    qint64 total = 0;
    for (const TByteRange &range : missing)
        total += range.Length();
    // Example: 10 MiB missing, a 4 MiB floor and 8 connections give 10/4 = 2 pieces of 5 MiB. With
    // 100 KiB missing and the same floor the division gives 0, which is clamped up to 1 piece.
    const qint64 pieces = std::clamp<qint64>(total / std::max<qint64>(minSegmentBytes, 1), 1, std::max(connections, 1));
    const qint64 pieceBytes = std::max<qint64>((total + pieces - 1) / pieces, 1);
    for (const TByteRange &range : missing) {
        // Each range is cut into equal parts no larger than pieceBytes, so no segment spans two
        // ranges. A 7 MiB range with 5 MiB pieces gives 2 segments, 0–3.5 and 3.5–7 MiB.
        const qint64 count = (range.Length() + pieceBytes - 1) / pieceBytes;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 begin = range.Begin + range.Length() * i / count;
            const qint64 end = range.Begin + range.Length() * (i + 1) / count;
            FSegments.push_back({ begin, end });
        }
    }
}

std::optional<int> TSegmentPlan::Assign(int connection, std::optional<qint64> next)
{
    for (std::size_t i = 0; i < FSegments.size(); ++i) {
        TSegment &segment = FSegments[i];
        // When `next` is given, only an unowned segment whose Next equals it qualifies; the first
        // match in index order wins.
        if (segment.Owner < 0 && segment.Remaining() > 0 && (!next || segment.Next == *next)) {
            segment.Owner = connection;
            return int(i);
        }
    }
    return std::nullopt;
}

std::optional<int> TSegmentPlan::TakeHalf(int connection)
{
    const auto busiest = std::max_element(FSegments.begin(), FSegments.end(), [](const TSegment &a, const TSegment &b) {
        // Unowned segments weigh 0 here, so one is picked only when no owned segment has bytes
        // left, and the Owner check below then refuses it.
        return (a.Owner >= 0 ? a.Remaining() : 0) < (b.Owner >= 0 ? b.Remaining() : 0);
    });
    // At least 2 MiB must remain, so that each half keeps kMinStolenBytes.
    if (busiest == FSegments.end() || busiest->Owner < 0 || busiest->Remaining() < 2 * kMinStolenBytes)
        return std::nullopt;
    // Example: Next 10 MiB and End 14 MiB give half 12 MiB. The owner keeps 10–12 MiB, and the new
    // segment 12–14 MiB belongs to `connection` at once.
    const qint64 half = busiest->Next + busiest->Remaining() / 2;
    const qint64 end = busiest->End;
    busiest->End = half;
    FSegments.push_back({ half, end, connection });
    return int(FSegments.size() - 1);
}

void TSegmentPlan::Advance(int segment, qint64 bytes)
{
    TSegment &advanced = FSegments[std::size_t(segment)];
    // Bytes past End are clipped, since TakeHalf may have lowered End below what the owner's
    // running request still brings.
    const qint64 next = std::min(advanced.Next + bytes, advanced.End);
    advanced.FetchedSinceFailure += next - advanced.Next;
    advanced.Next = next;
}

void TSegmentPlan::Release(int segment, bool failed)
{
    TSegment &released = FSegments[std::size_t(segment)];
    released.Owner = -1;
    if (!failed)
        return;
    // A failure after at least kGoodPartBytes of progress restarts the streak at 1; otherwise the
    // streak grows, and MostFailures reports the largest one.
    released.Failures = released.FetchedSinceFailure >= kGoodPartBytes ? 1 : released.Failures + 1;
    released.FetchedSinceFailure = 0;
}

bool TSegmentPlan::Done() const
{
    return std::all_of(FSegments.begin(), FSegments.end(), [](const TSegment &segment) { return segment.Remaining() == 0; });
}

int TSegmentPlan::MostFailures() const
{
    int most = 0;
    for (const TSegment &segment : FSegments)
        most = std::max(most, segment.Failures);
    return most;
}

} // namespace zelto
