#pragma once

#include <QHash>
#include <QString>

#include <future>

class QApplication;

// The launcher's process entry and what runs before and after its event loop.
namespace zelto {

// The fonts to draw Windows' Chinese font names with (os::WindowsChineseFontSubstitutes),
// being found while the application object is made: finding them reads the system's font
// configuration, about 5 ms.
using TFontSubstitutesAhead = std::shared_future<QHash<QString, QString>>;
TFontSubstitutesAhead FindFontSubstitutesAhead();

// Runs the launcher; the exit code of the process. Options: --preview-skin OUT.png.
int RunLauncher(QApplication &app, const TFontSubstitutesAhead &fontSubstitutes);

} // namespace zelto
