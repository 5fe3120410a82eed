#include "os/DesktopEntry.h"
#include "support/DesktopLaunch.h"
#include "support/HostilePaths.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelto::os {
namespace {

// A shortcut to a program in a folder, both named with what shells and desktop files take
// specially: the entry lands in the desktop folder, and a desktop starts exactly the program,
// as one word, without arguments.
class DesktopEntryRun : public ::testing::TestWithParam<testing::THostileName> {};

TEST_P(DesktopEntryRun, StartsTheTargetAsOneWordFromAnEntryInTheFolder)
{
    QTemporaryDir dir;
    const QString name = GetParam().name;
    const QString folder = dir.path() + u'/' + name;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + u'/' + name + QStringLiteral(" launcher");
    testing::WriteReportingProgram(target);

    const QString desktop = dir.filePath(QStringLiteral("Desktop"));
    const QString entry = DesktopEntryPath(desktop, name);
    EXPECT_EQ(QFileInfo(entry).path(), desktop);
    ASSERT_TRUE(WriteDesktopEntry(entry, target, name));
    EXPECT_EQ(QString::fromUtf8(testing::LaunchDesktopEntry(entry, target)), QStringLiteral("0:") + target);
}

INSTANTIATE_TEST_SUITE_P(HostileNames, DesktopEntryRun, ::testing::ValuesIn(testing::kHostileNames),
    [](const auto &info) { return testing::HostileNameLabel(info.param); });

TEST(DesktopEntryPath, NoTitleLeadsOutOfTheFolder)
{
    for (const char *title : {"../../etc/x", "/abs/x", "..", "a/../../b", ""})
        EXPECT_EQ(QFileInfo(DesktopEntryPath(QStringLiteral("/desk"), QString::fromUtf8(title))).path(),
            QStringLiteral("/desk"))
            << title;
}

} // namespace
} // namespace zelto::os
