/*
 * Reads typed members of one scenario section object for a service being built. Each accessor
 * returns its fallback when the member is absent and otherwise checks the JSON type, calling Fail
 * on a mismatch; Fail always throws a TScenarioError prefixed with FWhere, so a caller never
 * receives a value from a failed read.
 */
#include "SectionReader.h"

#include <QJsonDocument>

namespace zelto::opsim {

// QJsonObject gives keys in sorted order, so the error names the first unknown key alphabetically
// and lists all allowed ones.
void TSectionReader::AllowOnly(const QStringList &keys) const
{
    for (const QString &key : FObject.keys())
        if (!keys.contains(key))
            Fail(QStringLiteral("unknown member \"%1\" (known: %2)").arg(key, keys.join(QStringLiteral(", "))));
}

// A present null is not undefined, so it fails like any other non-string.
QString TSectionReader::Text(const QString &key, const QString &fallback) const
{
    const QJsonValue value = FObject.value(key);
    if (value.isUndefined())
        return fallback;
    if (!value.isString())
        Fail(QStringLiteral("\"%1\" must be a string").arg(key));
    return value.toString();
}

// An absent path reads as empty and fails the same check as one without a leading slash.
QString TSectionReader::Path() const
{
    const QString path = Text(QStringLiteral("path"), QString());
    if (!path.startsWith(u'/'))
        Fail(QStringLiteral("\"path\" must be given and start with \"/\""));
    return path;
}

bool TSectionReader::Flag(const QString &key, bool fallback) const
{
    const QJsonValue value = FObject.value(key);
    if (!value.isUndefined() && !value.isBool())
        Fail(QStringLiteral("\"%1\" must be true or false").arg(key));
    return value.toBool(fallback);
}

int TSectionReader::Integer(const QString &key, int fallback, int least) const
{
    const QJsonValue value = FObject.value(key);
    if (value.isUndefined())
        return fallback;
    // Rejects non-numbers, fractions and values below least; e.g. 3.0 passes as 3, while 2.5 fails
    // because toInt does not give back 2.5.
    if (!value.isDouble() || value.toDouble() != double(value.toInt()) || value.toInt() < least)
        Fail(QStringLiteral("\"%1\" must be a whole number of at least %2").arg(key).arg(least));
    return value.toInt();
}

qint64 TSectionReader::ByteCount(const QString &key, qint64 fallback) const
{
    const QJsonValue value = FObject.value(key);
    if (value.isUndefined())
        return fallback;
    const std::optional<qint64> count = WholeNumber(value, 0);
    if (!count)
        Fail(QStringLiteral("\"%1\" must be a whole number of bytes").arg(key));
    return *count;
}

// An absent member gives an empty array.
QJsonArray TSectionReader::Array(const QString &key) const
{
    const QJsonValue value = FObject.value(key);
    if (!value.isUndefined() && !value.isArray())
        Fail(QStringLiteral("\"%1\" must be an array").arg(key));
    return value.toArray();
}

QJsonObject TSectionReader::Object(const QString &key) const
{
    const QJsonValue value = FObject.value(key);
    if (!value.isUndefined() && !value.isObject())
        Fail(QStringLiteral("\"%1\" must be an object").arg(key));
    return value.toObject();
}

// A present fault is parsed with FWhere plus ".fault" as its location in errors.
TFault TSectionReader::Fault() const
{
    const QJsonValue value = FObject.value(QStringLiteral("fault"));
    return value.isUndefined() ? TFault{} : TFault::FromJson(value, FWhere + QStringLiteral(".fault"));
}

// Exactly one of "document" and "text" must be present; a document object or array is
// re-serialized as compact JSON, while text is returned as written.
QString TSectionReader::DocumentText() const
{
    const bool hasDocument = FObject.contains(QStringLiteral("document"));
    if (hasDocument == FObject.contains(QStringLiteral("text")))
        Fail(QStringLiteral("give either \"document\" or \"text\""));
    if (!hasDocument)
        return Text(QStringLiteral("text"), QString());
    const QJsonValue document = FObject.value(QStringLiteral("document"));
    if (document.isObject())
        return QString::fromUtf8(QJsonDocument(document.toObject()).toJson(QJsonDocument::Compact));
    if (document.isArray())
        return QString::fromUtf8(QJsonDocument(document.toArray()).toJson(QJsonDocument::Compact));
    Fail(QStringLiteral("\"document\" must be an object or an array; use \"text\" for anything else"));
}

void TSectionReader::Fail(const QString &what) const
{
    throw TScenarioError((FWhere + QStringLiteral(": ") + what).toStdString());
}

} // namespace zelto::opsim
