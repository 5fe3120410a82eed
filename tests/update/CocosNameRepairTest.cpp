/*
 * Tests the repair of file names that were UTF-8 bytes read as code page 936 text.
 * Utf8NameFromAnsi gives back the UTF-8 name for such text and returns any other name unchanged.
 * ModifyExeFileName repairs names in a client folder and renames the program carrying the game
 * module description to Game.exe. The NameRepair fixture builds that folder under a scoped local
 * state, filling it with programs and data files. It then lists the folder's files in sorted
 * order, so comparisons do not depend on directory order.
 */
#include "update/CocosNameRepair.h"

#include "os/AnsiCodePage.h"
#include "support/LocalState.h"
#include "support/PackedLauncherFixture.h"
#include "support/ProgramFiles.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zelto {
namespace {

// Takes the list by value and sorts the copy, so a literal list or a directory listing can be
// passed straight in.
QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

// A UTF-8 name as a system with code page 936 reads it when nothing says it is UTF-8.
QString AsCodePageText(const QString &name) { return os::FromAnsi(name.toUtf8()); }

// Only the first case is changed. The others show that ASCII, a name already in proper Chinese,
// and a name with a character the code page lacks all pass through as they are.
TEST(Utf8NameFromAnsi, GivesBackOnlyNamesThatWereUtf8)
{
    const struct {
        const char *name;
        QString stored;
        QString repaired;
    } cases[] = {
        { "UTF-8 read as code page text", AsCodePageText(QStringLiteral(u"游戏.exe")), QStringLiteral(u"游戏.exe") },
        { "plain ASCII", QStringLiteral("libcocos2d.dll"), QStringLiteral("libcocos2d.dll") },
        { "a proper Chinese name", QStringLiteral(u"说明.txt"), QStringLiteral(u"说明.txt") },
        { "outside the code page", QStringLiteral(u"x\u0E01.txt"), QStringLiteral(u"x\u0E01.txt") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8NameFromAnsi(c.stored), c.repaired) << c.name;
}

class NameRepair : public ::testing::Test {
protected:
    // ASSERT stops the test when the folder cannot be made, before any file is written into a
    // missing path.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Folder())); }
    // Ends in a slash so that file names, and "mod_fgbrel/..." paths, can be appended directly.
    QString Folder() const { return m_state.Path() + QStringLiteral("/client/"); }
    void Program(const QString &name, const QString &description)
    {
        // Only the description differs between programs; it decides which one counts as the game
        // module.
        testing::WriteProgram(Folder() + name, description, QStringLiteral("1.0.0.1"));
    }
    // A file's content is its own name in UTF-8, so reading it later shows which file ended up
    // under which name.
    void Data(const QString &name) { testing::WriteFile(Folder() + name, name.toUtf8()); }
    QStringList Files(const QString &folder = {}) const
    {
        // Files only, so the mod_fgbrel subfolder itself never appears in the list.
        return Sorted(QDir(Folder() + folder).entryList(QDir::Files));
    }

    testing::ScopedLocalState m_state;
};

TEST_F(NameRepair, NamesComeBackAndTheGameModuleBecomesGameExe)
{
    ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("mod_fgbrel")));
    // Names of whole characters: a name of an odd number of UTF-8 bytes never survives the
    // code page on its way.
    Program(AsCodePageText(QStringLiteral(u"游戏.exe")), QLatin1String(kGameModuleDescription));
    Data(AsCodePageText(QStringLiteral(u"说明.txt")));
    Data(QStringLiteral("libcocos2d.dll"));
    Program(AsCodePageText(QStringLiteral(u"登录.exe")), QString::fromUtf16(kLauncherDescription));
    Program(AsCodePageText(QStringLiteral(u"新游")) + QStringLiteral(u"传奇.EXE"), QStringLiteral("tool"));
    Data(QStringLiteral("mod_fgbrel/") + AsCodePageText(QStringLiteral(u"资源.dat")));

    // In the expected list, only the top folder is repaired: the file under mod_fgbrel keeps its
    // code page name. The launcher program and the half-converted name also stay as they were.
    ModifyExeFileName(Folder(), QStringLiteral(u"传奇"));

    EXPECT_EQ(Files(), Sorted({ AsCodePageText(QStringLiteral(u"新游")) + QStringLiteral(u"传奇.EXE"),
                           AsCodePageText(QStringLiteral(u"登录.exe")), QStringLiteral("Game.exe"),
                           QStringLiteral("libcocos2d.dll"), QStringLiteral(u"说明.txt") }));
    EXPECT_EQ(Files(QStringLiteral("mod_fgbrel")), QStringList({ AsCodePageText(QStringLiteral(u"资源.dat")) }));
}

// Qt reads a path beginning with ":" as one of its resources.
TEST_F(NameRepair, NamesBeginningWithAColonAreRenamedToo)
{
    // Shows that a name starting with ":" is handled as an ordinary file and still becomes
    // Game.exe.
    Program(QStringLiteral(":client.exe"), QLatin1String(kGameModuleDescription));
    Data(AsCodePageText(QStringLiteral(u":说明.txt")));

    ModifyExeFileName(Folder(), QString());

    EXPECT_EQ(Files(), Sorted({ QStringLiteral("Game.exe"), QStringLiteral(u":说明.txt") }));
}

TEST_F(NameRepair, NothingIsOverwritten)
{
    Program(QStringLiteral("Game.exe"), QStringLiteral("installed client"));
    // Game.exe is taken, so the game module gets only its repaired name, 游戏.exe, as the expected
    // list shows.
    Program(AsCodePageText(QStringLiteral(u"游戏.exe")), QLatin1String(kGameModuleDescription));
    Data(QStringLiteral(u"说明.txt"));
    Data(AsCodePageText(QStringLiteral(u"说明.txt")));

    ModifyExeFileName(Folder(), QString());

    // Both renames would replace a file: each file keeps what it had.
    EXPECT_EQ(Files(), Sorted({ QStringLiteral("Game.exe"), QStringLiteral(u"游戏.exe"),
                           AsCodePageText(QStringLiteral(u"说明.txt")), QStringLiteral(u"说明.txt") }));
    // The code page file still holds its own name as content, so no rename wrote over it or
    // swapped it.
    QFile moved(Folder() + AsCodePageText(QStringLiteral(u"说明.txt")));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), AsCodePageText(QStringLiteral(u"说明.txt")).toUtf8());
}

} // namespace
} // namespace zelto
