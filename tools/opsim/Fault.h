#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zelto::opsim {

// A mistake in a scenario (or in a fault given at run time), said so that an operator can
// find it: where, and what is wrong.
class TScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole number of at least `least` (and at most 2^53, byte counts included), or nothing.
std::optional<qint64> WholeNumber(const QJsonValue &value, qint64 least);

enum class TFaultKind {
    None,        // answer normally (possibly after a delay)
    Down,        // drop the connection without an answer
    Status,      // answer with an HTTP error status
    Garbage,     // answer 200 with a body that is not JSON
    EmptyData,   // answer {"data": []}
    MissingData, // answer a JSON object without "data"
    Redirect,    // answer 302 to Location ("{base}" stands for the simulator's address)
    EmptyBody,   // answer 200 with nothing in the body
    Message,     // answer 200 {"msg": Message} and nothing else
    // Faults of the transfer itself, on top of the normal answer:
    Cut,         // send the first AfterBytes bytes of the body, then drop the connection
    WrongLength, // announce Length as Content-Length; the connection drops when it is more than is sent
    Slow,        // send the body at BytesPerSecond
};

// What an endpoint does instead of its normal answer. In a scenario:
// {"kind": "status", "status": 503, "delayMs": 200, "count": 2}, {"kind": "message", "msg": "账号不存在"},
// {"kind": "cut", "afterBytes": 10485760, "count": 1}, {"kind": "wrongLength", "length": 5000},
// {"kind": "slow", "bytesPerSecond": 65536}.
struct TFault {
    TFaultKind Kind = TFaultKind::None;
    int Status = 503;  // for Status
    QString Location;  // for Redirect
    QString Message;   // for Message ("msg" in a scenario)
    qint64 AfterBytes = 0;     // for Cut
    qint64 Length = 0;         // for WrongLength
    qint64 BytesPerSecond = 0; // for Slow
    int DelayMs = 0;   // waited before any answer, also with kind None
    int Count = -1;    // how many requests it applies to; -1: every request

    bool operator==(const TFault &) const = default;

    // Throws TScenarioError, naming `where`, for unknown kinds, keys or values.
    static TFault FromJson(const QJsonValue &value, const QString &where);
    QJsonObject ToJson() const;
};

} // namespace zelto::opsim
