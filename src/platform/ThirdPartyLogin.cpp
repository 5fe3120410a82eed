/*
 * Runs the two requests of QQ and WeChat login. LoginQueryQQandWXUrl asks for a login address and
 * keeps the query key in the session. When that address is a web page, it starts the host's poll
 * and opens the page. Each poll calls LoginQueryQQandWXQuery, which sends the query key back and,
 * on an answer, stops the poll and stores the account values. Both requests pass an empty error
 * caption, so SendPost returns a platform refusal without showing its message.
 */
#include "platform/ThirdPartyLogin.h"

#include "base/JsonRead.h"
#include "base/LocalSettings.h"
#include "base/Trace.h"
#include "platform/FRealName.h"
#include "platform/Login.h"
#include "platform/ModalDialog.h"
#include "platform/PlatformHost.h"
#include "platform/PlatformRequest.h"
#include "platform/PlatformSession.h"

#include <QUrl>

namespace zelto {

void TThirdPartyLoginFlow::LoginQueryQQandWXUrl(int nType)
{
    const TLauncherConfiguration &config = FClient.Configuration();
    QStringList mainLines;
    // An nType other than the two kinds sends no third_login_type line at all.
    if (nType == kThirdLoginWeChat)
        mainLines << QStringLiteral("third_login_type=weixin");
    else if (nType == kThirdLoginQQ)
        mainLines << QStringLiteral("third_login_type=qq");
    mainLines << FClient.IdentityLines() << QStringLiteral("game_id=") + config.sGameId.Text()
              << QStringLiteral("agent_id=") + config.sAgentId.Text() << QStringLiteral("server_id=") + QString::number(g_nSID)
              << QStringLiteral("place_id=") + config.sPlaceId.Text() << QStringLiteral("promote_id=") + config.sPromoteId.Text()
              << QStringLiteral("yx_extend=");
    QString dataText;
    if (!FClient.Send(platformpath::kThirdLoginUrl, QString(), mainLines, FClient.DeviceBlock(), dataText))
        return;
    const QJsonObject data = ParseLenientJson(dataText).value_or(QJsonObject());
    TPlatformSession &session = FClient.Session();
    // Stored before the checks below, so an answer that is then rejected still replaces the
    // previous key.
    session.query_key = ReadText(data, QStringLiteral("query_key"));
    const QString url = ReadText(data, QStringLiteral("third_login_url"));
    if (session.query_key.isEmpty() || url.isEmpty())
        return;
    // The address comes from the network: only a web page is handed to the browser.
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        Trace(QStringLiteral("第三方登录地址无效 %1").arg(url));
        return;
    }
    FHost.StartThirdPartyPoll();
    FHost.OpenURL(url);
}

void TThirdPartyLoginFlow::LoginQueryQQandWXQuery()
{
    // Keeps polls from overlapping: a tick arriving while Send still waits returns at once.
    if (FQueryRunning)
        return;
    FQueryRunning = true;
    const TLauncherConfiguration &config = FClient.Configuration();
    TPlatformSession &session = FClient.Session();
    const QStringList mainLines = QStringList{QStringLiteral("query_key=") + session.query_key} + FClient.IdentityLines()
        + QStringList{QStringLiteral("game_id=") + config.sGameId.Text(), QStringLiteral("agent_id=") + config.sAgentId.Text(),
            QStringLiteral("server_id=") + QString::number(g_nSID), QStringLiteral("yx_extend=")};
    QString dataText;
    const bool answered = FClient.Send(platformpath::kThirdLoginResult, QString(), mainLines, FClient.DeviceBlock(), dataText);
    // Reset whether or not the request succeeded; a failed request leaves the poll running, so the
    // next tick asks again.
    FQueryRunning = false;
    if (!answered)
        return;

    FHost.StopThirdPartyPoll();
    const QJsonObject data = ParseLenientJson(dataText).value_or(QJsonObject());
    const int isReal = ReadInteger(data, QStringLiteral("is_real"));
    session.user_id = ReadText(data, QStringLiteral("user_id"));
    session.original_user_id = ReadText(data, QStringLiteral("original_user_id"));
    // The same id goes into user_id and userid, and the token into ext_token, so later code
    // reading either name sees this login.
    session.userid = session.user_id;
    session.token = ReadText(data, QStringLiteral("token"));
    session.ext_token = session.token;
    const std::optional<QJsonObject> ext = ReadObject(data, QStringLiteral("ext"));
    // With is_real set but no ext object, the ids and token are stored and nothing is started,
    // while the poll has already been stopped.
    if (isReal != 0 && ext) {
        session.extra_param = ReadText(*ext, QStringLiteral("extra_param"));
        session.user_birthday = ReadText(*ext, QStringLiteral("user_birthday"));
        session.user_certification = ReadText(*ext, QStringLiteral("user_certification"));
        session.uid = ReadText(*ext, QStringLiteral("uid"));
        session.small_id = ReadText(*ext, QStringLiteral("small_id"));
        const QString username = ReadText(*ext, QStringLiteral("username"));
        if (!username.isEmpty())
            session.account = username;
        StartGameWithUserId(FHost);
    }
    // An is_real of 0 opens the real-name binding instead of the game; this case does not need an
    // ext object.
    if (isReal == 0) {
        TFrmRealName dialog(FServices, FHost.MainForm());
        FHost.CentreOverMainForm(dialog);
        RunModal(dialog);
    }
}

} // namespace zelto
