/*
 * Keeps a sliding window of (time, total bytes) samples and derives the rate from the first and
 * last points.
 */
#include "update/TransferSpeed.h"

namespace zelto {
namespace {

constexpr qint64 kShortestSpanMs = 200;

} // namespace

void TTransferSpeed::Sample(qint64 atMs, qint64 totalBytes)
{
    if (!FPoints.empty() && totalBytes < FPoints.back().Bytes)
        FPoints.clear();
    FPoints.push_back({ atMs, totalBytes });
    // Two points always stay, and the front goes only while the second point is already kWindowMs
    // old, so the window can span somewhat more than two seconds.
    while (FPoints.size() > 2 && atMs - FPoints[1].AtMs >= kWindowMs)
        FPoints.pop_front();
}

std::optional<double> TTransferSpeed::BytesPerSecond() const
{
    if (FPoints.size() < 2)
        return std::nullopt;
    const qint64 span = FPoints.back().AtMs - FPoints.front().AtMs;
    if (span < kShortestSpanMs)
        return std::nullopt;
    // Example: 0 bytes at 0 ms and 500000 bytes at 1000 ms give 500000 bytes per second.
    return double(FPoints.back().Bytes - FPoints.front().Bytes) * 1000.0 / double(span);
}

} // namespace zelto
