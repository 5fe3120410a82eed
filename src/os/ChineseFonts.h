#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace zelto::os {

// The family of the installed font the system's font configuration (fontconfig, which Wine
// asks too) prefers for Simplified Chinese text, when that font covers it; empty when no
// installed font does. With `fontFolders`, only the fonts in those folders count.
QString ChineseFontFamily(const QStringList &fontFolders = {});

// The names Windows gives its Chinese fonts, as Windows programs and skins made on Windows ask
// for them.
const QStringList &WindowsChineseFontNames();

// Each font of WindowsChineseFontNames that is not installed, with the Chinese font to draw it
// with; none when no installed font covers Chinese. Without them fontconfig takes DejaVu Sans
// for those names, with the Chinese glyphs from another font, and a window's first text costs
// both fonts. Asks fontconfig only, so it may run on a worker thread.
QHash<QString, QString> WindowsChineseFontSubstitutes();
// Has Qt draw those fonts so. Qt's substitutions are not guarded: call it on the GUI thread
// before text is drawn elsewhere.
void ApplyFontSubstitutes(const QHash<QString, QString> &substitutes);

} // namespace zelto::os
