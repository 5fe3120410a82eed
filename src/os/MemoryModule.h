#pragma once

#include <QByteArrayView>
#include <QString>

// A shared library the program carries inside itself, loaded without a file of its own on
// disk, so that the program stays one file. It stays loaded for the rest of the process.
namespace zelto::os {

struct MemoryModuleSymbol {
    void *address = nullptr; // null when it could not be had
    QString error;           // why, then
};

// Loads `image` under `name` and looks up `symbol` in it. The image must be a whole library
// file, as the program carries it: the loader trusts its headers, and one cut short can crash
// the process.
MemoryModuleSymbol LoadMemoryModuleSymbol(QByteArrayView image, const char *name, const char *symbol);

} // namespace zelto::os
