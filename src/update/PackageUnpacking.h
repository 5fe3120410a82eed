#pragma once

#include "launch/GameClient.h"

#include <QString>

#include <functional>

// Unpacking a client package (a zip archive) into its folder: existing files are overwritten,
// folders created as needed. The cocos client's packages give only their entries named like
// "*.*" and their last entry.
namespace zelto {

struct TUnpackEvents {
    std::function<void(int percent)> OnFilePercent; // of the file being written
    std::function<bool()> StopRequested;            // true ends the unpacking as failed
};

// "*.*" as the cocos packages use it: the entry's own name (after its last "/") has a dot,
// that is a name and an extension. Folder entries ("dir/") do not match; the folders of the
// files that do are created anyway.
bool MatchesAnyNameWithExtension(const QString &entryName);

// True when every selected entry was written. Trace lines say why not.
bool UnpackPackage(const QString &packagePath, const QString &folder, TClientKind kind, const TUnpackEvents &events);

} // namespace zelto
