/*
 * Formats a random QUuid with Id128 and upper-cases its letters.
 */
#include "base/Guid.h"

#include <QUuid>

namespace zelto {

QString NewGuidHex() { return QUuid::createUuid().toString(QUuid::Id128).toUpper(); }

} // namespace zelto
