/*
 * Reads catalogue JSON by forgiving rules. ParseLenientJson accepts only an object, and the
 * readers turn each value into the type asked for, giving 0, empty text or nothing instead of an
 * error.
 */
#include "base/JsonRead.h"

#include "base/TextRules.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace zelto {

std::optional<QJsonObject> ParseLenientJson(const QString &text)
{
    QStringView body(text);
    // Only one leading byte-order mark is dropped.
    if (body.startsWith(QChar(0xFEFF)))
        body = body.mid(1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body.trimmed().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

qint32 ReadInteger(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        // nearbyint rounds in the current mode, by default to nearest with halves to even: 2.5
        // gives 2 and 3.5 gives 4. 3e9 is out of range and gives 0.
        const double rounded = std::nearbyint(value.toDouble());
        if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint32>::min()
            || rounded > std::numeric_limits<qint32>::max())
            return 0;
        return qint32(rounded);
    }
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String:
        return ParseDecimalInt32(value.toString()).value_or(0);
    default:
        return 0;
    }
}

qint32 ReadInteger(const QJsonObject &object, const QString &key)
{
    return ReadInteger(object.value(key));
}

QString ReadText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Below 2^53 every integer is exact in a double, so 3.0 prints as "3". 1e20 and 0.5 take
        // the shortest form, "1e+20" and "0.5".
        if (number == std::trunc(number) && std::fabs(number) < 9007199254740992.0)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

QString ReadText(const QJsonObject &object, const QString &key)
{
    return ReadText(object.value(key));
}

std::optional<QJsonObject> ReadObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Any other non-object value, such as a number, becomes an empty object through toObject.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonArray> ReadArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

} // namespace zelto
