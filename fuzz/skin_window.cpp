// Arbitrary bytes as the skin's component stream built into a window, as the main window
// builds it: classes and properties it does not know are skipped, values of every kind
// (pictures, fonts, colours, cursors, texts, bounds) are taken or refused, and the window
// with its controls paints.
#include "ui/ComponentStream.h"
#include "ui/Forms.h"
#include "ui/SkinBuilder.h"

#include <QApplication>

#include <cstdint>

using namespace zelto;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: libFuzzer ends the process through exit(), after Qt's own thread data
    // is gone, and the application's destructor would then touch it.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TComponentStreamRead read = ReadComponentStream(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    TuForm window;
    ReadComponentTree(window, read.root);
    window.grab();
    QCoreApplication::processEvents();
    return 0;
}
