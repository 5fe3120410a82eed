#pragma once

#include <QString>
#include <QStringList>

namespace zelto::os {

// The family of the installed font the system's font configuration (fontconfig, which Wine
// asks too) prefers for Simplified Chinese text, when that font covers it; empty when no
// installed font does. With `fontFolders`, only the fonts in those folders count.
QString ChineseFontFamily(const QStringList &fontFolders = {});

} // namespace zelto::os
