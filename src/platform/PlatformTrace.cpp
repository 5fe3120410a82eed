/*
 * Builds the trace lines for platform requests and answers, with every secret value replaced by
 * "***". A sent list is handled line by line: MaskedLine splits the name from the value and masks
 * secret values. It also decodes the ext field's Base64 JSON so MaskedObject can mask its members,
 * and CommaItem then quotes each result for the joined line. Answers go through MaskedJsonText,
 * where Masked and MaskedObject call each other to reach objects and arrays at any depth.
 */
#include "platform/PlatformTrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace zelto {
namespace {

const QString kMask = QStringLiteral("***");
// Applies only to text that is neither a JSON object nor a JSON array; parsed JSON is traced
// whole.
constexpr qsizetype kMaxTracedText = 4000;

// Whether a parameter or answer member of this name holds a secret.
bool IsSecretName(const QString &name)
{
    static const QSet<QString> secrets{
        QStringLiteral("password"), QStringLiteral("repassword"), QStringLiteral("code"),
        QStringLiteral("token"), QStringLiteral("user_token"), QStringLiteral("ext_token"),
        QStringLiteral("game_token"), QStringLiteral("small_token"), QStringLiteral("phone_token"),
        QStringLiteral("login_credential"), QStringLiteral("sessionid"), QStringLiteral("query_key"),
        QStringLiteral("id_card"),
    };
    // Lower-casing makes the match ignore case, so "Token" and "PASSWORD" are masked like "token".
    return secrets.contains(name.toLower());
}

// Declared ahead because MaskedObject and Masked call each other.
QJsonValue Masked(const QJsonValue &value);

QJsonObject MaskedObject(QJsonObject object)
{
    // A secret name holding an object or array has an empty toString, so it is searched rather
    // than masked; an empty string also stays, showing the field was empty.
    for (auto member = object.begin(); member != object.end(); ++member) {
        // Numbers pass: the envelope's "code" is a status, not a phone code.
        if (IsSecretName(member.key()) && !member.value().toString().isEmpty())
            member.value() = kMask;
        else
            member.value() = Masked(member.value());
    }
    return object;
}

QJsonValue Masked(const QJsonValue &value)
{
    if (value.isObject())
        return MaskedObject(value.toObject());
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto element = array.begin(); element != array.end(); ++element)
            *element = Masked(*element);
        return array;
    }
    return value;
}

QString CompactJson(const QJsonDocument &document) { return QString::fromUtf8(document.toJson(QJsonDocument::Compact)); }

// The ext field decoded, with its secrets masked; a field that does not decode is left out.
QString MaskedExt(const QString &base64)
{
    const QJsonDocument ext = QJsonDocument::fromJson(QByteArray::fromBase64(base64.toLatin1()));
    return ext.isObject() ? CompactJson(QJsonDocument(MaskedObject(ext.object()))) : kMask;
}

QString MaskedLine(const QString &line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return line;
    const QString name = line.left(equals);
    const QString value = line.mid(equals + 1);
    // The ext value is Base64, so it is decoded and its members masked instead of tracing the
    // encoded text.
    if (name == QLatin1String("ext"))
        return name + u'=' + MaskedExt(value);
    // An empty secret stays as "name=" so the trace still shows it was sent blank.
    if (IsSecretName(name) && !value.isEmpty())
        return name + u'=' + kMask;
    return line;
}

// One item of a comma text: quoted when it holds a blank, a comma or a quote.
QString CommaItem(const QString &item)
{
    // Any code at or below 32 counts as a blank, which covers space, tab and line breaks.
    const bool plain = std::none_of(item.begin(), item.end(),
        [](QChar c) { return c.unicode() <= 32 || c == u',' || c == u'"'; });
    // An empty item is quoted too, giving "" so it stays visible between the commas.
    if (plain && !item.isEmpty())
        return item;
    // Inner quotes are doubled: a"b becomes "a""b".
    return u'"' + QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

QString SentTraceLine(const QStringList &paramList)
{
    QStringList items;
    for (const QString &line : paramList)
        items << CommaItem(MaskedLine(line));
    return QStringLiteral("发送: ") + items.join(u',');
}

QString AnswerTraceLine(const QString &answer) { return QStringLiteral("返回: ") + MaskedJsonText(answer); }

QString MaskedJsonText(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject())
        return CompactJson(QJsonDocument(MaskedObject(document.object())));
    if (document.isArray())
        return CompactJson(QJsonDocument(Masked(document.array()).toArray()));
    return text.left(kMaxTracedText);
}

} // namespace zelto
