/*
 * Tests how TLocalSettings keeps the player's settings and server list cache in files named after
 * the launcher title. It also covers how TIniFile reads and rewrites ini text, and how the
 * resolution helpers fill combo boxes and parse sizes. Each test runs inside a ScopedLocalState,
 * which supplies the temporary folder the files lie in. Settings files are code page 936 text,
 * written and read here through os::ToAnsi and os::FromAnsi. The cache is one enciphered line.
 */
#include "base/IniFile.h"
#include "base/LocalSettings.h"
#include "base/PasswordCodec.h"
#include "base/Resolutions.h"
#include "os/AnsiCodePage.h"
#include "support/FileSizeLimit.h"
#include "support/LocalState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelto::testing {
namespace {

const QString kTitle = QStringLiteral("神话登陆器");
constexpr QFileDevice::Permissions kOwnersAccess = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Every permission bit; masking with it and comparing with kOwnersAccess checks that the owner
// alone has access.
constexpr QFileDevice::Permissions kEveryonesAccess = kOwnersAccess | QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

class LocalSettingsTest : public ::testing::Test {
protected:
    void WriteSettingsFile(const QString &text)
    {
        QFile file(settings.SettingsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written through the ANSI code page, the same encoding the launcher writes in.
        file.write(os::ToAnsi(text));
    }
    QString SettingsFileText() const
    {
        QFile file(settings.SettingsFileName());
        // A missing or unreadable file reads as empty text.
        return file.open(QIODevice::ReadOnly) ? os::FromAnsi(file.readAll()) : QString();
    }

    ScopedLocalState state;
    TLocalSettings settings{kTitle};
};

// The player's own folder, which survives a reboot and which no other user can read: the
// remembered account and the saved server list stay the player's.
TEST_F(LocalSettingsTest, FilesLieInThePlayersOwnTemporaryFolderNamedAfterTheTitle)
{
    const QString folder = state.TemporaryFolder();
    EXPECT_EQ(settings.SettingsFileName(), folder + QStringLiteral("神话登陆器.ini"));
    EXPECT_EQ(settings.ServerListCacheFileName(), folder + QStringLiteral("神话登陆器.txt"));
    // Slashes and backslashes in the title become underscores, which keeps the file inside the
    // folder; the dots stay.
    EXPECT_EQ(TLocalSettings(QStringLiteral("../a\\b")).SettingsFileName(), folder + QStringLiteral(".._a_b.ini"));

    g_sAccount = QStringLiteral("player1");
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_EQ(QFileInfo(folder).permissions() & kEveryonesAccess, kOwnersAccess);
    // Nothing lands in the state's tmp folder; the files go only to the player's own folder.
    EXPECT_TRUE(QDir(state.Path() + QStringLiteral("/tmp")).isEmpty());
}

TEST_F(LocalSettingsTest, MissingFileLeavesTheValues)
{
    g_sAccount = QStringLiteral("kept");
    g_boFullScreen = false;
    settings.LoadSettings();
    EXPECT_EQ(g_sAccount, QStringLiteral("kept"));
    EXPECT_FALSE(g_boFullScreen);
}

TEST_F(LocalSettingsTest, ReadsTheLayoutThatHoldsAResolution)
{
    struct Case {
        const char *name;
        const char *file;
        const char *account;
        int sid, resolution;
        bool fullScreen, waitVBlank;
    };
    // The [Client] Resolution decides the layout: when it is empty, every value comes from the
    // older section, which is why the account is old and not a. A lower-case [client] header still
    // counts as the client layout. A file that is read resets the values it lacks or cannot parse:
    // an empty account, SID 0, resolution 8 and both flags on, while WaitVBlank=2 counts as on.
    const Case cases[] = {
        {"client layout", "[Client]\r\nAccount=张三\r\nSID=12\r\nResolution=3\r\nFullScreen=0\r\nWaitVBlank=2\r\n",
            "张三", 12, 3, false, true},
        {"older layout", "[客户端]\r\n默认账号=李四\r\n默认服务器=7\r\n分辨率=1\r\n窗口化=0\r\n垂直同步=0\r\n",
            "李四", 7, 1, false, false},
        {"empty resolution falls back", "[Client]\nAccount=a\nResolution=\n[客户端]\n默认账号=old\n分辨率=5\n",
            "old", 0, 5, true, true},
        {"missing keys and malformed numbers", "[client]\nresolution=x\nSID=1e3\n", "", 0, 8, true, true},
    };
    for (const Case &c : cases) {
        WriteSettingsFile(QString::fromUtf8(c.file));
        // Reset before each load, so the expected account and SID come from the file and not from
        // the previous case.
        g_sAccount = QStringLiteral("before");
        g_nSID = -1;
        settings.LoadSettings();
        EXPECT_EQ(g_sAccount, QString::fromUtf8(c.account)) << c.name;
        EXPECT_EQ(g_nSID, c.sid) << c.name;
        EXPECT_EQ(g_nResolutionIndex, c.resolution) << c.name;
        EXPECT_EQ(g_boFullScreen, c.fullScreen) << c.name;
        EXPECT_EQ(g_boWaitVBlank, c.waitVBlank) << c.name;
    }
}

TEST_F(LocalSettingsTest, SaveWritesTheClientKeysAndKeepsEverythingElse)
{
    WriteSettingsFile(QStringLiteral("; 注释\r\n[客户端]\r\n默认账号=李四\r\n\r\n[Other]\r\nKey=值\r\n"));
    settings.LoadSettings();
    g_nSID = 21;
    g_boWaitVBlank = false;
    ASSERT_TRUE(settings.SaveSettings());
    // The older section and the other lines stay as written, and the new [Client] section goes at
    // the end. Resolution 8 and FullScreen 1 are the values loading left when the file lacked
    // them.
    EXPECT_EQ(SettingsFileText(), QStringLiteral("; 注释\r\n[客户端]\r\n默认账号=李四\r\n\r\n[Other]\r\nKey=值\r\n"
                                                 "[Client]\r\nAccount=李四\r\nSID=21\r\nResolution=8\r\n"
                                                 "FullScreen=1\r\nWaitVBlank=0\r\n"));

    g_sAccount = QStringLiteral("王五");
    ASSERT_TRUE(settings.SaveSettings());
    // A second save puts the new account into the [Client] section and leaves the start of the
    // file as it was.
    EXPECT_TRUE(SettingsFileText().contains(QStringLiteral("[Client]\r\nAccount=王五\r\nSID=21\r\n")));
    EXPECT_TRUE(SettingsFileText().startsWith(QStringLiteral("; 注释\r\n[客户端]\r\n默认账号=李四\r\n")));
}

// On a full disk the remembered account and the fallback server list stay as they were.
TEST_F(LocalSettingsTest, FullDiskKeepsTheFilesAsTheyWere)
{
    g_sAccount = QStringLiteral("player1");
    g_sServerListCache = QStringLiteral("{\"serverData\": []}");
    ASSERT_TRUE(settings.SaveSettings());
    ASSERT_TRUE(settings.SaveServerListCache());
    const QString settingsBefore = SettingsFileText();
    QFile cache(settings.ServerListCacheFileName());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QByteArray cacheBefore = cache.readAll();
    cache.close();

    g_sAccount = QStringLiteral("another player with a much longer name");
    g_sServerListCache = QString(500, QLatin1Char('x'));
    {
        // Both new contents are longer than the limit of 8, so both saves must report failure
        // without touching the files saved above.
        ScopedFileSizeLimit full(8);
        EXPECT_FALSE(settings.SaveSettings());
        EXPECT_FALSE(settings.SaveServerListCache());
    }
    EXPECT_EQ(SettingsFileText(), settingsBefore);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll(), cacheBefore);
}

TEST_F(LocalSettingsTest, SettingsFileIsCodePage936)
{
    g_sAccount = QStringLiteral("张三");
    ASSERT_TRUE(settings.SaveSettings());
    QFile file(settings.SettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The account is stored as its code page 936 bytes, not as UTF-8.
    EXPECT_TRUE(file.readAll().contains("Account=\xD5\xC5\xC8\xFD\r\n"));
}

TEST_F(LocalSettingsTest, TitlesKeepSeparateFiles)
{
    // A second title under the same state; loading the first title afterwards must give back its
    // own account.
    TLocalSettings other(QStringLiteral("另一个"));
    g_sAccount = QStringLiteral("first");
    ASSERT_TRUE(settings.SaveSettings());
    g_sAccount = QStringLiteral("second");
    ASSERT_TRUE(other.SaveSettings());
    settings.LoadSettings();
    EXPECT_EQ(g_sAccount, QStringLiteral("first"));
}

TEST_F(LocalSettingsTest, CacheIsOneEncipheredLine)
{
    g_sServerListCache = QStringLiteral("{\"serverGroup\":[{\"name\":\"一区\"}]}");
    ASSERT_TRUE(settings.SaveServerListCache());
    QFile file(settings.ServerListCacheFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    ASSERT_TRUE(content.endsWith("\r\n"));
    EXPECT_EQ(content.count('\n'), 1);
    // The line before CRLF is Latin-1 cipher text that DecryptConfigString turns back into the
    // cache.
    EXPECT_EQ(DecryptConfigString(QString::fromLatin1(content.chopped(2))), g_sServerListCache);

    const QString saved = g_sServerListCache;
    g_sServerListCache.clear();
    settings.LoadServerListCache();
    EXPECT_EQ(g_sServerListCache, saved);
}

TEST_F(LocalSettingsTest, CacheThatDeciphersToNothingLeavesTheCache)
{
    g_sServerListCache = QStringLiteral("kept");
    settings.LoadServerListCache(); // no file
    EXPECT_EQ(g_sServerListCache, QStringLiteral("kept"));
    QFile file(settings.ServerListCacheFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A line with no cipher text deciphers to nothing, which also leaves the cache unchanged.
    file.write("\r\n");
    file.close();
    settings.LoadServerListCache();
    EXPECT_EQ(g_sServerListCache, QStringLiteral("kept"));
}

TEST_F(LocalSettingsTest, CacheLinesAreReadAsOneText)
{
    const QString first = QStringLiteral("{\"serverGroup\":[]}");
    const QString second = QStringLiteral("{\"srvRoot\":\"gate\"}");
    QFile file(settings.ServerListCacheFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((EncryptConfigString(first) + QStringLiteral("\r\n") + EncryptConfigString(second) + QStringLiteral("\r\n")).toLatin1());
    file.close();
    // The two enciphered lines are read as one text, so the result is neither line's plain text.
    settings.LoadServerListCache();
    EXPECT_NE(g_sServerListCache, first);
    EXPECT_NE(g_sServerListCache, second);
}

TEST(IniFile, NamesMatchWithoutLetterCaseAndQuotesAreDropped)
{
    ScopedLocalState state;
    const QString fileName = QDir::tempPath() + QStringLiteral("/t.ini");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[client]\nACCOUNT = \"a b\" \n[Client]\nAccount=second\n");
    file.close();
    TIniFile ini(fileName);
    // Section and key names match in any letter case, and the first matching entry wins over the
    // later [Client] section. The quotes and spaces around the value are dropped.
    EXPECT_EQ(ini.ReadString("Client", "account", QString()), QStringLiteral("a b"));
    ini.WriteString("CLIENT", "Account", "c");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(TIniFile(fileName).ReadString("client", "account", QString()), QStringLiteral("c"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The write went to the first matching entry and kept its key spelling and the space before
    // the equals sign; every line end comes out as CRLF.
    EXPECT_EQ(file.readAll(), QByteArray("[client]\r\nACCOUNT =c\r\n[Client]\r\nAccount=second\r\n"));
}

TEST(IniFile, SavingKeepsOtherLinesByteForByte)
{
    ScopedLocalState state;
    const QString fileName = QDir::tempPath() + QStringLiteral("/t.ini");
    // Bytes that are no code page 936 text: a byte no character starts with, a lone lead
    // byte, UTF-8 written by another program.
    const QByteArray other = "[Other]\r\nRaw=\xFF\xD6\r\nUtf8=\xE4\xB8\xAD\r\n";
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(other);
    file.close();
    TIniFile ini(fileName);
    ini.WriteString("Client", "Account", QStringLiteral("张三"));
    ASSERT_TRUE(ini.Save());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes that are not code page 936 text pass through unchanged, and the new section is
    // appended after them.
    EXPECT_EQ(file.readAll(), other + "[Client]\r\nAccount=\xD5\xC5\xC8\xFD\r\n");
}

// Records what LoadResolutions asks of each box.
class FakeResolutionBox : public IResolutionBox {
public:
    void ReplaceItems(const QStringList &newItems) override { items = newItems; }
    void SelectItem(int index) override { selected = index; }

    QStringList items;
    int selected = -1;
};

TEST(Resolutions, StoredIndexOutsideTheListSelectsTheDefault)
{
    ScopedLocalState state;
    // Stored indexes 10, -1 and 99 lie outside the ten entries and select the default 1024x768; 0
    // and 9 pick the first and the last entry.
    const std::pair<int, QString> cases[] = {{10, "1024x768"}, {-1, "1024x768"}, {99, "1024x768"},
        {0, "1920x1080"}, {9, "800x600"}};
    for (const auto &[stored, text] : cases) {
        g_nResolutionIndex = stored;
        FakeResolutionBox first, second;
        // Both boxes get the same list and selection, and the chosen text sets g_sResolution,
        // g_nWidth and g_nHeight.
        LoadResolutions({&first, &second});
        EXPECT_EQ(first.items, ResolutionList());
        EXPECT_EQ(second.items.size(), 10);
        EXPECT_EQ(first.items[first.selected], text) << stored;
        EXPECT_EQ(second.selected, first.selected);
        EXPECT_EQ(g_sResolution, text);
        EXPECT_EQ(QStringLiteral("%1x%2").arg(g_nWidth).arg(g_nHeight), text);
    }
}

TEST(Resolutions, ApplySplitsDigitsAroundTheFirstOtherCharacter)
{
    ScopedLocalState state;
    // Width is the digits before the first other character and height is all digits after it, so
    // 1024x768x32 gives 76832. An empty or overflowing width falls back to 1024, and empty text
    // gives 1024x768.
    const std::tuple<const char *, int, int> cases[] = {{"800x600", 800, 600}, {"1920x1080", 1920, 1080},
        {"1280*720", 1280, 720}, {"", 1024, 768}, {"x600", 1024, 600}, {"1024x768x32", 1024, 76832},
        {"99999999999x1", 1024, 1}};
    for (const auto &[text, width, height] : cases) {
        g_sResolution = QLatin1String(text);
        ApplyResolution();
        EXPECT_EQ(g_nWidth, width) << text;
        EXPECT_EQ(g_nHeight, height) << text;
    }
}

TEST(Resolutions, PickingAnEntryChoosesIt)
{
    ScopedLocalState state;
    ResolutionComboboxChange(5, QStringLiteral("1280x800"));
    EXPECT_EQ(g_nResolutionIndex, 5);
    EXPECT_EQ(g_sResolution, QStringLiteral("1280x800"));
    EXPECT_EQ(g_nWidth, 1280);
    // A negative index is ignored and leaves the previous choice in place.
    ResolutionComboboxChange(-1, QStringLiteral("800x600"));
    EXPECT_EQ(g_nResolutionIndex, 5);
    EXPECT_EQ(g_sResolution, QStringLiteral("1280x800"));
}

} // namespace
} // namespace zelto::testing
