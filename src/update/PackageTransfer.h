#pragma once

#include "update/WriteFailure.h"

#include <QString>

#include <functional>
#include <stdexcept>

// Fetching a client package into its local file, in parallel segments, going on from what an
// earlier attempt (or an earlier run of the launcher) left there. Runs on a worker thread: it
// waits in the thread's own event loop and ends when the thread is asked to stop.
namespace zelto {

struct TTransferEvents {
    // Bytes of the package held so far, of `total` (0 while the total is unknown).
    std::function<void(qint64 done, qint64 total)> OnProgress;
    // Asked while data arrives: true ends the transfer, keeping what arrived.
    std::function<bool()> StopRequested;
};

// The server refused the package (HTTP status 400 or more) or could not be reached, or the
// local file could not be written (Failure says why, when the folder explains it).
class TTransferError : public std::runtime_error {
public:
    explicit TTransferError(const QString &what, TWriteFailure failure = TWriteFailure::None)
        : std::runtime_error(what.toStdString())
        , Failure(failure)
    {
    }
    TWriteFailure Failure;
};

enum class TTransferEnd {
    Complete, // the local file holds the whole document
    Cut,      // the transfer ended early or was stopped; the next attempt goes on from what arrived
};

inline constexpr int kPackageMaxRedirects = 5;

struct TTransferSettings {
    int Connections;
    qint64 MinSegmentBytes;
};
// The deployment's connection count and segment floor.
TTransferSettings PackageTransferSettings();

// Fetches `url` into `fullName`, keeping the segments done in the state file next to it
// (SegmentStatePath). What the state file vouches for, for the same address, length and
// validator, is not fetched again; anything else starts over. A server that answers a range
// with 200, or gives no length, is read whole over one connection. A package held whole is
// only confirmed with the server. Complete only when every byte of the announced length is
// in place. Throws TTransferError.
TTransferEnd TransferWithResumption(const QString &url, const QString &fullName, const TTransferEvents &events,
    const TTransferSettings &settings = PackageTransferSettings());

} // namespace zelto
