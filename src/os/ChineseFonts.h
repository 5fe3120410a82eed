#pragma once

#include <QString>

namespace zelto::os {

// The family of the installed font the system's font configuration (fontconfig, which Wine
// asks too) prefers for Simplified Chinese text, when that font covers it; empty when no
// installed font does.
QString ChineseFontFamily();

} // namespace zelto::os
