#pragma once

#include <QString>
#include <QStringList>

namespace zelto::os {

// Wine's loaders, one for each bitness of Windows program. Wine's own installation puts
// "wine" (32-bit) and "wine64" on the search path; Debian keeps them in /usr/lib/wine
// (packages wine32:i386 and wine64) behind a "wine" script that picks one, which is why the
// launcher calls a loader itself: the script may start a 64-bit program as another process.
struct TWineLoaders {
    QString loader32; // empty when no 32-bit loader is installed
    QString loader64;

    QString For(int bits) const { return bits == 64 ? loader64 : bits == 32 ? loader32 : QString(); }
    // The one that makes a new prefix: a 64-bit one serves programs of both bitnesses.
    QString ForPrefix() const { return loader64.isEmpty() ? loader32 : loader64; }
};

// The folders of PATH, then Debian's /usr/lib/wine.
QStringList WineLoaderFolders();

// In each folder in turn, "wine" counts when it is an executable 32-bit ELF program and
// "wine64" when it is an executable 64-bit one (a script by those names is not a loader);
// the first of each wins.
TWineLoaders FindWineLoaders(const QStringList &folders = WineLoaderFolders());

} // namespace zelto::os
