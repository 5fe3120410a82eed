/*
 * Tests the helpers that keep machine-registry values in a file store, resolve the user's shell
 * folders and create desktop shortcuts. Each test runs under a fresh ScopedLocalState, so the
 * store's file and the Desktop folder are resolved under its temporary path and no test sees
 * another test's values or shortcuts.
 */
#include "base/PathHelpers.h"
#include "support/DesktopLaunch.h"
#include "support/LocalState.h"
#include "support/PackedLauncherFixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zelto {
namespace {

const QString kKey = QStringLiteral("\\SOFTWARE\\WynClient\\ExePath");

class PathHelpers : public ::testing::Test {
protected:
    // Kept for the whole test, so every path checked below can be compared against the temporary
    // path it gives.
    testing::ScopedLocalState state;
};

TEST_F(PathHelpers, RegistryValuesSurviveInTheStoreUnderTheirKeyAndName)
{
    EXPECT_FALSE(ReadMachineRegistry(TRegistryKind::rkString, kKey, QStringLiteral("Path7")).Found);
    const QString folder = QStringLiteral(u"/home/玩家/Game Client 7/");
    ASSERT_TRUE(WriteMachineRegistry(TRegistryKind::rkString, kKey, QStringLiteral("Path7"), folder));
    EXPECT_TRUE(WriteMachineRegistry(TRegistryKind::rkString, kKey, QStringLiteral("Path8"), QStringLiteral("  /x  ")));

    // The value name is matched without regard to case: "path7" finds the value written as
    // "Path7".
    const TRegistryRead seven = ReadMachineRegistry(TRegistryKind::rkString, kKey, QStringLiteral("path7"));
    EXPECT_TRUE(seven.Found);
    EXPECT_EQ(seven.Text, folder);
    // Written as "  /x  ", the value comes back trimmed as "/x".
    EXPECT_EQ(ReadMachineRegistry(TRegistryKind::rkString, kKey, QStringLiteral("Path8")).Text, QStringLiteral("/x"));
    EXPECT_TRUE(QFile(MachineRegistryFile()).exists());
    EXPECT_TRUE(MachineRegistryFile().startsWith(state.Path() + QStringLiteral("/config/WynClient/")));
}

TEST_F(PathHelpers, IntegerValuesAreDecimalText)
{
    ASSERT_TRUE(WriteMachineRegistry(TRegistryKind::rkInteger, kKey, QStringLiteral("Count"), QStringLiteral("42")));
    EXPECT_EQ(ReadMachineRegistry(TRegistryKind::rkInteger, kKey, QStringLiteral("Count")).Text, QStringLiteral("42"));
    ASSERT_TRUE(WriteMachineRegistry(TRegistryKind::rkString, kKey, QStringLiteral("Word"), QStringLiteral("abc")));
    // A value stored as a string is not found when it is read as the integer kind.
    EXPECT_FALSE(ReadMachineRegistry(TRegistryKind::rkInteger, kKey, QStringLiteral("Word")).Found);
}

TEST_F(PathHelpers, AStoreThatCannotBeOpenedFindsNothingAndWritesNothing)
{
    // A file where the store's folder belongs: the key cannot be opened or created.
    QDir().mkpath(state.Path() + QStringLiteral("/config"));
    // A plain file sits where the store's folder must be created, so both the write and the read
    // fail instead of throwing.
    testing::WriteFile(state.Path() + QStringLiteral("/config/WynClient"), "not a folder");
    EXPECT_FALSE(WriteMachineRegistry(TRegistryKind::rkString, kKey, QStringLiteral("Path7"), QStringLiteral("/x")));
    EXPECT_FALSE(ReadMachineRegistry(TRegistryKind::rkString, kKey, QStringLiteral("Path7")).Found);
}

TEST_F(PathHelpers, ShellFoldersOfTheUser)
{
    EXPECT_EQ(GetShellFolder(QStringLiteral("Desktop")), state.Path() + QStringLiteral("/Desktop"));
    // An unknown folder name gives an empty string, not a path.
    EXPECT_EQ(GetShellFolder(QStringLiteral("NoSuchFolder")), QString());
}

TEST_F(PathHelpers, DesktopShortcutStartsTheTargetWhateverItsPathHolds)
{
    // Quotes, $, %, a backtick and a backslash are all characters that desktop-entry Exec quoting
    // or a shell would treat specially.
    const QString folder = state.Path() + QStringLiteral(u"/游戏 \"a\" $HOME %d `x` \\b");
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral(u"/传奇世界.exe");
    testing::WriteReportingProgram(target);
    CreateDesktopShortcut(target, QStringLiteral(u"传奇世界"));

    QFile entry(DesktopShortcutPath(QStringLiteral(u"传奇世界")));
    ASSERT_EQ(QFileInfo(entry).path(), state.Path() + QStringLiteral("/Desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith(QLatin1String("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"\nName=传奇世界\n")));
    EXPECT_TRUE(QFileInfo(entry).isExecutable());
    // The entry is actually launched, and the reporting program's output must end with the exact
    // target path, which shows that the path reached it intact through the quoting.
    EXPECT_EQ(QString::fromUtf8(testing::LaunchDesktopEntry(entry.fileName(), target)), QStringLiteral("0:") + target);
}

TEST_F(PathHelpers, AnExistingShortcutIsNeverReplaced)
{
    const QString path = DesktopShortcutPath(QStringLiteral("Title"));
    QDir().mkpath(QFileInfo(path).path());
    testing::WriteFile(path, "mine");
    // The file holding "mine" is left untouched; creating a shortcut for a title that already has
    // one does nothing.
    CreateDesktopShortcut(QStringLiteral("/somewhere/launcher"), QStringLiteral("Title"));
    QFile entry(path);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), QByteArray("mine"));
}

TEST_F(PathHelpers, ATitleWithSlashesStaysOnTheDesktop)
{
    // Path separators and ".." in the title must not move the shortcut out of the Desktop folder.
    EXPECT_EQ(QFileInfo(DesktopShortcutPath(QStringLiteral("../../etc/x"))).path(), state.Path() + QStringLiteral("/Desktop"));
}

} // namespace
} // namespace zelto
