/*
 * Converts faults between scenario JSON and TFault. One name table serves both directions and the
 * error messages. FromJson rejects unknown keys and kinds, checks that each number is a whole
 * number of a lower bound, clamps values into int where needed, and enforces what Redirect and
 * Slow require. ToJson writes the kind, the member that kind uses, and the delay and count only
 * when they differ from their defaults.
 */
#include "Fault.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace zelto::opsim {
namespace {

// The count in the type must match the entries, one per TFaultKind, so adding a kind means raising
// it.
constexpr std::array<std::pair<TFaultKind, const char *>, 12> kKindNames{{
    {TFaultKind::None, "none"},
    {TFaultKind::Down, "down"},
    {TFaultKind::Status, "status"},
    {TFaultKind::Garbage, "garbage"},
    {TFaultKind::EmptyData, "emptyData"},
    {TFaultKind::MissingData, "missingData"},
    {TFaultKind::Redirect, "redirect"},
    {TFaultKind::EmptyBody, "emptyBody"},
    {TFaultKind::Message, "message"},
    {TFaultKind::Cut, "cut"},
    {TFaultKind::WrongLength, "wrongLength"},
    {TFaultKind::Slow, "slow"},
}};

QString KnownKinds()
{
    QStringList names;
    for (const auto &[kind, name] : kKindNames)
        names << QLatin1String(name);
    return names.join(QStringLiteral(", "));
}

// An absent key returns the fallback unchecked, which is how Count keeps -1; a present key must
// pass WholeNumber or the scenario fails, naming where and the key.
qint64 IntegerMember(const QJsonObject &object, const QString &key, qint64 fallback, qint64 least, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return fallback;
    const std::optional<qint64> number = WholeNumber(value, least);
    if (!number)
        throw TScenarioError(QStringLiteral("%1: \"%2\" must be a whole number of at least %3")
                                 .arg(where, key).arg(least).toStdString());
    return *number;
}

} // namespace

std::optional<qint64> WholeNumber(const QJsonValue &value, qint64 least)
{
    // Byte counts go beyond 32 bits; a double holds every whole number up to 2^53 exactly.
    constexpr double kLargest = 9007199254740992.0;
    const double number = value.toDouble();
    if (!value.isDouble() || number < double(least) || number > kLargest || number != std::floor(number))
        return std::nullopt;
    return qint64(number);
}

TFault TFault::FromJson(const QJsonValue &value, const QString &where)
{
    if (!value.isObject())
        throw TScenarioError(QStringLiteral("%1: a fault is an object such as {\"kind\": \"down\"}").arg(where).toStdString());
    const QJsonObject object = value.toObject();
    // Every key is checked against all known members, even those the chosen kind does not use.
    for (const QString &key : object.keys()) {
        if (!QStringList{"kind", "status", "location", "msg", "delayMs", "count", "afterBytes", "length", "bytesPerSecond"}.contains(key))
            throw TScenarioError(QStringLiteral("%1: unknown fault member \"%2\"").arg(where, key).toStdString());
    }
    TFault fault;
    // A missing or non-string kind reads as "none".
    const QString kind = object.value(QStringLiteral("kind")).toString(QStringLiteral("none"));
    bool known = false;
    for (const auto &[candidate, name] : kKindNames) {
        if (kind == QLatin1String(name)) {
            fault.Kind = candidate;
            known = true;
        }
    }
    if (!known)
        throw TScenarioError(QStringLiteral("%1: unknown fault kind \"%2\" (known: %3)").arg(where, kind, KnownKinds()).toStdString());
    // The status is at least 100 and capped at 999; when absent, the default 503 stays.
    fault.Status = int(std::min<qint64>(IntegerMember(object, QStringLiteral("status"), fault.Status, 100, where), 999));
    // Clamped because the field is an int while the scenario allows up to 2^53.
    fault.DelayMs = int(std::min<qint64>(IntegerMember(object, QStringLiteral("delayMs"), 0, 0, where), INT_MAX));
    // The lower bound of -1 admits the "every request" value explicitly.
    fault.Count = int(std::min<qint64>(IntegerMember(object, QStringLiteral("count"), -1, -1, where), INT_MAX));
    fault.AfterBytes = IntegerMember(object, QStringLiteral("afterBytes"), 0, 0, where);
    fault.Length = IntegerMember(object, QStringLiteral("length"), 0, 0, where);
    fault.BytesPerSecond = IntegerMember(object, QStringLiteral("bytesPerSecond"), 0, 0, where);
    fault.Location = object.value(QStringLiteral("location")).toString();
    fault.Message = object.value(QStringLiteral("msg")).toString();
    // These checks come after parsing, so an unknown key or a bad number is reported first.
    if (fault.Kind == TFaultKind::Redirect && fault.Location.isEmpty())
        throw TScenarioError(QStringLiteral("%1: a redirect needs a \"location\"").arg(where).toStdString());
    if (fault.Kind == TFaultKind::Slow && fault.BytesPerSecond == 0)
        throw TScenarioError(QStringLiteral("%1: a slow answer needs \"bytesPerSecond\" of at least 1").arg(where).toStdString());
    return fault;
}

QJsonObject TFault::ToJson() const
{
    QJsonObject object;
    // The table is searched by kind, the reverse of the lookup in FromJson.
    for (const auto &[candidate, name] : kKindNames)
        if (candidate == Kind)
            object.insert(QStringLiteral("kind"), QLatin1String(name));
    // Members of other kinds are left out, so reading the output back gives those members their
    // defaults.
    if (Kind == TFaultKind::Status)
        object.insert(QStringLiteral("status"), Status);
    if (Kind == TFaultKind::Redirect)
        object.insert(QStringLiteral("location"), Location);
    if (Kind == TFaultKind::Message)
        object.insert(QStringLiteral("msg"), Message);
    if (Kind == TFaultKind::Cut)
        object.insert(QStringLiteral("afterBytes"), AfterBytes);
    if (Kind == TFaultKind::WrongLength)
        object.insert(QStringLiteral("length"), Length);
    if (Kind == TFaultKind::Slow)
        object.insert(QStringLiteral("bytesPerSecond"), BytesPerSecond);
    // DelayMs and Count are written only when they differ from 0 and -1, so a default fault
    // serialises as just its kind.
    if (DelayMs > 0)
        object.insert(QStringLiteral("delayMs"), DelayMs);
    if (Count >= 0)
        object.insert(QStringLiteral("count"), Count);
    return object;
}

} // namespace zelto::opsim
