// Arbitrary bytes as an INI file (in the code page and in UTF-8) and as the player's settings
// file: reading never fails, and writing one key keeps every other value and reads back after
// saving.
#include "FuzzScratch.h"

#include "base/IniFile.h"
#include "base/LocalSettings.h"

#include <cstdint>
#include <cstdlib>

using namespace zelto;

namespace {

const QString kTitle = QStringLiteral(u"传奇");
const QStringList kSections{QStringLiteral("Client"), QStringLiteral(u"客户端"), QStringLiteral("a")};
const QStringList kKeys{QStringLiteral("Account"), QStringLiteral("SID"), QStringLiteral("Resolution"), QStringLiteral("x")};
const QString kWrittenSection = QStringLiteral("Client");
const QString kWrittenKey = QStringLiteral("FullScreen");
const QString kWrittenValue = QStringLiteral("written value");

// Every probed value, with a marker default that no file can produce as a whole value.
QStringList Values(const TIniFile &file)
{
    QStringList values;
    for (const QString &section : kSections)
        for (const QString &key : kKeys) {
            values << file.ReadString(section, key, QStringLiteral("\n<none>"));
            file.ReadInteger(section, key, -1);
        }
    return values;
}

void CheckIniFile(const QString &path, TIniEncoding encoding)
{
    TIniFile file(path, encoding);
    const QStringList before = Values(file);
    file.WriteString(kWrittenSection, kWrittenKey, kWrittenValue);
    if (Values(file) != before || file.ReadString(kWrittenSection, kWrittenKey, {}) != kWrittenValue)
        std::abort();
    if (!file.Save() || TIniFile(path, encoding).ReadString(kWrittenSection, kWrittenKey, {}) != kWrittenValue)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::Scratch().filePath(QStringLiteral("file.ini"));
    for (const TIniEncoding encoding : {TIniEncoding::Ansi, TIniEncoding::Utf8}) {
        fuzz::WriteScratchFile(path, bytes);
        CheckIniFile(path, encoding);
    }

    TLocalSettings settings(kTitle);
    fuzz::WriteScratchFile(settings.SettingsFileName(), bytes);
    settings.LoadSettings();
    if (!settings.SaveSettings())
        std::abort();
    return 0;
}
