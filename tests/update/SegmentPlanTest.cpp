/*
 * Tests the bookkeeping for fetching one file over several connections. TByteRanges keeps the
 * ranges already held, merged, and reports the gaps. TSegmentPlan cuts those gaps into segments no
 * smaller than a floor, hands them to connections and lets an idle connection split the largest
 * remainder. It also counts repeated failures. TTransferSpeed turns byte totals sampled over time
 * into a rate.
 */
#include "update/SegmentPlan.h"
#include "update/TransferSpeed.h"

#include <gtest/gtest.h>

namespace zelto {

// Lets gtest print a range as half-open [Begin, End) in failure messages instead of as raw bytes.
inline void PrintTo(const TByteRange &range, std::ostream *out) { *out << '[' << range.Begin << ", " << range.End << ')'; }

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Turns a braced list into a vector so the case tables can write nested ranges where a vector
// member is expected.
std::vector<TByteRange> Ranges(std::initializer_list<TByteRange> ranges) { return ranges; }

TEST(ByteRanges, AddedRangesMergeAndTheRestIsMissing)
{
    const struct {
        const char *name;
        std::vector<TByteRange> added;
        std::vector<TByteRange> held;
        // Ranges are half-open: { 10, 20 } and { 20, 30 } touch and merge into { 10, 30 }, an
        // empty { 5, 5 } is dropped, and held ranges come back sorted however they were added.
        std::vector<TByteRange> missing; // of [0, 100)
    } cases[] = {
        { "nothing", {}, {}, { { 0, 100 } } },
        { "apart", { { 50, 60 }, { 10, 20 } }, { { 10, 20 }, { 50, 60 } }, { { 0, 10 }, { 20, 50 }, { 60, 100 } } },
        { "touching", { { 10, 20 }, { 20, 30 } }, { { 10, 30 } }, { { 0, 10 }, { 30, 100 } } },
        { "overlapping several", { { 10, 20 }, { 30, 40 }, { 15, 35 } }, { { 10, 40 } }, { { 0, 10 }, { 40, 100 } } },
        { "the same twice", { { 0, 100 }, { 0, 100 } }, { { 0, 100 } }, {} },
        { "empty", { { 5, 5 } }, {}, { { 0, 100 } } },
    };
    for (const auto &c : cases) {
        TByteRanges ranges;
        for (const TByteRange &range : c.added)
            ranges.Add(range);
        EXPECT_EQ(ranges.Ranges(), c.held) << c.name;
        EXPECT_EQ(ranges.Missing(100), c.missing) << c.name;
    }
}

TEST(SegmentPlan, MissingBytesAreSharedOutAboveTheFloor)
{
    const struct {
        const char *name;
        std::vector<TByteRange> missing;
        int connections;
        std::vector<TByteRange> segments;
    } cases[] = {
        { "small file in one piece", Ranges({ { 0, 3 * kMiB } }), 8, Ranges({ { 0, 3 * kMiB } }) },
        { "one segment a connection", Ranges({ { 0, 32 * kMiB } }), 4,
            Ranges({ { 0, 8 * kMiB }, { 8 * kMiB, 16 * kMiB }, { 16 * kMiB, 24 * kMiB }, { 24 * kMiB, 32 * kMiB } }) },
        { "no more segments than the floor allows", Ranges({ { 0, 9 * kMiB } }), 8,
            Ranges({ { 0, 9 * kMiB / 2 }, { 9 * kMiB / 2, 9 * kMiB } }) },
        { "gaps left by an earlier run", Ranges({ { kMiB, 2 * kMiB }, { 10 * kMiB, 30 * kMiB } }), 4,
            Ranges({ { kMiB, 2 * kMiB }, { 10 * kMiB, 15 * kMiB }, { 15 * kMiB, 20 * kMiB }, { 20 * kMiB, 25 * kMiB },
                { 25 * kMiB, 30 * kMiB } }) },
        { "nothing missing", {}, 8, {} },
    };
    for (const auto &c : cases) {
        // The floor is 4 MiB. 32 MiB over 4 connections gives four 8 MiB segments. 9 MiB over 8
        // connections gives only two 4.5 MiB segments, because three would fall below the floor. 3
        // MiB stays one segment. In the gaps case the 1 MiB gap is its own segment and the 20 MiB
        // gap is cut into four of 5 MiB.
        const TSegmentPlan plan(c.missing, c.connections, 4 * kMiB);
        std::vector<TByteRange> segments;
        for (int i = 0; i < plan.SegmentCount(); ++i)
            segments.push_back({ plan.Segment(i).Next, plan.Segment(i).End });
        EXPECT_EQ(segments, c.segments) << c.name;
        EXPECT_EQ(plan.Done(), c.segments.empty()) << c.name;
    }
}

TEST(SegmentPlan, IdleConnectionTakesTheBackHalfOfTheLargestRemainder)
{
    // Two segments: [0, 8) MiB and [8, 16) MiB. Once both have owners, a third Assign finds
    // nothing.
    TSegmentPlan plan(Ranges({ { 0, 16 * kMiB } }), 2, 4 * kMiB);
    ASSERT_EQ(plan.Assign(0, 0), 0);
    ASSERT_EQ(plan.Assign(1), 1);
    EXPECT_EQ(plan.Assign(1), std::nullopt) << "nothing left nobody works on";
    plan.Advance(1, 8 * kMiB); // connection 1 is done, connection 0 has fetched 2 MiB
    plan.Release(1, false);
    plan.Advance(0, 2 * kMiB);

    // Segment 0 has fetched 2 MiB, so 6 MiB remain in [2, 8) MiB. The split point is 2 + 6 / 2 = 5
    // MiB: segment 0 now ends there, and connection 1 owns [5, 8) MiB.
    const std::optional<int> half = plan.TakeHalf(1);
    ASSERT_TRUE(half);
    EXPECT_EQ(plan.Segment(0).End, 5 * kMiB);
    EXPECT_EQ(plan.Segment(*half).Next, 5 * kMiB);
    EXPECT_EQ(plan.Segment(*half).End, 8 * kMiB);
    EXPECT_EQ(plan.Segment(*half).Owner, 1);

    plan.Advance(0, 3 * kMiB - kMiB / 2); // half a MiB left: not worth splitting
    plan.Advance(*half, 2 * kMiB);
    plan.Release(*half, false);
    // Segment 0 now has [4.5, 5) MiB left and the new segment is finished, so there is no
    // remainder worth halving.
    EXPECT_EQ(plan.TakeHalf(1), std::nullopt);
}

// A trickle that brings a few bytes before each failure still counts as failing; a cut after a
// good part starts the count again.
TEST(SegmentPlan, FailedSegmentIsTakenAgainAndCountsUnlessAGoodPartCame)
{
    // With one connection the whole 8 MiB is one segment, so every attempt gets segment 0 back.
    TSegmentPlan plan(Ranges({ { 0, 8 * kMiB } }), 1, 4 * kMiB);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_EQ(plan.Assign(0), 0);
        plan.Advance(0, 20);
        plan.Release(0, true);
        // 20 bytes is below kGoodPartBytes, so each failure adds to the count: 1, 2, 3.
        EXPECT_EQ(plan.MostFailures(), attempt);
    }
    ASSERT_EQ(plan.Assign(0), 0);
    plan.Advance(0, TSegmentPlan::kGoodPartBytes);
    plan.Release(0, true);
    // A failure that follows a good part counts as the first one again.
    EXPECT_EQ(plan.MostFailures(), 1);
    // Three attempts of 20 bytes and one of kGoodPartBytes: Next = kGoodPartBytes + 60, so bytes
    // fetched before failures are kept.
    EXPECT_EQ(plan.Segment(0).Next, TSegmentPlan::kGoodPartBytes + 60) << "what came is kept";
}

TEST(TransferSpeed, BytesOverTheLastSeconds)
{
    TTransferSpeed speed;
    // Samples are a time and the running byte total. From a single sample no rate can be derived.
    speed.Sample(0, 0);
    EXPECT_EQ(speed.BytesPerSecond(), std::nullopt);
    speed.Sample(1000, 1000);
    // 1000 bytes in 1000 time units gives 1000 per second, so the time is in milliseconds.
    EXPECT_DOUBLE_EQ(*speed.BytesPerSecond(), 1000.0);
    speed.Sample(5000, 9000); // the first second has left the window
    // The rate comes from the sample at 1000 onward: (9000 − 1000) bytes over (5000 − 1000) ms =
    // 2000 per second.
    EXPECT_DOUBLE_EQ(*speed.BytesPerSecond(), 2000.0);
    speed.Sample(5100, 10); // started over
    // The total fell from 9000 to 10, which is treated as a new transfer, so there is no rate yet.
    EXPECT_EQ(speed.BytesPerSecond(), std::nullopt);
}

} // namespace
} // namespace zelto
