#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The account platform's answer envelope {"msg", "data"}: what a request gives back and what
// the player is told. Any bytes give one of these outcomes.
namespace zelto {

struct TPlatformAnswer {
    enum class TKind {
        Empty,   // nothing came back; nothing is shown
        Data,    // success with a "data" member
        Failure, // a failure the player is told of with Message
        Refusal, // the platform refused with its own "msg" (Message)
    };
    TKind Kind = TKind::Empty;
    QString Data;    // the JSON text of "data": objects and arrays compact, other values as JSON writes them
    QString Message;
};

TPlatformAnswer ReadPlatformAnswer(const QByteArray &body);

} // namespace zelto
