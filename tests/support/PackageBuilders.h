#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Update packages made by the tests: zip archives (written by libarchive) and RAR 4
// archives with stored (uncompressed) entries, written here after RAR's technical note since
// no RAR creator is packaged.
namespace zelto::testing {

struct TPackageEntry {
    QString name; // as stored: folders separated by "/" (zip) or "\" (RAR), as the test wants
    QByteArray data;
    bool folder = false;
    bool executable = false; // a program the test runs once unpacked
};

enum class TZipCompression { Deflate, Store };

// A zip archive; names are stored as UTF-8 (flagged), or in code page 936 without the flag
// when `codePage936` is set.
QByteArray BuildZip(const QList<TPackageEntry> &entries, TZipCompression compression = TZipCompression::Deflate,
    bool codePage936 = false);

// A RAR 4 archive: marker, archive header, one stored file header (Win32 host, names in code
// page 936) with its data per entry, end of archive. Every header carries its CRC.
QByteArray BuildStoredRar4(const QList<TPackageEntry> &entries);

} // namespace zelto::testing
