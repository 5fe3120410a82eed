#pragma once

#include <QtGlobal>

#include <deque>
#include <optional>

// The speed of a transfer as the player sees it: bytes over the last couple of seconds, from
// samples of the running total. A total that goes back (a new package, a transfer started
// over) begins the measure again.
namespace zelto {

class TTransferSpeed {
public:
    static constexpr qint64 kWindowMs = 2000;

    void Sample(qint64 atMs, qint64 totalBytes);
    // Nothing until two samples lie far enough apart to say.
    std::optional<double> BytesPerSecond() const;

private:
    struct TPoint {
        qint64 AtMs;
        qint64 Bytes;
    };
    std::deque<TPoint> FPoints;
};

} // namespace zelto
