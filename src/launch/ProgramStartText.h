#pragma once

#include "os/Processes.h"

#include <QString>

namespace zelto {

// What the player is told about a program that did not start: `prefix` and the error
// number, or, when the machine lacks something to install, what that is.
QString NotStartedText(const QString &prefix, const os::TProgramStart &start);

} // namespace zelto
