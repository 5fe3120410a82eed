/*
 * Checks how the game environment document is built from a launcher configuration, a resolution, a
 * server id, a platform session and optional extras. It also checks how that document is rendered
 * as compact JSON text, and how it is written to and read back from the encrypted env.json file.
 * The GameEnvironment fixture builds documents in memory from a sample configuration and a
 * logged-in session. The parameterised EnvironmentFile fixture points the global client folder
 * into m_state's scratch folder and installs the same session globally, so the write functions,
 * which read those globals, produce a file per client kind.
 */
#include "launch/GameEnvironment.h"

#include "base/BrelPath.h"
#include "base/GameType.h"
#include "base/LocalSettings.h"
#include "base/Xxtea.h"
#include "launch/EncryptedFile.h"
#include "launch/LaunchInspection.h"
#include "platform/PlatformSession.h"

#include "support/ClientKinds.h"
#include "support/LocalState.h"
#include "support/PackedLauncherFixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace zelto {
namespace {

// Every id and token gets a distinct value so a test can tell which session field lands under
// which key. Traced through the expected document below, user_id and token feed user_id and token,
// userid goes to ext_uid and ext_token to ext_token. The non-ASCII account checks that text is
// carried as characters.
TPlatformSession LoggedInSession()
{
    TPlatformSession session;
    session.account = QStringLiteral(u"玩家one");
    session.user_id = QStringLiteral("u-sub");
    session.original_user_id = QStringLiteral("u-orig");
    session.userid = QStringLiteral("u-login");
    session.token = QStringLiteral("t-sub");
    session.ext_token = QStringLiteral("t-login");
    return session;
}

class GameEnvironment : public ::testing::Test {
protected:
    // Always uses server id 12 and reads m_configuration and m_session at call time, so a test may
    // change either member before calling and see the change in the result.
    QJsonObject Document(const QString &resolution = QStringLiteral("1280x720"), const TClientSessionExtras &extras = {}) const
    {
        return GameEnvironmentDocument(m_configuration, resolution, 12, m_session, extras);
    }

