/*
 * Tests the QQ and weixin login. LoginQueryQQandWXUrl asks third_login_url for a query key and an
 * address, opens the address and starts the FTimerQuyery timer. Each tick then asks
 * third_login_result until a login arrives or a minute has passed since QueryTickCount. The tests
 * fire the timer by hand, so none waits on real time.
 */
#include "PlatformFixture.h"

#include "base/HttpClient.h"
#include "os/TickCount.h"
#include "platform/FRealName.h"

#include <QDesktopServices>
#include <QUrl>

namespace zelto::testing {
namespace {

// Stands in for the browser: records the addresses the launcher opens.
class TBrowser : public QObject {
    Q_OBJECT
public:
    // Takes every http address QDesktopServices would open, so no browser starts; the destructor
    // gives the scheme back.
    TBrowser() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
    ~TBrowser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    Q_INVOKABLE void Open(const QUrl &url) { opened << url.toString(); }

    QStringList opened;
};

class ThirdPartyLogin : public PlatformTest {
protected:
    // The QQ kind always maps to qquser, whose ext gives the shown name, small id and uid that a
    // successful poll puts in the session; qqAccountIsReal 0 leaves that account unverified.
    void ServeKinds(QJsonObject qq, int qqAccountIsReal = 1)
    {
        qq.insert("account", "qquser");
        Serve({{"accounts", QJsonArray{Account("qquser", "", qqAccountIsReal, {{"user_id", "8001"},
                                {"ext", QJsonObject{{"username", "QQ玩家"}, {"small_id", "qs-1"}, {"uid", "u-8"}}}}),
                   Account("wxuser", "", 1)}},
            {"thirdLogin", QJsonObject{{"qq", qq}, {"weixin", QJsonObject{{"account", "wxuser"}}}}}});
        BindGameStart();
    }
    // Emits timeout directly, so one call is one poll whatever the timer's interval.
    static void Tick(QTimer &timer) { QMetaObject::invokeMethod(&timer, "timeout"); }

