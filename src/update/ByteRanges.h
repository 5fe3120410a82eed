#pragma once

#include <QtGlobal>

#include <vector>

// Which bytes of a file are there: a set of half-open ranges [Begin, End), kept sorted and
// merged, so that adding the same bytes twice counts them once.
namespace zelto {

struct TByteRange {
    qint64 Begin = 0;
    qint64 End = 0; // one past the last byte

    qint64 Length() const { return End - Begin; }
    bool operator==(const TByteRange &) const = default;
};

class TByteRanges {
public:
    void Add(TByteRange range);
    qint64 Bytes() const;
    // The ranges of [0, length) not yet held, in order.
    std::vector<TByteRange> Missing(qint64 length) const;
    const std::vector<TByteRange> &Ranges() const { return FRanges; }

private:
    std::vector<TByteRange> FRanges;
};

} // namespace zelto
