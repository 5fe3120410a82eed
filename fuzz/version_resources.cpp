// Arbitrary bytes as a program file (PE resource section or our ELF section) and as a version
// block: the readers stay within the file and the block, and a block built from texts of the
// input gives those texts back.
#include "os/ExecutableVersion.h"
#include "os/VersionInfoBlock.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

using namespace zelto::os;

namespace {

const QString kDescription = QStringLiteral("FileDescription");
const QString kVersion = QStringLiteral("FileVersion");

void ReadStrings(QByteArrayView block)
{
    VersionInfoString(block, kDescription);
    VersionInfoString(block, kVersion);
}

// The input's UTF-16 units up to the first zero, at most `units` of them.
std::u16string TextOf(QByteArrayView bytes, qsizetype units)
{
    std::u16string text;
    for (qsizetype at = 0; at + 1 < bytes.size() && qsizetype(text.size()) < units; at += 2) {
        const char16_t unit = char16_t(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

void CheckBuiltBlock(QByteArrayView input)
{
    const std::u16string description = TextOf(input, 200);
    const TBuiltVersionBlock built = BuildVersionInfoBlock({description, u"1.2.3.4", u"product"});
    if (built.Size == 0)
        return;
    const QByteArray block = built.ToByteArray();
    // Unit for unit: QString::fromStdU16String would take a leading U+FFFE as a byte-order mark.
    const QString expected(reinterpret_cast<const QChar *>(description.data()), qsizetype(description.size()));
    if (VersionInfoString(block, kDescription) != expected
        || VersionInfoString(block, kVersion) != QStringLiteral("1.2.3.4"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const QByteArray block = ReadVersionInfoBlock(file);
    if (block.size() > kMaxVersionBlockSize || block.size() > bytes.size())
        std::abort();
    ReadStrings(block);
    ReadStrings(bytes);
    CheckBuiltBlock(bytes);
    return 0;
}
