#include "support/HostileArchives.h"

#include <QtEndian>

#include <sys/stat.h>
#include <zlib.h>

namespace zelto::testing {
namespace {

// Appends little-endian integers and bytes.
class TBytes {
public:
    template <typename T>
    TBytes &Le(T value)
    {
        char out[sizeof(T)];
        qToLittleEndian(value, out);
        FBytes.append(out, sizeof(T));
        return *this;
    }
    TBytes &Raw(QByteArrayView bytes)
    {
        FBytes.append(bytes);
        return *this;
    }
    // RAR 5's variable-length integer: seven bits a byte, low bits first.
    TBytes &Vint(quint64 value)
    {
        do {
            const quint8 low = value & 0x7F;
            value >>= 7;
            FBytes.append(char(low | (value ? 0x80 : 0)));
        } while (value);
        return *this;
    }
    const QByteArray &Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

quint32 Crc32(QByteArrayView bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
}

// The Unix mode of an entry as zip and RAR 4 attributes carry it.
quint32 UnixMode(TArchiveEntryType type)
{
    switch (type) {
    case TArchiveEntryType::Folder: return S_IFDIR | 0755;
    case TArchiveEntryType::Symlink: return S_IFLNK | 0777;
    case TArchiveEntryType::CharDevice: return S_IFCHR | 0666;
    case TArchiveEntryType::Fifo: return S_IFIFO | 0644;
    case TArchiveEntryType::File:
    case TArchiveEntryType::Hardlink: break;
    }
    return S_IFREG | 0644;
}

} // namespace

QByteArray ZipArchive(const QList<TArchiveEntry> &entries)
{
    constexpr quint16 kUtf8Flag = 0x0800;
    constexpr quint16 kMadeOnUnix = 3 << 8 | 20;
    TBytes local;
    TBytes central;
    for (const TArchiveEntry &entry : entries) {
        const quint32 offset = quint32(local.Bytes().size());
        const quint16 flags = entry.Utf8Name ? kUtf8Flag : 0;
        const quint32 crc = Crc32(entry.Data);
        const quint32 size = quint32(entry.Data.size());
        local.Le<quint32>(0x04034B50).Le<quint16>(20).Le<quint16>(flags).Le<quint16>(0).Le<quint32>(0)
            .Le<quint32>(crc).Le<quint32>(size).Le<quint32>(size).Le<quint16>(quint16(entry.Name.size())).Le<quint16>(0)
            .Raw(entry.Name).Raw(entry.Data);
        central.Le<quint32>(0x02014B50).Le<quint16>(kMadeOnUnix).Le<quint16>(20).Le<quint16>(flags).Le<quint16>(0)
            .Le<quint32>(0).Le<quint32>(crc).Le<quint32>(size).Le<quint32>(size).Le<quint16>(quint16(entry.Name.size()))
            .Le<quint16>(0).Le<quint16>(0).Le<quint16>(0).Le<quint16>(0).Le<quint32>(UnixMode(entry.Type) << 16)
            .Le<quint32>(offset).Raw(entry.Name);
    }
    TBytes archive;
    archive.Raw(local.Bytes()).Raw(central.Bytes()).Le<quint32>(0x06054B50).Le<quint16>(0).Le<quint16>(0)
        .Le<quint16>(quint16(entries.size())).Le<quint16>(quint16(entries.size()))
        .Le<quint32>(quint32(central.Bytes().size())).Le<quint32>(quint32(local.Bytes().size())).Le<quint16>(0);
    return archive.Bytes();
}

QByteArray Rar4Archive(const QList<TArchiveEntry> &entries)
{
    constexpr quint16 kLongBlock = 0x8000, kUnicodeName = 0x0200, kDirectory = 0x00E0;
    constexpr quint8 kUnix = 3, kStore = 0x30, kVersion = 29;
    // A block: the low half of the CRC-32 of everything after the CRC field, then that.
    const auto block = [](const TBytes &body) {
        TBytes whole;
        whole.Le<quint16>(quint16(Crc32(body.Bytes()) & 0xFFFF)).Raw(body.Bytes());
        return whole.Bytes();
    };
    TBytes archive;
    archive.Raw(QByteArrayView("Rar!\x1A\x07\x00", 7));
    archive.Raw(block(TBytes().Le<quint8>(0x73).Le<quint16>(0).Le<quint16>(13).Le<quint16>(0).Le<quint32>(0)));
    for (const TArchiveEntry &entry : entries) {
        const bool folder = entry.Type == TArchiveEntryType::Folder;
        // Flagged Unicode, a name without a zero byte (the packed Unicode form) is UTF-8.
        const QByteArray &name = entry.Name;
        const quint16 flags = kLongBlock | (entry.Utf8Name ? kUnicodeName : 0) | (folder ? kDirectory : 0);
        const quint32 size = quint32(entry.Data.size());
        TBytes header;
        header.Le<quint8>(0x74).Le<quint16>(flags).Le<quint16>(quint16(32 + name.size())).Le<quint32>(size)
            .Le<quint32>(size).Le<quint8>(kUnix).Le<quint32>(Crc32(entry.Data)).Le<quint32>(0x5A210000)
            .Le<quint8>(kVersion).Le<quint8>(kStore).Le<quint16>(quint16(name.size())).Le<quint32>(UnixMode(entry.Type))
            .Raw(name);
        archive.Raw(block(header)).Raw(entry.Data);
    }
    archive.Raw(block(TBytes().Le<quint8>(0x7B).Le<quint16>(0x4000).Le<quint16>(7)));
    return archive.Bytes();
}

QByteArray Rar5Archive(const QList<TArchiveEntry> &entries)
{
    constexpr quint64 kExtraArea = 0x01, kDataArea = 0x02;
    constexpr quint64 kFolderFlag = 0x01, kCrcFlag = 0x04;
    constexpr quint64 kUnix = 1, kRedirection = 5, kUnixSymlink = 1, kHardLink = 4;
    // A header: CRC-32 of its size and body, the size as a variable-length integer, the body.
    const auto header = [](const TBytes &body) {
        TBytes sized;
        sized.Vint(quint64(body.Bytes().size())).Raw(body.Bytes());
        TBytes whole;
        whole.Le<quint32>(Crc32(sized.Bytes())).Raw(sized.Bytes());
        return whole.Bytes();
    };
    TBytes archive;
    archive.Raw(QByteArrayView("Rar!\x1A\x07\x01\x00", 8));
    archive.Raw(header(TBytes().Vint(1).Vint(0).Vint(0)));
    for (const TArchiveEntry &entry : entries) {
        const bool link = entry.Type == TArchiveEntryType::Symlink || entry.Type == TArchiveEntryType::Hardlink;
        const bool folder = entry.Type == TArchiveEntryType::Folder;
        const QByteArray data = link ? QByteArray() : entry.Data;
        TBytes extra;
        if (link) {
            TBytes record;
            record.Vint(kRedirection).Vint(entry.Type == TArchiveEntryType::Symlink ? kUnixSymlink : kHardLink).Vint(0)
                .Vint(quint64(entry.Data.size())).Raw(entry.Data);
            extra.Vint(quint64(record.Bytes().size())).Raw(record.Bytes());
        }
        TBytes body;
        body.Vint(2).Vint(kDataArea | (extra.Bytes().isEmpty() ? 0 : kExtraArea));
        if (!extra.Bytes().isEmpty())
            body.Vint(quint64(extra.Bytes().size()));
        body.Vint(quint64(data.size())).Vint(kCrcFlag | (folder ? kFolderFlag : 0)).Vint(quint64(data.size()))
            .Vint(UnixMode(entry.Type)).Le<quint32>(Crc32(data)).Vint(0).Vint(kUnix).Vint(quint64(entry.Name.size()))
            .Raw(entry.Name).Raw(extra.Bytes());
        archive.Raw(header(body)).Raw(data);
    }
    archive.Raw(header(TBytes().Vint(5).Vint(0).Vint(0)));
    return archive.Bytes();
}

} // namespace zelto::testing
