#include "base/GameType.h"

namespace zelto {

QString GameType = QStringLiteral("brel");

} // namespace zelto