    testing::ScopedLocalState m_state;
    TLauncherConfiguration m_configuration = testing::SampleConfiguration();
    TPlatformSession m_session = LoggedInSession();
};

TEST_F(GameEnvironment, DocumentOfAPlayerWithoutSubAccount)
{
    // With no sub account chosen, small_user_name and juhe_small_id are present as empty strings
    // rather than left out, and ext_uid falls back to the login userid. Configuration text fields
    // appear as their sample values, and no optional extras row appears.
    const QJsonObject expected {
        { "channel", 1201 }, { "gm", 7 }, { "resolution", "1280x720" }, { "serverId", 12 }, { "oper_mode", 1 },
        { "modlist", "sGameAddress-value" }, { "signkey", "sSignKey-value" }, { "user_name", QStringLiteral(u"玩家one") },
        { "small_user_name", "" }, { "user_id", "u-sub" }, { "original_user_id", "u-orig" }, { "token", "t-sub" },
        { "juhe_small_id", "" }, { "ext_uid", "u-login" }, { "juhe_subject", "sSubject-value" },
        { "juhe_game_id", "sGameId-value" }, { "juhe_agent_id", "sAgentId-value" }, { "juhe_place_id", "sPlaceId-value" },
        { "juhe_game_name", "Hello" }, { "modID", "" }, { "subModID", "" }, { "PCPlatform", "1" },
        { "place_id", "sPlaceId-value" }, { "promote_id", "sPromoteId-value" }, { "ext_token", "t-login" },
        { "sdkAppid", "sSdkAppId-value" }, { "sdkAppkey", "sSdkAppKey-value" }, { "sdkChannel", "sSdkChannel-value" },
    };
    EXPECT_EQ(Document(), expected);
}

TEST_F(GameEnvironment, ResolutionDefaultsAndUsesX)
{
    // An empty stored resolution becomes 1024x768, and every '*' is replaced by 'x' without
    // counting the parts, so 1*2*3 gives 1x2x3.
    const struct {
        const char *stored;
        const char *written;
    } cases[] = { { "", "1024x768" }, { "1280*720", "1280x720" }, { "800x600", "800x600" }, { "1*2*3", "1x2x3" } };
    for (const auto &c : cases)
        EXPECT_EQ(Document(QLatin1String(c.stored)).value("resolution").toString(), QLatin1String(c.written)) << c.stored;
}

TEST_F(GameEnvironment, ChosenSubAccountAndExtraUid)
{
    // Setting a sub account fills the two keys that were empty in the plain document; setting uid
    // afterwards takes precedence over userid for ext_uid.
    m_session.small_user_name = QStringLiteral("alt");
    m_session.small_id = QStringLiteral("s-9");
    EXPECT_EQ(Document().value("small_user_name"), QJsonValue("alt"));
    EXPECT_EQ(Document().value("juhe_small_id"), QJsonValue("s-9"));
    m_session.uid = QStringLiteral("x-uid");
    EXPECT_EQ(Document().value("ext_uid"), QJsonValue("x-uid"));
}

TEST_F(GameEnvironment, OptionalRowsOnlyWhenTheirValueIsSet)
{
    // Each row pairs a key with a setter for one extras field. The loop first proves the key
    // absent with default extras, then present with the value once only that field is set.
    // params[0] and params[4] show up as param1 and param5, counted from one.
    const struct {
        const char *key;
        std::function<void(TClientSessionExtras &)> set;
    } rows[] = {
        { "CloseGameID", [](TClientSessionExtras &e) { e.closeGameId = "v"; } },
        { "baseUrl", [](TClientSessionExtras &e) { e.baseUrl = "v"; } },
        { "param1", [](TClientSessionExtras &e) { e.params[0] = "v"; } },
        { "param5", [](TClientSessionExtras &e) { e.params[4] = "v"; } },
        { "yx_extend", [](TClientSessionExtras &e) { e.yxExtend = "v"; } },
    };
    for (const auto &row : rows) {
        EXPECT_FALSE(Document().contains(QLatin1String(row.key))) << row.key;
        TClientSessionExtras extras;
        row.set(extras);
        // The empty resolution takes the default path and does not affect the row being checked.
        EXPECT_EQ(Document(QString(), extras).value(QLatin1String(row.key)), QJsonValue("v")) << row.key;
    }
    // Configuration values follow the same rule: an empty sdk app key drops only sdkAppkey, while
    // sdkAppid stays.
    m_configuration.sSdkAppKey.SetText(QString());
    EXPECT_FALSE(Document().contains("sdkAppkey"));
    EXPECT_TRUE(Document().contains("sdkAppid"));
}

TEST_F(GameEnvironment, QQGameKeysAllOrNothing)
{
    // These seven keys are written together or not at all. Three of them have no extras field of
    // their own and appear only alongside the four qqgame values; IsTTQQ is then 1.
    const char *const groupKeys[] = { "IsTTQQ", "loadCancleClose", "pc_close_secoend_tips", "qqgame_appid",
                                      "qqgame_appkey", "qqgame_openid", "qqgame_openkey" };
    TClientSessionExtras all;
    all.qqGameAppId = "id";
    all.qqGameAppKey = "key";
    all.qqGameOpenId = "open";
    all.qqGameOpenKey = "openkey";
    const QJsonObject full = Document(QString(), all);
    for (const char *key : groupKeys)
        EXPECT_TRUE(full.contains(QLatin1String(key))) << key;
    EXPECT_EQ(full.value("IsTTQQ"), QJsonValue(1));
    EXPECT_EQ(full.value("qqgame_openkey"), QJsonValue("openkey"));

    // Pointers to members let one loop clear each of the four values in turn. With any single one
    // empty, the whole group of seven keys is left out, not just the cleared one.
    QString TClientSessionExtras::*const values[] = { &TClientSessionExtras::qqGameAppId, &TClientSessionExtras::qqGameAppKey,
                                                      &TClientSessionExtras::qqGameOpenId, &TClientSessionExtras::qqGameOpenKey };
    for (QString TClientSessionExtras::*missing : values) {
        TClientSessionExtras three = all;
        (three.*missing).clear();
        const QJsonObject document = Document(QString(), three);
        for (const char *key : groupKeys)
            EXPECT_FALSE(document.contains(QLatin1String(key))) << key;
    }
}

TEST_F(GameEnvironment, TextIsCompactWithCharactersAsThemselves)
{
    const QString text = EnvironmentText(Document());
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_FALSE(text.contains(QLatin1String(": ")));
    EXPECT_FALSE(text.contains(QLatin1String("\\u")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"\"user_name\":\"玩家one\"")));
    EXPECT_EQ(EnvironmentText(StartInOneDocument(m_configuration)), QStringLiteral(R"({"channel":1201,"gm":7,"oper_mode":1})"));
}

