/*
 * Implements the login half of the start button. LoginBeforeStart reads the host's account and
 * password boxes, LoginParam builds and sends the request, and LoginParamReturn applies the answer
 * to the session. An answer with is_real equal to 0 starts the game at once with the first
 * sub-account. Any other answer stores the ext fields and, when a small_list is present, opens the
 * sub-account dialog. StartGameWithUserId guards the game start for these paths.
 */
#include "platform/Login.h"

#include "base/JsonRead.h"
#include "base/LocalSettings.h"
#include "platform/FSmallAccount.h"
#include "platform/ModalDialog.h"
#include "platform/PlatformHost.h"
#include "platform/PlatformRequest.h"
#include "platform/PlatformSession.h"
#include "platform/SecLogin.h"

namespace zelto {

void StartGameWithUserId(IPlatformHost &host)
{
    // Starts the game only when the session reports a login; otherwise the player gets an error
    // instead.
    if (PlatformSession().LoggedIn())
        host.StartGame();
    else
        ShowPlatformError(QStringLiteral("登录失败，平台未返回用户编号"));
}

bool TLoginFlow::LoginBeforeStart()
{
    TPlatformSession &session = FClient.Session();
    // Already logged in: the caller goes on to start the game.
    if (session.LoggedIn())
        return false;
    const QString account = FHost.AccountText();
    const QString password = FHost.PasswordText();
    // The account and password are stored before validation, so even a refused attempt leaves them
    // as the remembered values.
    g_sAccount = account;
    session.password = password;
    if (account.isEmpty())
        ShowPlatformError(QStringLiteral("用户名不能为空！"));
    else if (password.isEmpty())
        ShowPlatformError(QStringLiteral("密码不能为空！"));
    else
        LoginParam(account, password);
    // True even when an empty field was refused, so the start press ends here.
    return true;
}

void TLoginFlow::LoginParam(const QString &Account, const QString &Password)
{
    TPlatformSession &session = FClient.Session();
    const TLauncherConfiguration &config = FClient.Configuration();
    session.account = Account;
    // Identity lines plus the credentials go in the signed main part; code_type is whatever an
    // earlier login phone code left in the session.
    const QStringList mainLines = FClient.IdentityLines()
        + QStringList{QStringLiteral("username=") + Account, QStringLiteral("password=") + Password,
            QStringLiteral("code_type=") + session.code_type, QStringLiteral("yx_extend=")};
    QStringList extLines{QStringLiteral("game_id=") + config.sGameId.Text(), QStringLiteral("server_id=") + QString::number(g_nSID),
        QStringLiteral("agent_id=") + config.sAgentId.Text(), QStringLiteral("place_id=") + config.sPlaceId.Text(),
        QStringLiteral("promote_id=") + config.sPromoteId.Text()};
    // The token is added only after a phone code request has stored one.
    if (!session.phone_token.isEmpty())
        extLines << QStringLiteral("token=") + session.phone_token;
    extLines << FClient.DeviceBlock()
             << (FHost.PasswordLogin() ? QStringLiteral("event=password") : QStringLiteral("event=phone"));
    QString data;
    // LoginParamReturn runs only when Send succeeds, with the answer's "data" text.
    if (FClient.Send(platformpath::kLogin, QStringLiteral("登录失败"), mainLines, extLines, data))
        LoginParamReturn(Account, data);
}

void TLoginFlow::LoginParamReturn(const QString &Account, const QString &st)
{
    TPlatformSession &session = FClient.Session();
    session.account = Account;
    // Text that cannot be parsed becomes an empty object.
    const QJsonObject data = ParseLenientJson(st).value_or(QJsonObject());
    const int isReal = ReadInteger(data, QStringLiteral("is_real"));
    session.user_id = ReadText(data, QStringLiteral("user_id"));
    session.original_user_id = ReadText(data, QStringLiteral("original_user_id"));
    session.token = ReadText(data, QStringLiteral("token"));
    session.user_token = ReadText(data, QStringLiteral("user_token"));
    session.login_credential = ReadText(data, QStringLiteral("login_credential"));
    // userid and ext_token mirror user_id and token; userid survives the clears below, which is
    // why RealNameParam can still read it later.
    session.userid = session.user_id;
    session.ext_token = session.token;
    // The credential is tied to this account only when the answer carries one.
    if (!session.login_credential.isEmpty())
        session.credential_account = Account;
    const std::optional<QJsonObject> ext = ReadObject(data, QStringLiteral("ext"));
    const QString extUsername = ext ? ReadText(*ext, QStringLiteral("username")) : QString();

    // For is_real equal to 0, the first small_list entry becomes the session's sub-account and the
    // game starts at once; user_id and small_id are then cleared, so they hold these values only
    // while StartGame runs.
    if (isReal == 0) {
        const QJsonArray smallList = ext ? ReadArray(*ext, QStringLiteral("small_list")).value_or(QJsonArray()) : QJsonArray();
        if (!smallList.isEmpty()) {
            const QJsonObject first = smallList.first().toObject();
            session.small_id = ReadText(first, QStringLiteral("small_id"));
            session.small_user_name = ReadText(first, QStringLiteral("username"));
        }
        if (!extUsername.isEmpty())
            session.account = extUsername;
        StartGameWithUserId(FHost);
        session.user_id.clear();
        session.small_id.clear();
        return;
    }
    // This is the only path that keeps user_id.
    if (!ext)
        return; // logged in without a choice: the next press of start goes on to the game

    session.extra_param = ReadText(*ext, QStringLiteral("extra_param"));
    session.user_birthday = ReadText(*ext, QStringLiteral("user_birthday"));
    session.user_certification = ReadText(*ext, QStringLiteral("user_certification"));
    session.uid = ReadText(*ext, QStringLiteral("uid"));
    if (!extUsername.isEmpty())
        session.account = extUsername;
    // An empty small_list still opens the dialog, just with no lines; the dialog blocks until it
    // is accepted or closed.
    if (const std::optional<QJsonArray> smallList = ReadArray(*ext, QStringLiteral("small_list"))) {
        TFrmSmallAccount dialog(FSecLogin, FHost, FHost.MainForm());
        dialog.SelectSmaillAccount(SmallInfosOf(*smallList));
        FHost.CentreOverMainForm(dialog);
        RunModal(dialog);
    }
    // Cleared however the dialog ended, so the next start press logs in again.
    session.user_id.clear();
}

} // namespace zelto
