#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The requests of the update tools: pages fetched as text and files fetched into a local file,
// synchronously (on the user-interface thread the event loop goes on meanwhile).
namespace zelto {

extern const QByteArray kUpdateUserAgent; // "Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0"

// The page as text, only from an answer with status 200; nothing on any error.
std::optional<QString> FetchPage(const QString &url);

struct TFileTransfer {
    bool Complete = false;   // a 2xx answer whose every announced byte was stored
    qint64 Announced = 0;    // the answer's Content-Length; 0 when it gave none
    qint64 Received = 0;
};

// GETs `url` into `path` (created or truncated), reporting (announced length, bytes so far)
// on every block. An answer cut short, or longer than it said, is not complete.
TFileTransfer TransferToFile(const QString &url, const QString &path,
    const std::function<void(qint64 announced, qint64 received)> &onProgress = {});

} // namespace zelto
