#pragma once

#include <QString>

#include <functional>

// Unpacking a client package (a zip archive) into its folder: every entry, existing files
// overwritten, folders created as needed. The cocos client's packages are meant for the
// filter "*.*", which on the system they are made on matches every name, also one without
// an extension.
namespace zelto {

struct TUnpackEvents {
    std::function<void(int percent)> OnFilePercent; // of the file being written
    std::function<bool()> StopRequested;            // true ends the unpacking as failed
};

// True when every selected entry was written. Trace lines say why not.
bool UnpackPackage(const QString &packagePath, const QString &folder, const TUnpackEvents &events);

} // namespace zelto
