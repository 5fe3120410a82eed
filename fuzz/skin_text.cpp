// Arbitrary text as a text skin for zelto-pack: the parser either refuses it with a message
// or gives a tree whose text form compiles to the same component stream again.
#include "Command.h"
#include "SkinText.h"

#include "ui/ComponentStream.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace zelto;

namespace {

// The stream a tree compiles to, or nothing when the stream cannot carry it. Trees are
// compared this way because a NAN value is never equal to itself.
std::optional<QByteArray> Compiled(const TComponentNode &tree)
{
    const TComponentStreamWrite write = WriteComponentStream(tree);
    return write.Ok() ? std::optional(write.bytes) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Files named by the skin are looked for in an empty folder.
    static QTemporaryDir folder;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TComponentNode tree;
    QString formatted;
    try {
        tree = pack::ParseSkinText(text, QStringLiteral("skin.txt"), folder.path());
        formatted = pack::FormatSkinText(tree);
    } catch (const pack::TToolError &error) {
        if (error.message.isEmpty())
            std::abort();
        return 0;
    }
    try {
        if (Compiled(pack::ParseSkinText(formatted, QStringLiteral("formatted.txt"), folder.path())) != Compiled(tree))
            std::abort();
    } catch (const pack::TToolError &) {
        std::abort(); // the tool's own text form must compile
    }
    return 0;
}