    TBrowser browser;
};

TEST_F(ThirdPartyLogin, EachKindAsksForItsAddressAndPollingStarts)
{
    ServeKinds({});
    // Kind 2 asks for QQ and 1 for weixin; any other number sends no third_login_type, and its
    // refusal posts no notice and opens nothing.
    app->LoginQueryQQandWXUrl(2);
    const TPlatformRequestSeen qq = LastRequest("third_login_url");
    EXPECT_EQ(qq.Field("third_login_type"), QStringLiteral("qq"));
    for (const char *name : {"platform", "cpgameid", "subject", "game_id", "agent_id", "server_id", "place_id", "promote_id", "yx_extend"})
        EXPECT_TRUE(qq.Has(name)) << name;
    EXPECT_FALSE(qq.ext.contains("event"));
    EXPECT_TRUE(qq.ext.contains("device_id"));
    EXPECT_TRUE(app->FTimerQuyery.isActive());
    EXPECT_LE(os::TickCount() - app->QueryTickCount, 1000u);
    const QString key = PlatformSession().query_key;
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(browser.opened, QStringList{simulator->BaseUrl() + "/third/authorize?query_key=" + key});

    app->LoginQueryQQandWXUrl(1);
    EXPECT_EQ(LastRequest("third_login_url").Field("third_login_type"), QStringLiteral("weixin"));
    app->LoginQueryQQandWXUrl(7);
    EXPECT_FALSE(LastRequest("third_login_url").Has("third_login_type"));
    EXPECT_TRUE(Messages().isEmpty()); // its refusal has neither word and no caption
    EXPECT_EQ(browser.opened.size(), 2);
}

TEST_F(ThirdPartyLogin, AnAnswerWithoutKeyOrWebAddressStartsNoPolling)
{
    // An empty key, an empty address or an address that is not http must each leave polling off
    // and open nothing.
    for (const QJsonObject &qq : {QJsonObject{{"queryKey", ""}}, QJsonObject{{"url", ""}}, QJsonObject{{"url", "file:///etc/passwd"}}}) {
        ServeKinds(qq);
        app->LoginQueryQQandWXUrl(2);
        EXPECT_FALSE(app->FTimerQuyery.isActive());
        EXPECT_TRUE(browser.opened.isEmpty());
    }
}

// With one pending poll the first tick gets no result and polling goes on; the second logs in and
// stops the timer.
TEST_F(ThirdPartyLogin, AResultAfterPendingPollsStartsTheGameAndEndsPolling)
{
    ServeKinds({{"pendingPolls", 1}});
    app->LoginQueryQQandWXUrl(2);
    Tick(app->FTimerQuyery);
    EXPECT_TRUE(gameStarts.isEmpty());
    EXPECT_TRUE(app->FTimerQuyery.isActive());
    Tick(app->FTimerQuyery);
    ASSERT_EQ(gameStarts.size(), 1);
    EXPECT_EQ(gameStarts[0].user_id, QStringLiteral("8001"));
    EXPECT_EQ(gameStarts[0].account, QStringLiteral("QQ玩家"));
    EXPECT_EQ(gameStarts[0].small_id, QStringLiteral("qs-1"));
    EXPECT_EQ(PlatformSession().uid, QStringLiteral("u-8"));
    EXPECT_EQ(PlatformSession().userid, QStringLiteral("8001"));
    EXPECT_FALSE(app->FTimerQuyery.isActive());
    EXPECT_EQ(LastRequest("third_login_result").Field("query_key"), PlatformSession().query_key);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ThirdPartyLogin, OpeningTheAddressCompletesTheLogin)
{
    ServeKinds({{"pendingPolls", 100}});
    app->LoginQueryQQandWXUrl(2);
    ASSERT_EQ(browser.opened.size(), 1);
    // Fetching the opened address, as a browser would, lets the next poll succeed despite a
    // hundred pending polls.
    ASSERT_TRUE(HttpFetch(HttpGet(browser.opened[0], "browser")).Ok);
    Tick(app->FTimerQuyery);
    EXPECT_EQ(gameStarts.size(), 1);
}

TEST_F(ThirdPartyLogin, AnUnverifiedAccountBindsItsRealNameFirst)
{
    // The player leaves the real-name dialog open, so it is cancelled and the session ends logged
    // out with no game start.
    ServeKinds({}, 0);
    QString title;
    player = [&](QDialog &dialog) { title = dialog.windowTitle(); };
    app->LoginQueryQQandWXUrl(2);
    Tick(app->FTimerQuyery);
    EXPECT_EQ(title, QStringLiteral("实名认证"));
    EXPECT_TRUE(gameStarts.isEmpty());
    EXPECT_FALSE(PlatformSession().LoggedIn()); // the dialog logs out when it goes
}

TEST_F(ThirdPartyLogin, PollingEndsAMinuteAfterItBegan)
{
    ServeKinds({{"pendingPolls", 100}});
    app->LoginQueryQQandWXUrl(2);
    // Moving the start back 60000 ms makes the next tick stop the timer without asking for a
    // result.
    app->QueryTickCount = os::TickCount() - 60000;
    Tick(app->FTimerQuyery);
    EXPECT_FALSE(app->FTimerQuyery.isActive());
    EXPECT_TRUE(Requests("third_login_result").isEmpty());
}

TEST_F(ThirdPartyLogin, AResultThatIsNotJsonIsReportedOnEveryTick)
{
    ServeKinds({});
    // Garbage answers post the connection notice on every tick and do not stop polling.
    simulator->SetFault("third_login_result", opsim::TFault::FromJson(QJsonObject{{"kind", "garbage"}}, "test"));
    app->LoginQueryQQandWXUrl(2);
    Tick(app->FTimerQuyery);
    Tick(app->FTimerQuyery);
    EXPECT_EQ(Messages(), (QStringList{"连接服务器失败.", "连接服务器失败."}));
    EXPECT_TRUE(app->FTimerQuyery.isActive());
}

} // namespace
} // namespace zelto::testing

#include "ThirdPartyLoginTest.moc"
