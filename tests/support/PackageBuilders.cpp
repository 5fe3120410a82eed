/*
 * Builds update packages in memory: zip archives through libarchive, with a write callback that
 * appends to a QByteArray, and RAR 4 archives assembled field by field with every entry stored.
 * The RAR path is the marker, an archive header block, one file header block followed by the raw
 * data for each entry, and an end block; Block prefixes each header with the low half of its
 * CRC-32. Any libarchive status below a warning throws std::runtime_error.
 */
#include "support/PackageBuilders.h"

#include "os/AnsiCodePage.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <QtEndian>

#include <memory>
#include <stdexcept>

namespace zelto::testing {
namespace {

// Write callback: the client data is the QByteArray handed to archive_write_open, and returning
// the full length tells the writer every byte was taken.
la_ssize_t AppendToByteArray(archive *, void *bytes, const void *buffer, size_t length)
{
    static_cast<QByteArray *>(bytes)->append(static_cast<const char *>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// Warnings pass; only statuses below ARCHIVE_WARN (failed or fatal) raise an exception carrying
// the writer's message.
void Check(archive *writer, int status)
{
    if (status < ARCHIVE_WARN)
        throw std::runtime_error(std::string("zip writer: ") + archive_error_string(writer));
}

// RAR 4 block types and flags of the technical note.
constexpr quint8 kArchiveHeader = 0x73;
constexpr quint8 kFileHeader = 0x74;
constexpr quint8 kEndOfArchive = 0x7B;
constexpr quint16 kLongBlock = 0x8000;   // a data area of PACK_SIZE bytes follows the header
constexpr quint16 kDirectory = 0x00E0;   // dictionary bits all set: the entry is a folder
constexpr quint16 kEndFlags = 0x4000;
constexpr quint8 kHostWin32 = 2;
constexpr quint8 kUnpackVersion = 20;
constexpr quint8 kMethodStore = 0x30;
constexpr quint32 kAttributeArchive = 0x20;
constexpr quint32 kAttributeDirectory = 0x10;
constexpr quint32 kDosTime = (44u << 25) | (1u << 21) | (1u << 16); // 2024-01-01 00:00:00

quint32 Crc32(const QByteArray &bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

// Writes the value in little-endian order whatever the host's, as every multi-byte RAR field is;
// for example Append<quint16>(b, 13) adds the bytes 0x0D 0x00.
template <typename T>
void Append(QByteArray &bytes, T value)
{
    char little[sizeof(T)];
    qToLittleEndian(value, little);
    bytes.append(little, sizeof(T));
}

// A block: HEAD_CRC (the low 16 bits of the CRC-32 of the rest of the header), then the rest.
QByteArray Block(const QByteArray &afterCrc)
{
    QByteArray block;
    // The CRC covers only the bytes after it, so it is computed on the rest of the header first
    // and then prepended.
    Append<quint16>(block, quint16(Crc32(afterCrc) & 0xFFFF));
    return block + afterCrc;
}

QByteArray FileHeader(const TPackageEntry &entry)
{
    // The name is converted to code page 936 bytes here; the size fields below count these
    // converted bytes, not the QString's characters.
    const QByteArray name = os::ToAnsi(entry.name);
    QByteArray header;
    Append<quint8>(header, kFileHeader);
    Append<quint16>(header, kLongBlock | (entry.folder ? kDirectory : 0));
    // HEAD_SIZE counts the whole header including the two CRC bytes: 2 CRC + 1 type + 2 flags + 2
    // size + 4 + 4 sizes + 1 host + 4 file CRC + 4 time + 1 version + 1 method + 2 name size + 4
    // attributes = 32, plus the name.
    Append<quint16>(header, quint16(32 + name.size()));
    Append<quint32>(header, quint32(entry.data.size())); // PACK_SIZE
    Append<quint32>(header, quint32(entry.data.size())); // UNP_SIZE
    Append<quint8>(header, kHostWin32);
    // A folder has empty data, so its file CRC is the CRC-32 of no bytes.
    Append<quint32>(header, Crc32(entry.data));
    Append<quint32>(header, kDosTime);
    Append<quint8>(header, kUnpackVersion);
    Append<quint8>(header, kMethodStore);
    Append<quint16>(header, quint16(name.size()));
    Append<quint32>(header, entry.folder ? kAttributeDirectory : kAttributeArchive);
    return Block(header + name);
}

} // namespace

QByteArray BuildZip(const QList<TPackageEntry> &entries, TZipCompression compression, bool codePage936)
{
    QByteArray bytes;
    // The deleter frees the writer when a Check throws midway through the build.
    std::unique_ptr<archive, int (*)(archive *)> writer(archive_write_new(), archive_write_free);
    Check(writer.get(), archive_write_set_format_zip(writer.get()));
    // Without this option each entry gets the zip writer's default compression.
    if (compression == TZipCompression::Store)
        Check(writer.get(), archive_write_set_options(writer.get(), "zip:compression=store"));
    // Names are always handed over as UTF-8 below; this option makes the writer store them
    // converted to code page 936.
    if (codePage936)
        Check(writer.get(), archive_write_set_options(writer.get(), "zip:hdrcharset=CP936"));
    Check(writer.get(), archive_write_open(writer.get(), &bytes, nullptr, AppendToByteArray, nullptr));
    for (const TPackageEntry &entry : entries) {
        std::unique_ptr<archive_entry, void (*)(archive_entry *)> header(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname_utf8(header.get(), entry.name.toUtf8().constData());
        archive_entry_set_filetype(header.get(), entry.folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(header.get(), entry.folder || entry.executable ? 0755 : 0644);
        archive_entry_set_size(header.get(), entry.folder ? 0 : entry.data.size());
        // A fixed modification time keeps the archive's bytes the same from run to run.
        archive_entry_set_mtime(header.get(), 1704067200, 0);
        Check(writer.get(), archive_write_header(writer.get(), header.get()));
        // Empty files and folders get a header only; a short write from archive_write_data is
        // turned into a fatal status so that Check throws.
        if (!entry.folder && !entry.data.isEmpty()
            && archive_write_data(writer.get(), entry.data.constData(), size_t(entry.data.size())) != la_ssize_t(entry.data.size()))
            Check(writer.get(), ARCHIVE_FATAL);
    }
    // Closing writes the zip's central directory; the bytes form a complete archive only after
    // this.
    Check(writer.get(), archive_write_close(writer.get()));
    return bytes;
}

QByteArray BuildStoredRar4(const QList<TPackageEntry> &entries)
{
    // The seven-byte marker that opens a RAR 4 archive.
    QByteArray rar("Rar!\x1A\x07\x00", 7);
    QByteArray archiveHeader;
    Append<quint8>(archiveHeader, kArchiveHeader);
    Append<quint16>(archiveHeader, 0);
    // HEAD_SIZE of the archive header: 2 CRC + 1 type + 2 flags + 2 size + 2 + 4 reserved = 13.
    Append<quint16>(archiveHeader, 13);
    Append<quint16>(archiveHeader, 0); // RESERVED1
    Append<quint32>(archiveHeader, 0); // RESERVED2
    rar += Block(archiveHeader);
    for (const TPackageEntry &entry : entries)
        rar += FileHeader(entry) + entry.data;
    QByteArray end;
    Append<quint8>(end, kEndOfArchive);
    Append<quint16>(end, kEndFlags);
    // The end block holds only the common fields: 2 CRC + 1 type + 2 flags + 2 size = 7.
    Append<quint16>(end, 7);
    rar += Block(end);
    return rar;
}

} // namespace zelto::testing
