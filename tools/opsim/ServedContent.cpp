/*
 * Turns one scenario entry's content member into bytes the simulator can serve, and answers GET
 * requests for them with byte ranges. FromEntry requires exactly one content key and keeps it as
 * inline bytes, a file path or a generated size. Open then gives a TBodySource whose Read pulls
 * pieces on demand, and FileReply narrows that source to the range AnswerToRange picks from the
 * Range header. Validators derive the ETag and Last-Modified from the size and a modification
 * time; for content other than a file, that time moves one second per revision.
 */
#include "ServedContent.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace zelto::opsim {

// FromEntry counts these members to require exactly one; AddFile and AddAlbum append them to the
// members an entry may have.
const QStringList TServedContent::kKeys{"text", "base64", "document", "file", "generate"};

namespace {

// The splitmix64 mixer that GeneratedBytes applies to each 8-byte word index. The same input
// always gives the same 64 bits, so a byte is the same on every request, whatever offset it is
// read from.
quint64 SplitMix64(quint64 value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

TBodySource FileSource(const QString &path)
{
    // Shared, so every copy of the returned Read keeps the file open for as long as any copy
    // lives.
    auto file = std::make_shared<QFile>(path);
    // A file that cannot be opened answers as an empty body of size 0 rather than failing.
    if (!file->open(QIODevice::ReadOnly))
        return {0, [](qint64, qint64) { return QByteArray(); }};
    return {file->size(), [file](qint64 offset, qint64 length) {
                // Seeks on each call, so pieces may be read in any order; a failed seek gives an
                // empty piece.
                return file->seek(offset) ? file->read(length) : QByteArray();
            }};
}

std::optional<qint64> DecimalAt(const QByteArray &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Rejects a failed parse, a negative number and a leading '+', which toLongLong would accept,
    // so "bytes=+5-" is answered whole.
    return ok && value >= 0 && !text.startsWith('+') ? std::optional(value) : std::nullopt;
}

} // namespace

TServedContent TServedContent::FromEntry(const TSectionReader &entry, const TServiceContext &context)
{
    QStringList given;
    for (const QString &key : kKeys)
        if (entry.Has(key))
            given << key;
    // Zero members and several members fail alike, and the message lists all five keys.
    if (given.size() != 1)
        entry.Fail(QStringLiteral("give exactly one of %1").arg(kKeys.join(QStringLiteral(", "))));
    TServedContent content;
    const QString key = given.first();
    if (key == QLatin1String("text")) {
        content.FBytes = entry.Text(key, QString()).toUtf8();
    } else if (key == QLatin1String("base64")) {
        // Abort mode makes any character outside Base64 a failure instead of skipping it.
        const auto decoded = QByteArray::fromBase64Encoding(entry.Text(key, QString()).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            entry.Fail(QStringLiteral("\"base64\" is not Base64"));
        content.FBytes = *decoded;
    } else if (key == QLatin1String("document")) {
        content.FBytes = entry.DocumentText().toUtf8();
    } else if (key == QLatin1String("file")) {
        content.FKind = TKind::File;
        // The path is resolved now but the file is only read when served, so Size and Validators
        // follow later changes to it.
        content.FPath = context.ScenarioFile(entry.Text(key, QString()));
        if (!QFileInfo(content.FPath).isFile() || !QFileInfo(content.FPath).isReadable())
            entry.Fail(QStringLiteral("cannot read the file %1").arg(content.FPath));
    } else {
        content.FKind = TKind::Generated;
        content.FSize = entry.ByteCount(key, 0);
    }
    return content;
}

qint64 TServedContent::Size() const
{
    switch (FKind) {
    // Read anew on every call, so a file that grows or shrinks between requests reports its new
    // size.
    case TKind::File: return QFileInfo(FPath).size();
    case TKind::Generated: return FSize;
    case TKind::Inline: break;
    }
    return FBytes.size();
}

TBodySource TServedContent::Open(qint64 revision) const
{
    switch (FKind) {
    case TKind::File: return FileSource(FPath);
    case TKind::Generated:
        return {FSize, [revision](qint64 offset, qint64 length) { return GeneratedBytes(offset, length, revision); }};
    case TKind::Inline: break;
    }
    // The lambda captures its own copy of the bytes; mid clips a read that runs past the end,
    // giving a short or empty piece.
    const QByteArray bytes = FBytes;
    return {bytes.size(), [bytes](qint64 offset, qint64 length) { return bytes.mid(offset, length); }};
}

QList<QPair<QByteArray, QByteArray>> TServedContent::Validators(qint64 revision) const
{
    static const QDateTime kFirstRevision(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // A file uses its own modification time; other content uses a fixed start time plus one second
    // per revision, so each revision of generated content gets another date and ETag.
    const QDateTime modified = FKind == TKind::File ? QFileInfo(FPath).lastModified().toUTC() : kFirstRevision.addSecs(revision);
    // Size and millisecond time in hex: 4096 bytes at a time of 1000 ms give "1000-3e8".
    return { { "ETag", '"' + QByteArray::number(Size(), 16) + '-' + QByteArray::number(modified.toMSecsSinceEpoch(), 16) + '"' },
        { "Last-Modified",
            QLocale(QLocale::English).toString(modified, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1() } };
}

QByteArray GeneratedBytes(qint64 offset, qint64 length, qint64 revision)
{
    constexpr int kRevisionShift = 40;
    // A negative length gives an empty result.
    QByteArray bytes(std::max<qint64>(length, 0), Qt::Uninitialized);
    for (qint64 i = 0; i < bytes.size();) {
        const qint64 position = offset + i;
        uchar word[8];
        // Word n of revision r is splitmix64(n + r·2^40), so revisions share no inputs while the
        // content stays under 2^40 words (8 TiB).
        qToLittleEndian(SplitMix64(quint64(position / 8) + (quint64(revision) << kRevisionShift)), word);
        // Starts mid-word when the position is not a multiple of 8: offset 13, length 5 takes
        // bytes 5 to 7 of word 1, then bytes 0 and 1 of word 2.
        for (qint64 inWord = position % 8; inWord < 8 && i < bytes.size(); ++inWord, ++i)
            bytes[i] = char(word[inWord]);
    }
    return bytes;
}

TRangeAnswer AnswerToRange(const QByteArray &header, qint64 size)
{
    const QByteArray prefix = "bytes=";
    const QByteArray asked = header.trimmed();
    // Anything other than a single "bytes=" range, such as a list, gets the default Whole answer.
    if (!asked.startsWith(prefix) || asked.contains(','))
        return {};
    const QByteArray range = asked.mid(prefix.size()).trimmed();
    const qsizetype dash = range.indexOf('-');
    if (dash < 0)
        return {};
    const QByteArray firstText = range.left(dash).trimmed();
    const QByteArray lastText = range.mid(dash + 1).trimmed();
    const TRangeAnswer unsatisfiable{TRangeAnswer::TKind::Unsatisfiable};
    if (firstText.isEmpty()) { // the last n bytes
        const std::optional<qint64> suffix = DecimalAt(lastText);
        if (!suffix)
            return {};
        // A zero suffix or an empty body leaves no byte to send, so "bytes=-0" is unsatisfiable.
        if (*suffix == 0 || size == 0)
            return unsatisfiable;
        // A suffix longer than the body takes all of it: with size 1000, "-200" gives 800–999 and
        // "-5000" gives 0–999.
        return {TRangeAnswer::TKind::Part, size - std::min(*suffix, size), size - 1};
    }
    const std::optional<qint64> first = DecimalAt(firstText);
    const std::optional<qint64> last = lastText.isEmpty() ? std::optional<qint64>(size - 1) : DecimalAt(lastText);
    // A malformed number or a reversed range such as "5-2" is ignored and answered whole.
    if (!first || !last || (!lastText.isEmpty() && *last < *first))
        return {};
    // Only a start past the end is unsatisfiable; an end past it is clipped. With size 1000,
    // "990-2000" gives 990–999 and "1000-" gives 416.
    if (*first >= size)
        return unsatisfiable;
    return {TRangeAnswer::TKind::Part, *first, std::min(*last, size - 1)};
}

TReply FileReply(const TBodySource &body, const QByteArray &rangeHeader, const QByteArray &contentType)
{
    TReply reply;
    reply.ContentType = contentType;
    reply.Headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    const TRangeAnswer range = AnswerToRange(rangeHeader, body.Size);
    switch (range.Kind) {
    case TRangeAnswer::TKind::Whole:
        reply.Source = body;
        break;
    case TRangeAnswer::TKind::Unsatisfiable:
        reply.Status = 416;
        reply.Headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(body.Size)));
        reply.Note = QStringLiteral("range not satisfiable: ") + QString::fromLatin1(rangeHeader);
        break;
    case TRangeAnswer::TKind::Part: {
        reply.Status = 206;
        reply.Headers.append(qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(range.First) + '-'
                + QByteArray::number(range.Last) + '/' + QByteArray::number(body.Size)));
        const auto read = body.Read;
        const qint64 first = range.First;
        // Offsets within the part are shifted by First: reading offset 0 of the part 500–999 reads
        // byte 500 of the body.
        reply.Source = TBodySource{range.Last - range.First + 1,
            [read, first](qint64 offset, qint64 length) { return read(first + offset, length); }};
        break;
    }
    }
    return reply;
}

} // namespace zelto::opsim
