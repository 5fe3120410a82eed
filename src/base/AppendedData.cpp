/*
 * Writes the 16-byte trailer as four little-endian 32-bit fields and reads it back. It also tests
 * whether a file starts with a PE32 image whose PE header sits at offset 256, the only layout for
 * which the fixed certificate-table entry offset holds.
 */
#include "base/AppendedData.h"

#include <QtEndian>

namespace zelto {
namespace {

constexpr qint64 kPeHeaderOffsetField = 0x3C;
constexpr qint64 kPeHeaderOffset = 256;
// The 4-byte PE signature plus the 20-byte file header put the optional-header magic at 280, and
// its two bytes end at 282, the probe size; a shorter or non-MZ start is refused before any of
// these reads.
constexpr qint64 kOptionalHeaderMagicOffset = kPeHeaderOffset + 24;
constexpr quint16 kPe32Magic = 0x10B;

} // namespace

QByteArray TConfigurationTrailer::ToBytes() const
{
    QByteArray bytes(kConfigurationTrailerSize, '\0');
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian<qint32>(FileSize, out);
    qToLittleEndian<qint32>(Length32, out + 4);
    qToLittleEndian<qint32>(Length64, out + 8);
    qToLittleEndian<qint32>(Flag, out + 12);
    return bytes;
}

TConfigurationTrailer TConfigurationTrailer::FromBytes(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() >= kConfigurationTrailerSize);
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    return { qFromLittleEndian<qint32>(in), qFromLittleEndian<qint32>(in + 4),
             qFromLittleEndian<qint32>(in + 8), qFromLittleEndian<qint32>(in + 12) };
}

bool IsPe32ImageWithHeaderAt256(QByteArrayView header)
{
    if (header.size() < kPe32HeaderProbeSize || !header.startsWith("MZ"))
        return false;
    const uchar *bytes = reinterpret_cast<const uchar *>(header.data());
    return qFromLittleEndian<quint32>(bytes + kPeHeaderOffsetField) == kPeHeaderOffset
        && header.sliced(kPeHeaderOffset, 4) == QByteArrayView("PE\0\0", 4)
        && qFromLittleEndian<quint16>(bytes + kOptionalHeaderMagicOffset) == kPe32Magic;
}

} // namespace zelto
