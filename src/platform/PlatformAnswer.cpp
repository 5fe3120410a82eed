/*
 * Turns a raw answer body from the platform into one of the four kinds. An empty body gives Empty,
 * and a body that is not a JSON object gives Failure. Otherwise the "msg" text decides the kind:
 * one message fragment means Failure, another means success, and anything else is a Refusal.
 */
#include "platform/PlatformAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zelto {
namespace {

QString JsonTextOf(const QJsonValue &value)
{
    // Objects are written compact directly. Other values are wrapped in a one-element array and
    // the brackets stripped: a string "abc" comes out as "abc" with its quotes, 5 as 5, and [1] as
    // [1].
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}

TPlatformAnswer Answer(TPlatformAnswer::TKind kind, const QString &message, const QString &data = {})
{
    TPlatformAnswer answer;
    answer.Kind = kind;
    answer.Message = message;
    answer.Data = data;
    return answer;
}

} // namespace

TPlatformAnswer ReadPlatformAnswer(const QByteArray &body)
{
    using TKind = TPlatformAnswer::TKind;
    // A default answer, whose kind is Empty.
    if (body.isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return Answer(TKind::Failure, QStringLiteral("连接服务器失败."));
    const QJsonObject envelope = document.object();
    // A missing or non-text "msg" becomes text through QVariant; a missing one is empty and so
    // ends as a Refusal with an empty message.
    const QString msg = envelope.value(QStringLiteral("msg")).toVariant().toString();
    // Checked before the success text, so a message containing both fragments is a failure.
    if (msg.contains(QStringLiteral("存在")))
        return Answer(TKind::Failure, QStringLiteral("登录失败，") + msg);
    if (msg.contains(QStringLiteral("成功"))) {
        // A success without "data" is still a failure.
        if (envelope.contains(QStringLiteral("data")))
            return Answer(TKind::Data, msg, JsonTextOf(envelope.value(QStringLiteral("data"))));
        return Answer(TKind::Failure, QStringLiteral("获取令牌错误！"));
    }
    return Answer(TKind::Refusal, msg);
}

} // namespace zelto