TEST_F(GameEnvironment, FileIsMarkerAndWholeCipherWords)
{
    const QString path = m_state.Path() + QStringLiteral("/env.json");
    for (const int length : { 1, 3, 4, 5, 20, 21, 100 }) {
        const QString text(length, QLatin1Char('a'));
        WriteEncryptedFile(path, text);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file must be the 8-byte marker followed by whole 4-byte words: the text rounded up
        // to words plus one more word. Length 5 gives 8 + 4 * (2 + 1) = 20 bytes; length 4 gives 8
        // + 4 * (1 + 1) = 16.
        EXPECT_EQ(bytes.size(), 8 + 4 * ((length + 3) / 4 + 1)) << "length " << length;
        EXPECT_TRUE(bytes.startsWith("Hq5tZw2k"));
        QByteArray plain;
        // Stripping the marker and decrypting must give exactly the UTF-8 bytes written, with no
        // padding left over.
        ASSERT_TRUE(OpenEnvelope(bytes, &plain));
        EXPECT_EQ(plain, text.toUtf8());
    }
}

class EnvironmentFile : public ::testing::TestWithParam<testing::TClientKindCase> {
protected:
    // WriteGameEnvironment reads GameType, g_sBrelPath and PlatformSession() as globals, so all
    // three are set for each parameter. The client folder must exist before anything is written
    // into it.
    void SetUp() override
    {
        GameType = QLatin1String(GetParam().gameType);
        g_sBrelPath = m_state.Path() + QStringLiteral("/client/");
        ASSERT_TRUE(QDir().mkpath(g_sBrelPath));
        PlatformSession() = LoggedInSession();
    }

    // Quorra3D clients keep env.json under Quorra3D_Data/StreamingAssets; other kinds keep it
    // directly in the client folder.
    QString Path() const
    {
        return g_sBrelPath + (GetParam().kind == TClientKind::Quorra3D ? QStringLiteral("Quorra3D_Data/StreamingAssets/env.json")
                                                                       : QStringLiteral("env.json"));
    }

    testing::ScopedLocalState m_state;
    TLauncherConfiguration m_configuration = testing::SampleConfiguration();
};

TEST_P(EnvironmentFile, FullDocumentReadsBack)
{
    // The global resolution uses '*' to show that the file carries the same 'x' form as a document
    // built directly from it.
    g_sResolution = QStringLiteral("1600*900");
    WriteGameEnvironment(m_configuration, 12);
    const TEnvironmentRead read = ReadEnvironmentFile(Path());
    ASSERT_TRUE(read.Ok()) << read.error.toStdString();
    EXPECT_EQ(read.document, GameEnvironmentDocument(m_configuration, g_sResolution, 12, PlatformSession()));
    EXPECT_EQ(read.document.value("resolution"), QJsonValue("1600x900"));
}

TEST_P(EnvironmentFile, StartInOneOnlyReplacesAnExistingFile)
{
    // Without an existing env.json, the start-in-one write creates nothing. Once a full
    // environment exists, the write replaces the whole file with the three-key document.
    WriteStartInOneEnvironment(m_configuration, CurrentGameClient());
    EXPECT_FALSE(QFileInfo::exists(Path()));

    WriteGameEnvironment(m_configuration, 12);
    WriteStartInOneEnvironment(m_configuration, CurrentGameClient());
    const TEnvironmentRead read = ReadEnvironmentFile(Path());
    ASSERT_TRUE(read.Ok()) << read.error.toStdString();
    EXPECT_EQ(read.document, QJsonObject({ { "channel", 1201 }, { "gm", 7 }, { "oper_mode", 1 } }));
}

TEST_P(EnvironmentFile, UnwritableFileThrows)
{
    ASSERT_TRUE(QDir().mkpath(Path())); // a folder where the file belongs
    EXPECT_THROW(WriteGameEnvironment(m_configuration, 12), std::runtime_error);
}

// Each EnvironmentFile test runs once per entry of kClientKinds, named by ClientKindName.
INSTANTIATE_TEST_SUITE_P(Kinds, EnvironmentFile, ::testing::ValuesIn(testing::kClientKinds), testing::ClientKindName);

} // namespace
} // namespace zelto
