/*
 * Finds and reads the configuration a packed launcher carries at the end of its file.
 * SearchTrailerSkip measures how many bytes follow the trailer in a signed PE image, and
 * ComputeTrailerSkip caches that per file. ReadConfigurationFrom then reads the trailer at that
 * skip, checks its flag, reads the block the trailer points to and deciphers it, recording the
 * first failing step as the fault. File access goes through ReadRange, so damaged stored lengths
 * lead to a fault rather than a read past the file.
 */
#include "base/ConfigurationReader.h"

#include "base/ConfigurationBlock.h"
#include "base/Termination.h"
#include "base/Trace.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <optional>

namespace zelto {
namespace {

constexpr int kTrailerCandidates = 100;

// Exactly `length` bytes at `offset`, or nothing when that range is not inside the file.
std::optional<QByteArray> ReadRange(QIODevice &file, qint64 offset, qint64 length)
{
    // Comparing length with size minus offset, instead of adding offset and length, keeps a huge
    // stored length from overflowing.
    if (offset < 0 || length < 0 || length > file.size() - offset || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(length);
    // A short read counts as out of range too.
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

// Reads four little-endian bytes with no bounds check, so the caller must pass an offset at least
// four bytes before the end of the buffer.
qint32 Int32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

} // namespace

namespace {

QString &RunningExecutableOverride()
{
    // Function-local static, so the override exists before any caller uses it and starts empty.
    static QString path;
    return path;
}

} // namespace

QString RunningExecutablePath()
{
    const QString &path = RunningExecutableOverride();
    return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
}

void SetRunningExecutablePath(const QString &path) { RunningExecutableOverride() = path; }

qint64 SearchTrailerSkip(QIODevice &file)
{
    const std::optional<QByteArray> header = ReadRange(file, 0, kCertificateEntryOffset + 8);
    if (!header || !IsPe32ImageWithHeaderAt256(*header))
        return 0;
    // Offset and size of the certificate table, the two 32-bit fields of its data-directory entry.
    const qint64 certificateOffset = Int32At(*header, kCertificateEntryOffset);
    const qint64 certificateSize = Int32At(*header, kCertificateEntryOffset + 4);
    const qint64 fileSize = file.size();
    if (certificateOffset <= 0 || certificateSize <= 0 || certificateOffset + certificateSize > fileSize)
        return 0;

    // A trailer may end up to 87 bytes before the certificate table; the first candidates
    // overlap the table itself, as the signed launchers in the field were searched.
    for (int i = 0; i < kTrailerCandidates; ++i) {
        // Example: with the certificate table at offset 900, 100 bytes long and ending a 1000-byte
        // file, candidate 0 starts at 896 and candidate 99 at 797; a flag at 896 gives a skip of
        // 104 minus the trailer size.
        const qint64 start = fileSize - certificateSize - 4 - i;
        const std::optional<QByteArray> candidate = ReadRange(file, start, kConfigurationTrailerSize);
        if (!candidate || Int32At(*candidate, 12) != kConfigurationTrailerFlag)
            continue;
        const qint64 skip = certificateOffset + certificateSize - (start + kConfigurationTrailerSize);
        // The first flagged candidate decides; a skip that would put the trailer past either end
        // of the file gives 0 instead of trying later candidates.
        return skip >= 0 && skip <= fileSize - kConfigurationTrailerSize ? skip : 0;
    }
    return 0;
}

qint64 ComputeTrailerSkip(QFile &file)
{
    static QMutex mutex;
    static QHash<QString, qint64> skips;

    const QFileInfo info(file.fileName());
    // Keys on the canonical path so two spellings of one file share an entry; a path with no
    // canonical form, such as a missing file, uses its absolute path.
    const QString key = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    // The search runs under the lock, so concurrent first calls are serialised and only the first
    // caller for a path searches.
    QMutexLocker lock(&mutex);
    const auto found = skips.constFind(key);
    if (found != skips.constEnd())
        return *found;
    const qint64 skip = SearchTrailerSkip(file);
    // A 0 result is cached as well, so an unsigned file is not searched again.
    skips.insert(key, skip);
    return skip;
}

QString TConfigurationRead::Describe() const
{
    switch (fault) {
    case TConfigurationFault::None:
        return QStringLiteral("configuration read");
    case TConfigurationFault::Unreadable:
        return QStringLiteral("cannot be opened or read");
    case TConfigurationFault::ShorterThanTrailer:
        return QStringLiteral("is %1 bytes long (%2 after the trailer skip), too short for the %3-byte configuration trailer")
            .arg(location.fileSize).arg(location.fileSize - location.skip).arg(kConfigurationTrailerSize);
    case TConfigurationFault::NoTrailer:
        return QStringLiteral("no configuration trailer: field 'Flag' is %1, not %2 (not a packed launcher?)")
            .arg(location.trailer.Flag).arg(kConfigurationTrailerFlag);
    case TConfigurationFault::BlockOutsideFile:
        return QStringLiteral("the configuration block would start at offset %1, outside the file "
                              "(trailer Length32 %2, Length64 %3; file size %4, skip %5)")
            .arg(location.BlockOffset()).arg(location.trailer.Length32).arg(location.trailer.Length64)
            .arg(location.fileSize).arg(location.skip);
    case TConfigurationFault::Undecipherable:
        return QStringLiteral("the configuration block at offset %1 does not decipher to a %2-byte record")
            .arg(location.BlockOffset()).arg(TLauncherConfiguration::kSize);
    }
    return {};
}

std::optional<TAppendedDataLocation> ReadAppendedDataLocation(QIODevice &file, qint64 skip)
{
    TAppendedDataLocation location;
    location.fileSize = file.size();
    location.skip = skip;
    const std::optional<QByteArray> trailer = ReadRange(file, location.TrailerOffset(), kConfigurationTrailerSize);
    if (!trailer)
        return std::nullopt;
    location.trailer = TConfigurationTrailer::FromBytes(*trailer);
    return location;
}

TConfigurationRead ReadConfigurationFrom(QIODevice &file, qint64 skip)
{
    TConfigurationRead read;
    // Size and skip are set before any check so that Describe can report them for every fault,
    // including Unreadable.
    read.location.fileSize = file.size();
    read.location.skip = skip;
    if (!file.isReadable())
        return read;

    const std::optional<TAppendedDataLocation> location = ReadAppendedDataLocation(file, skip);
    if (!location) {
        read.fault = TConfigurationFault::ShorterThanTrailer;
        return read;
    }
    read.location = *location;
    // Without its flag the file was never packed: its last bytes are no record to read.
    if (read.location.trailer.Flag != kConfigurationTrailerFlag) {
        read.fault = TConfigurationFault::NoTrailer;
        return read;
    }

    // BlockOffset comes from the trailer's stored lengths, so ReadRange is what rejects a block
    // placed outside the file.
    const std::optional<QByteArray> block = ReadRange(file, read.location.BlockOffset(), kConfigurationBlockSize);
    if (!block) {
        read.fault = TConfigurationFault::BlockOutsideFile;
        return read;
    }
    const std::optional<TLauncherConfiguration> record = DecipherConfigurationBlock(*block);
    if (!record) {
        read.fault = TConfigurationFault::Undecipherable;
        return read;
    }
    read.record = *record;
    read.fault = TConfigurationFault::None;
    return read;
}

TConfigurationRead LoadLauncherConfiguration(const QString &path)
{
    QFile file(path);
    // A default read: fault Unreadable, zero location, zero record.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadConfigurationFrom(file, ComputeTrailerSkip(file));
}

TLauncherConfiguration ReadLauncherConfiguration(const QString &path)
{
    const TConfigurationRead read = LoadLauncherConfiguration(path);
    if (!read.Ok()) {
        Trace(QStringLiteral("ReadLauncherConfiguration %1: %2").arg(path, read.Describe()));
        // Termination is only requested: this call still returns, giving the zero record.
        RequestApplicationTermination();
    }
    return read.record;
}

// A failed read gives the zero record's title, after the same trace and termination request.
QString ReadTitle(const QString &path) { return ReadLauncherConfiguration(path).sTitle.Text(); }

QByteArray ReadSkinStreamFrom(QIODevice &file, const TLauncherConfiguration &record)
{
    // A negative offset or size, or a range reaching past the end, yields an empty stream; a size
    // of 0 also gives an empty one.
    return ReadRange(file, record.nSkinOffset, record.nSkinSize).value_or(QByteArray());
}

QByteArray ReadSkinStream(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Bypasses ReadLauncherConfiguration, so a failure neither traces nor requests termination.
    const TConfigurationRead read = ReadConfigurationFrom(file, ComputeTrailerSkip(file));
    return read.Ok() ? ReadSkinStreamFrom(file, read.record) : QByteArray();
}

} // namespace zelto
