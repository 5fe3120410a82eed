#pragma once

#include <QString>

// Why files could not be written into a folder, said so that the player knows what to do:
// retrying later helps with none of these.
namespace zelto {

enum class TWriteFailure {
    None,         // nothing about the folder explains it (a damaged package, a network error)
    DiskFull,     // less room left than is needed
    NoPermission, // the launcher may not write there
    NotAFolder,   // the folder, or one above it, is a file
};

// Looks at the folder (or the nearest one above it that exists) after a write into it failed,
// or before `bytesNeeded` bytes are written there.
TWriteFailure DiagnoseWriteFailure(const QString &folder, qint64 bytesNeeded = 0);

} // namespace zelto
