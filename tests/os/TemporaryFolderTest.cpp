/*
 * Checks that TemporaryFolder gives a per-user folder under $XDG_CACHE_HOME, or under .cache when
 * that variable is unset, and that it creates this folder with owner-only access. A folder group
 * and others could read is closed to them and kept. ScopedLocalState runs each test in a scratch
 * folder.
 */
#include "os/TemporaryFolder.h"
#include "support/LocalState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zelto::os {
namespace {

constexpr QFileDevice::Permissions kOwnersAccess = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kEveryonesAccess = kOwnersAccess | QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Keeps only the owner, group and other bits, dropping Qt's separate *User flags, so the result
// can equal kOwnersAccess exactly.
QFileDevice::Permissions AccessTo(const QString &folder) { return QFileInfo(folder).permissions() & kEveryonesAccess; }

// The user's own folder under the cache folder, closed to others, never the shared /tmp.
TEST(TemporaryFolder, IsTheUsersOwnUnderTheCacheFolder)
{
    testing::ScopedLocalState state;
    struct Case {
        const char *name;
        const char *cacheHome; // XDG_CACHE_HOME below the test's folder; none: unset
        const char *folder;    // below the test's folder
    };
    const Case cases[] = {
        {"XDG_CACHE_HOME", "/cache", "/cache/zelto-launcher/"},
        {"without XDG_CACHE_HOME", nullptr, "/.cache/zelto-launcher/"},
    };
    // The two cases share one state, so the second also shows that unsetting the variable moves
    // the folder rather than reusing the first one.
    for (const Case &c : cases) {
        if (c.cacheHome)
            state.SetEnvironment("XDG_CACHE_HOME", QFile::encodeName(state.Path() + QLatin1String(c.cacheHome)));
        else
            state.UnsetEnvironment("XDG_CACHE_HOME");
        const QString folder = state.Path() + QLatin1String(c.folder);
        EXPECT_EQ(TemporaryFolder(), folder) << c.name;
        EXPECT_TRUE(QFileInfo(folder).isDir()) << c.name;
        EXPECT_EQ(AccessTo(folder), kOwnersAccess) << c.name;
    }
    // The scratch /tmp stays empty, so neither case fell back to a shared temporary folder.
    EXPECT_TRUE(QDir(state.Path() + QStringLiteral("/tmp")).isEmpty());
}

TEST(TemporaryFolder, AFolderOthersCouldOpenIsClosedToThem)
{
    testing::ScopedLocalState state;
    const QString folder = state.TemporaryFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // r-x for group and others: the call must strip these bits and still return the same path
    // rather than choosing another folder.
    ASSERT_TRUE(QFile::setPermissions(folder, kOwnersAccess | QFileDevice::ReadGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::ExeOther));
    EXPECT_EQ(TemporaryFolder(), folder);
    EXPECT_EQ(AccessTo(folder), kOwnersAccess);
}

} // namespace
} // namespace zelto::os
