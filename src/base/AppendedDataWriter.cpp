/*
 * Builds the bytes appended after a program image, and separately acts as a code signer by
 * appending a certificate table and patching its entry. Both refuse input whose offsets or sizes
 * would overflow a signed 32-bit field.
 */
#include "base/AppendedDataWriter.h"

#include "base/AppendedData.h"
#include "base/ConfigurationBlock.h"

#include <QtEndian>

#include <limits>

namespace zelto {
namespace {

constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();

} // namespace

std::optional<QByteArray> BuildAppendedData(qint64 imageSize, const TAppendedContent &content)
{
    const qint64 total = imageSize + content.skinStream.size() + kConfigurationBlockSize
        + content.package32.size() + content.package64.size() + kConfigurationTrailerSize;
    // Checking the whole file size against the 32-bit limit covers every qint32 cast below; e.g. a
    // 1000-byte image, a 200-byte skin and no packages give 1000+200+2348+16 = 3564.
    if (imageSize < 0 || total > kInt32Max)
        return std::nullopt;

    TLauncherConfiguration record = content.record;
    // The skin starts right where the image ends, so its offset is the image size.
    record.nSkinOffset = qint32(imageSize);
    record.nSkinSize = qint32(content.skinStream.size());

    TConfigurationTrailer trailer;
    trailer.FileSize = qint32(imageSize);
    trailer.Length32 = qint32(content.package32.size());
    trailer.Length64 = qint32(content.package64.size());

    QByteArray appended;
    appended.reserve(total - imageSize);
    appended += content.skinStream;
    appended += EncipherConfigurationBlock(record);
    appended += content.package32;
    appended += content.package64;
    appended += trailer.ToBytes();
    return appended;
}

bool AppendCertificateTable(QByteArray &image, const QByteArray &certificateTable, int filler)
{
    if (!IsPe32ImageWithHeaderAt256(image) || filler < 0 || filler > kMaxCertificateFiller
        || certificateTable.isEmpty() || image.size() + filler + certificateTable.size() > kInt32Max)
        return false;
    image.append(filler, '\0');
    // Taken after the zero filler, so the recorded offset points at the table itself: a 5000-byte
    // image with filler 3 records 5003.
    const qint32 offset = qint32(image.size());
    image += certificateTable;
    uchar *entry = reinterpret_cast<uchar *>(image.data()) + kCertificateEntryOffset;
    qToLittleEndian<qint32>(offset, entry);
    qToLittleEndian<qint32>(qint32(certificateTable.size()), entry + 4);
    return true;
}

} // namespace zelto
