#pragma once

#include "SectionReader.h"
#include "Service.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The content of a file the simulator serves, as one scenario entry gives it: exactly one of
// "text" (served as UTF-8), "base64", "document" (JSON, compact), "file" (a path, relative to
// the scenario file or absolute) or "generate" (a size: deterministic bytes made as they are
// sent). Files and generated content are read piece by piece, never held whole.
namespace zelto::opsim {

class TServedContent {
public:
    static const QStringList kKeys; // the members that give content

    // Throws TScenarioError, naming the entry, unless exactly one member gives content (and a
    // file can be read).
    static TServedContent FromEntry(const TSectionReader &entry, const TServiceContext &context);

    qint64 Size() const; // a file's size as it is now
    // The bytes for one answer; a file that can no longer be read gives an empty body.
    // Generated content comes in revisions, each with other bytes.
    TBodySource Open(qint64 revision = 0) const;
    bool Generated() const { return FKind == TKind::Generated; }
    // What tells one revision from another, as web servers send it: an ETag and a Last-Modified
    // date (a file's own, as it is now).
    QList<QPair<QByteArray, QByteArray>> Validators(qint64 revision) const;

private:
    enum class TKind { Inline, File, Generated };
    TKind FKind = TKind::Inline;
    QByteArray FBytes;   // Inline
    QString FPath;       // File
    qint64 FSize = 0;    // Generated
};

// The generated content: byte p is byte p % 8 (little-endian) of splitmix64(p / 8), and in
// revision r of splitmix64(p / 8 + r * 2^40).
QByteArray GeneratedBytes(qint64 offset, qint64 length, qint64 revision = 0);

// The part of a body of `size` bytes that a Range header asks for.
struct TRangeAnswer {
    enum class TKind { Whole, Part, Unsatisfiable } Kind = TKind::Whole;
    qint64 First = 0;
    qint64 Last = 0; // inclusive
};
// One range of "bytes=" ("first-last", "first-", "-suffix"); anything else (several ranges)
// is answered whole, as servers ignore a Range they do not serve.
TRangeAnswer AnswerToRange(const QByteArray &header, qint64 size);

// A file's answer to a GET: 200 whole, 206 with Content-Range, 416 for a range past the end.
TReply FileReply(const TBodySource &body, const QByteArray &rangeHeader, const QByteArray &contentType);

} // namespace zelto::opsim
