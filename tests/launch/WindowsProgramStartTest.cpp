// What the Wine road decides before it starts anything: what the player must install, where
// the prefix lies, which settings it gets. The road itself runs in the end-to-end tests.
#include "launch/WindowsProgramStart.h"

#include "support/LocalState.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace zelto {
namespace {

// Each case lists packages in the order they are returned: the Wine package for the program's bit
// width, then locales-all if the Chinese locale is missing, then fonts-wqy-microhei if the font is
// missing. Only the loader matching the bit width counts.
TEST(WindowsProgramStart, TheMissingPackagesAreNamedAsDebianNamesThem)
{
    const os::TWineLoaders both { QStringLiteral("/usr/lib/wine/wine"), QStringLiteral("/usr/lib/wine/wine64") };
    const os::TWineLoaders only64 { {}, QStringLiteral("/usr/lib/wine/wine64") };
    const os::TWineLoaders only32 { QStringLiteral("/usr/lib/wine/wine"), {} };
    const struct {
        const char *name;
        int bits;
        os::TWineLoaders loaders;
        bool locale;
        bool font;
        QStringList packages;
    } cases[] = {
        { "everything there", 32, both, true, true, {} },
        { "a 32-bit program, only the 64-bit Wine", 32, only64, true, true, { "wine32:i386" } },
        { "a 64-bit program, only the 32-bit Wine", 64, only32, true, true, { "wine64" } },
        { "no Wine at all", 64, {}, true, true, { "wine64" } },
        { "no Chinese locale", 64, only64, false, true, { "locales-all" } },
        { "nothing", 32, {}, false, false, { "wine32:i386", "locales-all", "fonts-wqy-microhei" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MissingPackages(c.bits, c.loaders, c.locale, c.font), c.packages) << c.name;

    // The text names the program, its bit width and the packages joined by spaces.
    EXPECT_EQ(MissingPackagesText(QStringLiteral("Game.exe"), 32, { "wine32:i386", "locales-all" }),
              QStringLiteral(u"“Game.exe”是32位Windows程序，需要先安装wine32:i386 locales-all才能运行"));
    // A "%1" in the name stays as it is.
    EXPECT_EQ(MissingPackagesText(QStringLiteral("Quorra3D %1.exe"), 64, { "wine64" }),
              QStringLiteral(u"“Quorra3D %1.exe”是64位Windows程序，需要先安装wine64才能运行"));
}

TEST(WindowsProgramStart, ThePrefixIsThePlayersOrOneOfTheTitlesOwn)
{
    testing::ScopedLocalState state;
    // An empty WINEPREFIX counts as unset, so the launcher's own prefix under its data folder is
    // used.
    state.SetEnvironment("WINEPREFIX", "");
    const QString own = state.Path() + QStringLiteral("/data/zelto-launcher/wine/");
    const struct {
        const char *name;
        QString title;
        QString prefix;
    } cases[] = {
        { "the title", QStringLiteral(u"星穹纪元"), own + QStringLiteral(u"星穹纪元") },
        { "a title with a separator", QStringLiteral("a/../b"), own + QStringLiteral("a_.._b") },
        { "no title", QString(), own + QStringLiteral("zelto") },
        { "a title that names a folder above", QStringLiteral(".."), own + QStringLiteral("zelto") },
    };
    // A separator in the title becomes an underscore, and an empty title or one that is just ".."
    // falls back to zelto, so the prefix stays inside the wine folder.
    for (const auto &c : cases)
        EXPECT_EQ(WinePrefix(c.title), c.prefix) << c.name;

    // A set WINEPREFIX wins over any title and is returned as is, with no separator added.
    state.SetEnvironment("WINEPREFIX", "/home/player/.wine");
    EXPECT_EQ(WinePrefix(QStringLiteral(u"星穹纪元")), QStringLiteral("/home/player/.wine"));
}

TEST(WindowsProgramStart, ChineseFontNamesAreReplacedByTheInstalledFamily)
{
    // A family name with quotes and a backslash checks escaping: each quote and backslash gets a
    // backslash in front of it, and the whole name is quoted.
    const QByteArray settings = PrefixSettings(QStringLiteral("Odd \"Hei\" \\ Font"));
    ASSERT_TRUE(settings.startsWith("\xFF\xFE")); // UTF-16, as regedit reads text outside ASCII
    // The text after the two-byte byte-order mark is read back as UTF-16 code units.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(settings.constData() + 2), (settings.size() - 2) / 2);
    const QString family = QStringLiteral("\"Odd \\\"Hei\\\" \\\\ Font\"");
    // Each listed font name, in both its Latin and its Chinese spelling, maps to the given family
    // under the font replacements key, with CRLF line ends.
    EXPECT_EQ(text, QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n")
                  + QStringLiteral(u"\"SimSun\"=%1\r\n\"宋体\"=%1\r\n\"NSimSun\"=%1\r\n\"新宋体\"=%1\r\n"
                                   u"\"SimHei\"=%1\r\n\"黑体\"=%1\r\n\"Microsoft YaHei\"=%1\r\n\"微软雅黑\"=%1\r\n").arg(family));
}

} // namespace
} // namespace zelto
