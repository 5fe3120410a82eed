// The transport half of platform requests: posting a finished list and reading the answer
// envelope.
#include "platform/PlatformRequest.h"

#include "base/HttpClient.h"
#include "base/Notifier.h"
#include "base/Trace.h"
#include "platform/PlatformAnswer.h"
#include "platform/PlatformSession.h"
#include "platform/PlatformTrace.h"

namespace zelto {
namespace {

// A platform answer is a short JSON envelope; anything longer is refused.
constexpr qint64 kMaxAnswerBytes = 1024 * 1024;
// However the server trickles its answer, a request ends after this many transfer time-outs.
constexpr int kTotalTimeoutFactor = 2;

} // namespace

void ShowPlatformError(const QString &text)
{
    Notifier().ShowMessage(text, QStringLiteral("提示"), NoticeIcon::Error);
}

TPlatformSession &TPlatformClient::Session() const { return PlatformSession(); }

bool TPlatformClient::SendPost(const QString &aUrl, const QString &aError, QString &ResultStr, const QStringList &aParamList)
{
    Trace(SentTraceLine(aParamList));
    THttpRequest request = HttpFormPost(aUrl, kUserAgent.toLatin1(), FormFieldsOf(aParamList));
    request.SameHostRedirectsOnly = true;
    request.MaxBodyBytes = kMaxAnswerBytes;
    request.TransferTimeoutMs = FTransferTimeoutMs;
    request.TotalTimeoutMs = kTotalTimeoutFactor * FTransferTimeoutMs;
    const THttpResponse response = HttpFetch(request);
    if (!response.Ok) {
        Trace(QStringLiteral("返回: ") + response.Error);
        ShowPlatformError(QStringLiteral("%1, 原因:%2").arg(aError, response.Error));
        return false;
    }

    Trace(AnswerTraceLine(response.Text()));
    const TPlatformAnswer answer = ReadPlatformAnswer(response.Body);
    switch (answer.Kind) {
    case TPlatformAnswer::TKind::Empty:
        return false;
    case TPlatformAnswer::TKind::Data:
        ResultStr = answer.Data;
        return true;
    case TPlatformAnswer::TKind::Failure:
        ShowPlatformError(answer.Message);
        return false;
    case TPlatformAnswer::TKind::Refusal:
        break;
    }
    if (aError.isEmpty())
        return false;
    // While the session holds a login credential, one such refusal passes unshown and
    // drops the credential.
    TPlatformSession &session = Session();
    if (!session.login_credential.isEmpty() || !session.credential_account.isEmpty()) {
        session.login_credential.clear();
        session.credential_account.clear();
        return false;
    }
    ShowPlatformError(answer.Message);
    return false;
}

} // namespace zelto
