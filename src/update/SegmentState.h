#pragma once

#include "update/ByteRanges.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The state file kept next to a package while it is fetched in segments: which bytes of the
// partial file are the served file's, for which address, length and validator (the answer's
// ETag, else its Last-Modified). A launcher stopped in the middle goes on from it at its next
// start; a state file that is missing, damaged or made for another file means starting over.
namespace zelto {

struct TSegmentState {
    QString Url;
    qint64 Length = 0;
    QByteArray Validator; // empty when the server sends none
    TByteRanges Done;

    bool Complete() const { return Done.Bytes() == Length; }
};

// "<package>.segments"
QString SegmentStatePath(const QString &packagePath);

// Nothing when the file is missing, is not a state file or holds ranges outside its length.
std::optional<TSegmentState> LoadSegmentState(const QString &path);
bool SaveSegmentState(const QString &path, const TSegmentState &state);

} // namespace zelto
