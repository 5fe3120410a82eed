// The player's road to the game client as it really is: a Windows program, which the
// launcher starts through Wine. The client is the Windows stand-in; the player's desktop
// speaks no Chinese (LANG=C.UTF-8) and the client folder's path holds a space and Chinese.
#include "PlayerRoad.h"

#include "launch/WindowsProgramStart.h"
#include "os/WineLoaders.h"

#include "support/ProbeClient.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <unistd.h>

namespace zelto::testing {
namespace {

const QStringList kChineseFontNames { QStringLiteral("SimSun"), QStringLiteral(u"宋体"), QStringLiteral("Microsoft YaHei"),
    QStringLiteral(u"微软雅黑") };

QString OwnPrefix(const ScopedLocalState &state)
{
    return state.Path() + QStringLiteral("/data/zelto-launcher/wine/") + kTitle;
}

// Kept, as a player's own prefix is; the roads that need a new prefix make their own.
QString SharedPrefix() { return KeptWinePrefix(QStringLiteral("quorra3d-road")); }

// The script with a step before its last, the launcher's end.
QStringList BeforeTheEnd(QStringList script, const QString &step)
{
    script.insert(script.size() - 1, step);
    return script;
}

// What the launcher passed, from its trace line "sCommandLine <folder><program> <argument>".
QString ArgumentSent(const QString &launcherOutput)
{
    const QRegularExpressionMatch line = QRegularExpression(QStringLiteral("sCommandLine .* (\\S+)$"),
        QRegularExpression::MultilineOption).match(launcherOutput);
    return line.captured(1);
}

// Whether a process of that name runs now (the system keeps 15 bytes of it).
bool ProcessNamed(const QString &name)
{
    for (const QString &process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(process));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name.toUtf8().left(15))
            return true;
    }
    return false;
}

// What Windows gave the client: the Chinese code page, the Chinese fonts, the folder with
// its Chinese name, the program's path, exactly the one argument the launcher passed.
void ExpectAChineseWindows(const QJsonObject &report, int bits, const QString &executable, const QString &argument)
{
    const QJsonObject windows = report.value("windows").toObject();
    EXPECT_EQ(windows.value("bits").toInt(), bits);
    EXPECT_EQ(windows.value("ansiCodePage").toInt(), 936);
    EXPECT_EQ(windows.value("oemCodePage").toInt(), 936);
    EXPECT_TRUE(windows.value("currentDirectory").toString().endsWith(QStringLiteral(u"\\游戏 客户端")))
        << windows.value("currentDirectory").toString().toStdString();
    const QString modulePath = windows.value("modulePath").toString();
    EXPECT_TRUE(modulePath.endsWith(QStringLiteral(u"\\游戏 客户端\\") + executable)) << modulePath.toStdString();

    ASSERT_FALSE(argument.isEmpty());
    EXPECT_EQ(report.value("arguments").toArray(), QJsonArray { argument });
    EXPECT_EQ(windows.value("argv").toArray(), (QJsonArray { modulePath, argument }));
    EXPECT_EQ(windows.value("commandLine").toString(), QStringLiteral("\"%1\" %2").arg(modulePath, argument));

    const QJsonArray fonts = windows.value("fonts").toArray();
    ASSERT_EQ(fonts.size(), kChineseFontNames.size());
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        const QJsonObject font = fonts.at(i).toObject();
        EXPECT_EQ(font.value("name").toString(), kChineseFontNames.at(i));
        EXPECT_TRUE(font.value("cjkGlyphs").toBool()) << font.value("name").toString().toStdString() << " became "
                                                      << font.value("face").toString().toStdString();
    }
}

TEST_F(PlayerRoad, TheCocosClientRunsUnderWineInTheTitlesOwnPrefixWithTheChineseCodePage)
{
    UseWindowsClient(TClientKind::Cocos);
    Serve();
    // A new prefix: the player sees it being made.
    TLauncherRun &run = RunToEnd(BeforeTheEnd(WholeRoad(), QStringLiteral("wait-status ") + kPreparingWine));
    // The launcher ended only once the client ran: it runs still, or has reported and ended.
    EXPECT_TRUE(ProcessNamed(QStringLiteral("Game.exe")) || QFileInfo::exists(state.Path() + QStringLiteral("/client-report.json")));

    ExpectClientStartedWithTheSession();
    ExpectAChineseWindows(ClientReport(), 32, QStringLiteral("Game.exe"), ArgumentSent(run.Output()));
    EXPECT_TRUE(QFileInfo(OwnPrefix(state) + QStringLiteral("/drive_c")).isDir());
    EXPECT_TRUE(QFileInfo(OwnPrefix(state) + QLatin1Char('/') + QLatin1String(kPrefixSettingsFile)).isFile());
}

TEST_F(PlayerRoad, TheQuorra3DClientRunsUnderWineInThePlayersPrefixWithTheChineseCodePage)
{
    UseWindowsClient(TClientKind::Quorra3D);
    winePrefix = SharedPrefix();
    Serve();
    TLauncherRun &run = RunToEnd(WholeRoad());

    ExpectClientStartedWithTheSession();
    const QJsonObject report = ClientReport();
    EXPECT_EQ(report.value("clientKind").toString(), QStringLiteral("quorra3d"));
    EXPECT_EQ(QFileInfo(report.value("environmentFile").toString()).canonicalFilePath(),
              QFileInfo(clientFolder + QStringLiteral("Quorra3D_Data/StreamingAssets/env.json")).canonicalFilePath());
    ExpectAChineseWindows(report, 64, QStringLiteral("Quorra3D.exe"), ArgumentSent(run.Output()));
    EXPECT_TRUE(QFileInfo(SharedPrefix() + QLatin1Char('/') + QLatin1String(kPrefixSettingsFile)).isFile());
    EXPECT_FALSE(QFileInfo::exists(OwnPrefix(state))); // the player's prefix, not one of the launcher's
}

TEST_F(PlayerRoad, WithoutThe32BitWineThePlayerIsToldWhatToInstallAndNothingStarts)
{
    const QString loader32 = QStringLiteral("/usr/lib/wine/wine");
    ASSERT_EQ(os::FindWineLoaders().loader32, loader32) << "Debian's wine32:i386 (scripts/setup installs it)";
    if (::geteuid() != 0)
        GTEST_SKIP() << "hiding the 32-bit Wine takes a mount namespace, which needs root";
    // A machine where wine32:i386 is not installed: its loader is hidden from the launcher.
    launcherWrapper = { QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--propagation"),
        QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
        QStringLiteral("mount --bind /dev/null %1 && exec \"$0\"").arg(loader32) };
    UseWindowsClient(TClientKind::Cocos);
    Serve();
    QStringList script = WholeRoad();
    script.removeLast(); // the launcher does not end: the player reads the status line
    script << QStringLiteral(u"wait-status “Game.exe”是32位Windows程序，需要先安装wine32:i386才能运行") << QStringLiteral("end");
    RunToEnd(script);

    EXPECT_FALSE(QFileInfo::exists(state.Path() + QStringLiteral("/client-report.json")));
    EXPECT_FALSE(QFileInfo::exists(OwnPrefix(state))); // not even a prefix was made
}

} // namespace
} // namespace zelto::testing
