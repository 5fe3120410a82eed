/*
 * Reads and writes a segment state file, a compact JSON object with url, length, validator and a
 * done array of [begin, end] pairs. LoadSegmentState rejects the whole file when any member or
 * pair is bad, so a caller gets a state that holds together or none at all. SaveSegmentState
 * writes offsets as doubles, the form Offset reads back.
 */
#include "update/SegmentState.h"

#include "os/ReplacedFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zelto {
namespace {

constexpr qint64 kMaxStateFileBytes = 1024 * 1024;
// Doubles count whole numbers exactly up to 2^53, far beyond any package.
constexpr double kMaxExactNumber = 9007199254740992.0;

// Accepts only non-negative whole numbers that a double holds exactly; 3.5, -1 or a string give
// nothing.
std::optional<qint64> Offset(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range test comes first, so the qint64 cast only sees values up to 2^53, which fit.
    if (number < 0 || number > kMaxExactNumber || number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

} // namespace

QString SegmentStatePath(const QString &packagePath) { return packagePath + QStringLiteral(".segments"); }

std::optional<TSegmentState> LoadSegmentState(const QString &path)
{
    QFile file(path);
    // A file that does not exist reports size 0 and then fails to open.
    if (file.size() > kMaxStateFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    const std::optional<qint64> length = Offset(object.value(QLatin1String("length")));
    if (!object.value(QLatin1String("url")).isString() || !object.value(QLatin1String("validator")).isString()
        || !length || !object.value(QLatin1String("done")).isArray())
        return std::nullopt;
    TSegmentState state;
    state.Url = object.value(QLatin1String("url")).toString();
    state.Length = *length;
    state.Validator = object.value(QLatin1String("validator")).toString().toUtf8();
    // Each entry must be a two-element array with begin < end <= length, and one bad entry
    // discards the whole state. On a shorter array, pair.at gives an undefined value, which Offset
    // rejects.
    for (const QJsonValue &entry : object.value(QLatin1String("done")).toArray()) {
        const QJsonArray pair = entry.toArray();
        const std::optional<qint64> begin = Offset(pair.at(0));
        const std::optional<qint64> end = Offset(pair.at(1));
        if (pair.size() != 2 || !begin || !end || *begin >= *end || *end > state.Length)
            return std::nullopt;
        state.Done.Add({ *begin, *end });
    }
    return state;
}

bool SaveSegmentState(const QString &path, const TSegmentState &state)
{
    QJsonArray done;
    for (const TByteRange &range : state.Done.Ranges())
        done.append(QJsonArray { double(range.Begin), double(range.End) });
    const QJsonObject object { { "url", state.Url }, { "length", double(state.Length) },
        { "validator", QString::fromUtf8(state.Validator) }, { "done", done } };
    // Failure is reported only through the returned bool; nothing is thrown.
    return os::ReplaceFileContentUnsynced(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace zelto
