#pragma once

#include <QString>

// The launcher's temporary folder: the settings file, the server-list cache, the scripts it
// leaves behind and its temporary files. On Windows it is the user's own folder, which
// survives a reboot; here it is a folder under the user's cache folder (XDG_CACHE_HOME, else
// ~/.cache) that only the user can open. Never the shared /tmp, which Debian empties at boot
// and every user can read.
namespace zelto::os {

// The folder, ending with "/"; made when missing, and closed to other users when it was not.
QString TemporaryFolder();

} // namespace zelto::os
