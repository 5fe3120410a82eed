/*
 * Holds the home folder in a file-local string behind a plain getter and setter, with no locking.
 */
#include "base/HomePath.h"

namespace zelto {
namespace {

QString g_homePath;

} // namespace

QString HomePath() { return g_homePath; }

void SetHomePath(const QString &folder) { g_homePath = folder; }

} // namespace zelto
