// What the machine offers a Windows program: Wine's loaders, the locales, the Chinese fonts.
#include "os/ChineseFonts.h"
#include "os/Locales.h"
#include "os/WineLoaders.h"

#include "support/PackedLauncherFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelto::os {
namespace {

// An ELF file of that class (1: 32-bit, 2: 64-bit), as far as a loader's test reads it.
QByteArray Elf(char elfClass)
{
    // Byte 4 of an ELF header holds its class, so overwriting it in a generated image gives the
    // bitness under test.
    QByteArray bytes = testing::MakeElfImage(64);
    bytes[4] = elfClass;
    return bytes;
}

// Owner-only permissions; with executable false the execute bit is missing, so the finder must
// reject the file even though its header is valid.
void WriteProgram(const QString &path, const QByteArray &bytes, bool executable = true)
{
    testing::WriteFile(path, bytes);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | (executable ? QFile::ExeOwner : QFile::Permissions()));
}

TEST(WineLoaders, EachBitnessTakesTheFirstProgramOfItsClass)
{
    QTemporaryDir root;
    const auto folder = [&](const char *name) { return root.filePath(QLatin1String(name)); };
    WriteProgram(folder("debian/wine"), Elf(1));
    WriteProgram(folder("debian/wine64"), Elf(2));
    // The right name but no ELF header, so this folder offers neither loader and the search must
    // go on to the next folder.
    WriteProgram(folder("script/wine"), "#!/bin/sh\nexec /usr/lib/wine/wine \"$@\"\n"); // Debian's /usr/bin/wine
    WriteProgram(folder("swapped/wine"), Elf(2));
    WriteProgram(folder("swapped/wine64"), Elf(1));
    WriteProgram(folder("unrunnable/wine"), Elf(1), false);
    WriteProgram(folder("unrunnable/wine64"), Elf(2), false);
    WriteProgram(folder("only64/wine64"), Elf(2));
    // Folders are listed in search order; each bitness is chosen on its own, so "the first folder
    // wins" takes the 64-bit loader from only64 and the 32-bit one, absent there, from debian.
    const struct {
        const char *name;
        QStringList folders;
        QString loader32;
        QString loader64;
    } cases[] = {
        { "both in one folder", { folder("debian") }, folder("debian/wine"), folder("debian/wine64") },
        { "a script is no loader", { folder("script"), folder("debian") }, folder("debian/wine"), folder("debian/wine64") },
        { "the wrong class is none", { folder("swapped") }, {}, {} },
        { "not executable is none", { folder("unrunnable") }, {}, {} },
        { "the first folder wins", { folder("only64"), folder("debian") }, folder("debian/wine"), folder("only64/wine64") },
        { "only the 64-bit one", { folder("only64"), folder("missing") }, {}, folder("only64/wine64") },
        { "nothing", { folder("missing") }, {}, {} },
    };
    // ForPrefix must prefer the 64-bit loader and fall back to the 32-bit one, e.g. "only the
    // 64-bit one" expects only64/wine64, and "nothing" expects an empty text.
    for (const auto &c : cases) {
        const TWineLoaders loaders = FindWineLoaders(c.folders);
        EXPECT_EQ(loaders.loader32, c.loader32) << c.name;
        EXPECT_EQ(loaders.loader64, c.loader64) << c.name;
        EXPECT_EQ(loaders.For(32), c.loader32) << c.name;
        EXPECT_EQ(loaders.For(64), c.loader64) << c.name;
        EXPECT_EQ(loaders.ForPrefix(), c.loader64.isEmpty() ? c.loader32 : c.loader64) << c.name;
    }
}

TEST(WineLoaders, DebiansFolderComesAfterTheSearchPath)
{
    // Depends on the host: the list must end with /usr/lib/wine and contain /usr/bin somewhere
    // before it.
    const QStringList folders = WineLoaderFolders();
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(folders.last(), QStringLiteral("/usr/lib/wine"));
    EXPECT_TRUE(folders.contains(QStringLiteral("/usr/bin")));
}

TEST(Locales, OnlyTheSystemsOwnCount)
{
    // Depends on the host's installed locales; the path-like name checks that a name reaching
    // outside a folder is not taken for a locale.
    EXPECT_TRUE(LocaleInstalled("C.UTF-8"));
    EXPECT_FALSE(LocaleInstalled("xx_XX.UTF-8"));
    EXPECT_FALSE(LocaleInstalled("../../etc/passwd"));
}

TEST(ChineseFonts, OnlyAFontThatCoversChineseCounts)
{
    QTemporaryDir empty;
    // The first two cases read the host's font folders; the empty temporary folder covers the case
    // with no fonts at all.
    const struct {
        const char *name;
        QStringList folders;
        QString family;
    } cases[] = {
        { "the Chinese font", { QStringLiteral("/usr/share/fonts/truetype/wqy") }, QStringLiteral("WenQuanYi Micro Hei") },
        { "Latin fonts only", { QStringLiteral("/usr/share/fonts/truetype/dejavu") }, {} },
        { "no fonts", { empty.path() }, {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChineseFontFamily(c.folders), c.family) << c.name;
    // The system's own configuration knows the font the project depends on (fonts-wqy-microhei).
    EXPECT_FALSE(ChineseFontFamily().isEmpty());
}

} // namespace
} // namespace zelto::os
