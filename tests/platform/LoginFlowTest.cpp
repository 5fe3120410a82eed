/*
 * Drives the platform login end to end against a simulated platform service. Each test serves
 * accounts, presses start with an account and a password, then checks the recorded login or
 * sec_login request, the platform session fields, the messages shown and the game starts the
 * fixture captures. The is-real flag of the served account picks the branch: zero goes straight to
 * the game with the first sub-account, and one opens the sub-account choice dialog, whose player
 * callback picks a line. Tests keep the fixture's order: Serve first, then BindGameStart where
 * game starts are counted, then the press.
 */
#include "PlatformFixture.h"

#include "base/LocalSettings.h"
#include "guard/MachineIdentity.h"
#include "platform/FSmallAccount.h"
#include "ui/uCliTypes.h"

#include <QCryptographicHash>
#include <QListWidget>
#include <QPushButton>

namespace zelto::testing {
namespace {

// Expected message when the login answer carries an empty user id; it is compared whole against
// Messages().
const QString kMissingUserId = QStringLiteral("登录失败，平台未返回用户编号");

// Builds one served account with login user id 501 and token tk-501, and two sub-accounts s-1 and
// s-2. It also carries an ext object whose username, extra_param, birthday, certification and uid
// later reach the session and the sec_login ext. isReal decides whether the choice dialog opens.
QJsonObject TwoSubAccounts(int isReal)
{
    return Account("player1", "secret1", isReal,
        {{"user_id", "501"}, {"token", "tk-501"},
            {"ext", QJsonObject{{"username", "player1_main"}, {"extra_param", "xp-1"}, {"user_birthday", "1990-01-01"},
                        {"user_certification", "1"}, {"uid", "u-9"}}},
            {"small_list", QJsonArray{SmallAccount("s-1", "first", "一号"), SmallAccount("s-2", "second", "二号")}}});
}

// Empty subclass that gives these tests their own gtest suite name under the shared platform
// fixture.
class LoginFlow : public PlatformTest {};

// The login form lists its fields in name order with sign appended last. Its ext carries the
// event, server, game, model, width and device id.
TEST_F(LoginFlow, SendsTheMainListSortedAndSignedWithTheExtObject)
{
    Serve({{"accounts", QJsonArray{TwoSubAccounts(0)}}});
    BindGameStart();
    // Set before the press so that the ext server_id can be checked as the string 12.
    g_nSID = 12;
    PressStart("player1", "secret1");

    const TPlatformRequestSeen login = LastRequest("login");
    EXPECT_EQ(login.Names(), (QStringList{"code_type", "cpgameid", "ext", "password", "platform", "subject", "username",
                                 "yx_extend", "sign"}));
    EXPECT_EQ(login.Field("password"), QStringLiteral("secret1"));
    EXPECT_EQ(login.Field("platform"), QStringLiteral("zelto"));
    EXPECT_EQ(login.ext.value("event").toString(), QStringLiteral("password"));
    EXPECT_EQ(login.ext.value("server_id").toString(), QStringLiteral("12"));
    EXPECT_EQ(login.ext.value("game_id").toString(), QStringLiteral("77"));
    EXPECT_EQ(login.ext.value("model").toString(), QStringLiteral("pc"));
    EXPECT_EQ(login.ext.value("width").toString(), QStringLiteral("1024"));
    EXPECT_EQ(login.ext.value("device_id").toString(), MachineDeviceId());
    EXPECT_FALSE(login.ext.contains("token")); // no phone code was asked for
    // The headers are read from the raw recorded request rather than from the parsed login view.
    const opsim::TRecordedRequest recorded = Requests("login").last();
    EXPECT_EQ(recorded.Header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    EXPECT_EQ(recorded.Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The typed account is stored globally by the press.
    EXPECT_EQ(g_sAccount, QStringLiteral("player1"));
}

// The signature is computed over the field values with each Chinese run replaced by question
// marks, while the body sends those values percent-encoded as UTF-8.
TEST_F(LoginFlow, ChineseValuesAreSignedAsQuestionMarksAndSentAsUtf8)
{
    Serve({{"accounts", QJsonArray{Account("张三", "密码abc", 1, {{"ext", QJsonValue::Null}})}}});
    PressStart("张三", "密码abc");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString(); // the platform accepted the signature
    EXPECT_EQ(PlatformSession().user_id, QStringLiteral("10001"));

    const TPlatformRequestSeen login = LastRequest("login");
    // The percent-encoded UTF-8 bytes must appear in the body, and the trailing & shows the value
    // ends there.
    EXPECT_TRUE(login.body.contains("username=%E5%BC%A0%E4%B8%89&")) << login.body.toStdString();
    EXPECT_TRUE(login.body.contains("password=%E5%AF%86%E7%A0%81abc&"));
    // Rebuilds the signed text from every field except sign, as name=value pairs joined with & in
    // the order they were sent.
    QStringList lines;
    for (const auto &[name, value] : login.fields)
        if (name != QLatin1String("sign"))
            lines << name + '=' + value;
    QByteArray signedText = lines.join('&').toUtf8();
    // Each two-character Chinese run becomes two question marks, so the signed text holds ASCII
    // where the body holds UTF-8.
    signedText.replace(QStringLiteral("张三").toUtf8(), "??").replace(QStringLiteral("密码").toUtf8(), "??");
    // Key text appended after the fields before hashing.
    signedText += "Va7kQ2nLw9ZtR4hXc8JmB3yPe6GsD1uFqK5oYi0WbN7xTjH2lMz4CvS9rA3gE8dU";
    // The sign field must equal the lowercase hex MD5 of that text.
    EXPECT_EQ(login.Field("sign").toLatin1(), QCryptographicHash::hash(signedText, QCryptographicHash::Md5).toHex());
}

// With is-real zero no dialog opens. The game starts with the first sub-account s-1 and with the
// account taken from the ext username. The session then keeps userid, ext_token and password but
// clears user_id and small_id.
TEST_F(LoginFlow, RealZeroTakesTheFirstSubAccountAndStartsTheGame)
{
    Serve({{"accounts", QJsonArray{TwoSubAccounts(0)}}});
    BindGameStart();
    PressStart("player1", "secret1");
    EXPECT_EQ(dialogsShown, 0);
    ASSERT_EQ(gameStarts.size(), 1);
    EXPECT_EQ(gameStarts[0].user_id, QStringLiteral("501"));
    EXPECT_EQ(gameStarts[0].small_id, QStringLiteral("s-1"));
    EXPECT_EQ(gameStarts[0].small_user_name, QStringLiteral("first"));
    EXPECT_EQ(gameStarts[0].account, QStringLiteral("player1_main"));
    const TPlatformSession &session = PlatformSession();
    EXPECT_TRUE(session.user_id.isEmpty()); // a failed start needs a new login
    EXPECT_TRUE(session.small_id.isEmpty());
    // userid keeps the platform user id even though user_id was cleared.
    EXPECT_EQ(session.userid, QStringLiteral("501"));
    EXPECT_EQ(session.ext_token, QStringLiteral("tk-501"));
    EXPECT_EQ(session.password, QStringLiteral("secret1"));
}

// An is-real account opens the choice dialog even with no sub-accounts. The callback only counts
// the list lines, so no game starts and the session stays logged out.
TEST_F(LoginFlow, RealOneOpensTheChoiceEvenForAnEmptyList)
{
    Serve({{"accounts", QJsonArray{Account("player1", "secret1", 1, {{"small_list", QJsonArray{}}})}}});
    BindGameStart();
    // Starting at -1 tells a callback that never ran apart from an empty list.
    int lines = -1;
    player = [&](QDialog &dialog) { lines = static_cast<TFrmSmallAccount &>(dialog).List().count(); };
    PressStart("player1", "secret1");
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(lines, 0);
    EXPECT_TRUE(gameStarts.isEmpty());
    EXPECT_FALSE(PlatformSession().LoggedIn());
}

// The dialog shows the sub-account display names. Choosing the second line and confirming sends
// sec_login for s-2, and the game starts with a token for s-2 rather than the main login token.
TEST_F(LoginFlow, RealOneStoresTheExtAndLogsTheChosenSubAccountIn)
{
    Serve({{"accounts", QJsonArray{TwoSubAccounts(1)}}});
    BindGameStart();
    QString shownTitle;
    QStringList shown;
    player = [&](QDialog &dialog) {
        auto &choice = static_cast<TFrmSmallAccount &>(dialog);
        shownTitle = choice.windowTitle();
        for (int i = 0; i < choice.List().count(); ++i)
            shown << choice.List().item(i)->text();
        EXPECT_EQ(PlatformSession().small_id, QStringLiteral("s-1")); // the first line is chosen at once
        // Row 1 is the second sub-account, s-2.
        choice.List().setCurrentRow(1);
        choice.ConfirmButton().click();
    };
    PressStart("player1", "secret1");

    EXPECT_EQ(shownTitle, QStringLiteral("可用账号选择"));
    EXPECT_EQ(shown, (QStringList{"一号", "二号"}));
    ASSERT_EQ(gameStarts.size(), 1);
    EXPECT_EQ(gameStarts[0].user_id, QStringLiteral("s-2"));
    EXPECT_EQ(gameStarts[0].token, QStringLiteral("gt-s-2"));
    EXPECT_EQ(gameStarts[0].small_user_name, QStringLiteral("second"));
    const TPlatformSession &session = PlatformSession();
    // The session is logged out again once the game has started, as in the is-real zero case.
    EXPECT_FALSE(session.LoggedIn());
    EXPECT_EQ(session.extra_param, QStringLiteral("xp-1"));
    EXPECT_EQ(session.user_birthday, QStringLiteral("1990-01-01"));
    EXPECT_EQ(session.user_certification, QStringLiteral("1"));
    EXPECT_EQ(session.uid, QStringLiteral("u-9"));
    EXPECT_EQ(session.account, QStringLiteral("player1_main"));

    const TPlatformRequestSeen secLogin = LastRequest("sec_login");
    EXPECT_EQ(secLogin.Field("small_id"), QStringLiteral("s-2"));
    // The ext repeats the small id under the key xaiohao, next to the fields copied from the login
    // ext.
    EXPECT_EQ(secLogin.ext.value("xaiohao").toString(), QStringLiteral("s-2"));
    EXPECT_EQ(secLogin.ext.value("extra_param").toString(), QStringLiteral("xp-1"));
    EXPECT_EQ(secLogin.ext.value("birthday").toString(), QStringLiteral("1990-01-01"));
    EXPECT_EQ(secLogin.ext.value("certification").toString(), QStringLiteral("1"));
    EXPECT_EQ(secLogin.ext.value("username").toString(), QStringLiteral("player1_main"));
    // The password typed in the box also travels in the sec_login ext.
    EXPECT_EQ(secLogin.ext.value("password").toString(), QStringLiteral("secret1"));
    EXPECT_EQ(secLogin.ext.value("small_user_name").toString(), QStringLiteral("second"));
    EXPECT_FALSE(secLogin.ext.contains("user_token")); // the login carried none
}

// Without an ext there is no sub-account step, so the press leaves user_id 777 in the session. A
// later StartGame then goes straight to the game.
TEST_F(LoginFlow, RealOneWithoutExtStaysLoggedInAndTheNextStartGoesToTheGame)
{
    Serve({{"accounts", QJsonArray{Account("player1", "secret1", 1, {{"ext", QJsonValue::Null}, {"user_id", "777"}})}}});
    BindGameStart();
    PressStart("player1", "secret1");
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(gameStarts.isEmpty());
    EXPECT_EQ(PlatformSession().user_id, QStringLiteral("777"));

    app->StartGame();
    // Still only one login request, because StartGame uses the stored session.
    EXPECT_EQ(Requests("login").size(), 1);
    ASSERT_EQ(gameStarts.size(), 1);
    EXPECT_EQ(gameStarts[0].user_id, QStringLiteral("777"));
}

// Both boxes are checked before any request is sent. The account check comes first, so an empty
// account with an empty password reports only the account message.
TEST_F(LoginFlow, EmptyBoxesAreRefusedBeforeAnythingIsSent)
{
    Serve({{"accounts", QJsonArray{TwoSubAccounts(0)}}});
    struct Case {
        const char *account;
        const char *password;
        const char *message;
    };
    const Case cases[] = {
        {"", "secret1", "用户名不能为空！"},
        {"", "", "用户名不能为空！"},
        {"player1", "", "密码不能为空！"},
    };
    for (const Case &c : cases) {
        // Cleared for each case so that every press must add exactly one notice.
        notices.messages.clear();
        PressStart(QString::fromUtf8(c.account), QString::fromUtf8(c.password));
        ASSERT_EQ(notices.messages.size(), 1) << c.message;
        EXPECT_EQ(notices.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(notices.messages[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(notices.messages[0].icon, NoticeIcon::Error);
        EXPECT_EQ(g_sAccount, QString::fromUtf8(c.account)); // remembered all the same
    }
    // No case reached the platform.
    EXPECT_TRUE(Requests("login").isEmpty());
}

// A refused login stores only the typed account, keeps the earlier token and logs nothing in. An
// unknown account gets a different message from the service.
TEST_F(LoginFlow, AFailedLoginChangesOnlyTheAccount)
{
    Serve({{"accounts", QJsonArray{TwoSubAccounts(1)}}});
    // Set beforehand so the test can see that the refusal leaves it alone.
    PlatformSession().token = QStringLiteral("earlier");
    PressStart("player1", "wrong");
    EXPECT_EQ(Messages(), QStringList{"密码错误"});
    EXPECT_EQ(PlatformSession().account, QStringLiteral("player1"));
    EXPECT_EQ(PlatformSession().token, QStringLiteral("earlier"));
    EXPECT_FALSE(PlatformSession().LoggedIn());

    notices.messages.clear();
    PressStart("nobody", "x");
    EXPECT_EQ(Messages(), QStringList{"登录失败，账号不存在"});
}

TEST_F(LoginFlow, AnAnswerWithoutUserIdIsReportedInsteadOfLoggingInAgain)
{
    Serve({{"accounts", QJsonArray{Account("player1", "secret1", 0, {{"user_id", ""}})}}});
    BindGameStart();
    PressStart("player1", "secret1");
    // One request only: the empty id leads to neither a retry nor a game start.
    EXPECT_EQ(Requests("login").size(), 1);
    EXPECT_EQ(Messages(), QStringList{kMissingUserId});
    EXPECT_TRUE(gameStarts.isEmpty());
}

// With PasswordLogin off, the phone button requests a code. The six-digit code then goes in the
// password field and the code's token goes in the ext.
TEST_F(LoginFlow, PhoneCodeLoginSendsTheCodeAndTheCodesToken)
{
    Serve({{"accounts", QJsonArray{Account("13800000001", "", 0, {{"user_id", "900"}})}}});
    BindGameStart();
    // Switches the press from password login to phone-code login, which sets the ext event to
    // phone.
    app->PasswordLogin = false;
    accountBox.setText(QStringLiteral("13800000001"));
    Platform().PhoneLbMouseDown();
    const QString code = Service().LastPhoneCode("13800000001");
    ASSERT_EQ(code.size(), 6);
    EXPECT_TRUE(Requests("phone_code").last().Note.contains(code)); // the request log names the code too
    // The code request sets code type 5, and the login sends it back as code_type.
    EXPECT_EQ(PlatformSession().code_type, QStringLiteral("5"));

    PressStart("13800000001", code);
    const TPlatformRequestSeen login = LastRequest("login");
    EXPECT_EQ(login.ext.value("event").toString(), QStringLiteral("phone"));
    EXPECT_EQ(login.Field("password"), code);
    EXPECT_EQ(login.Field("code_type"), QStringLiteral("5"));
    EXPECT_EQ(login.ext.value("token").toString(), PlatformSession().phone_token);
    // Checked as non-empty so that the equality above cannot pass on two empty tokens.
    EXPECT_FALSE(PlatformSession().phone_token.isEmpty());
    ASSERT_EQ(gameStarts.size(), 1) << Messages().join('|').toStdString();
    EXPECT_EQ(gameStarts[0].user_id, QStringLiteral("900"));
}

// A credential in the login answer is stored together with its account.
TEST_F(LoginFlow, ALoginCredentialSilencesOneRefusalAndIsThenCleared)
{
    Serve({{"accounts", QJsonArray{Account("player1", "secret1", 1, {{"ext", QJsonValue::Null}, {"login_credential", "cred-1"}})}}});
    PressStart("player1", "secret1");
    EXPECT_EQ(PlatformSession().login_credential, QStringLiteral("cred-1"));
    EXPECT_EQ(PlatformSession().credential_account, QStringLiteral("player1"));

    // A password change with a wrong code: refused with a msg of neither word.
    EXPECT_FALSE(app->ChangePasswdParam("player1", "new1", "000000", "new1"));
    // While a credential is held, the first such refusal is silent.
    EXPECT_TRUE(Messages().isEmpty());
    // Silencing that refusal consumes the credential and its account.
    EXPECT_TRUE(PlatformSession().login_credential.isEmpty());
    EXPECT_TRUE(PlatformSession().credential_account.isEmpty());

    EXPECT_FALSE(app->ChangePasswdParam("player1", "new1", "000000", "new1"));
    // With no credential left, the same refusal shows the service's message.
    EXPECT_EQ(Messages(), QStringList{"验证码错误"});
}

} // namespace
} // namespace zelto::testing
