#pragma once

#include <QByteArray>
#include <QList>

// Archives written byte by byte, so that an entry can say whatever a hostile or careless
// packer may put there: any name bytes (absolute, "..", drive letters, backslashes, code page
// 936 without the Unicode flag, hundreds of bytes long), any file type (links, devices) and
// duplicate names. Every entry is stored uncompressed.
namespace zelto::testing {

enum class TArchiveEntryType { File, Folder, Symlink, Hardlink, CharDevice, Fifo };

struct TArchiveEntry {
    QByteArray Name;        // the stored bytes
    QByteArray Data;        // a file's content; a link's target
    TArchiveEntryType Type = TArchiveEntryType::File;
    bool Utf8Name = true;   // flagged as Unicode; otherwise the packer's code page
};

// Zip made on Unix (the entry's type in the external attributes). A hard link, which zip
// cannot carry, is written as a file.
QByteArray ZipArchive(const QList<TArchiveEntry> &entries);
// RAR 4 made on Unix (the type in the attributes). A hard link, which RAR 4 cannot carry, is
// written as a file; a name not flagged Unicode is stored as it is.
QByteArray Rar4Archive(const QList<TArchiveEntry> &entries);
// RAR 5 made on Unix: links through the file-system redirection record, devices and pipes
// through the attributes. Names are always UTF-8 there.
QByteArray Rar5Archive(const QList<TArchiveEntry> &entries);

} // namespace zelto::testing
