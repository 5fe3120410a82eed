#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

// Fetching a client package into its local file, resuming what an earlier attempt left there.
// Runs on a worker thread (the HTTP client waits in the thread's own event loop and ends when
// the thread is asked to stop).
namespace zelto {

struct TTransferEvents {
    // The answer's body begins; its announced length (0 when unknown).
    std::function<void(qint64 announced)> OnDocumentBegin;
    std::function<void(qint64 length)> OnBlock;
    // Asked while data arrives: true ends the transfer, keeping what arrived.
    std::function<bool()> StopRequested;
};

// The server refused the package (HTTP status 400 or more), could not be reached, or the
// local file could not be written.
class TTransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TTransferEnd {
    Complete, // the local file holds the whole document
    Cut,      // the answer ended early or was stopped; the next attempt resumes from what arrived
};

inline constexpr int kPackageMaxRedirects = 5;

// Asks for the range from the local file's size (creating the file when missing). A 206 answer
// whose Content-Range starts there is appended; a 200 answer starts the file over; a 206 from
// anywhere else empties the file, so that the next attempt starts over. Complete only when the
// file reached the length the answer announced. Throws TTransferError.
TTransferEnd TransferWithResumption(const QString &url, const QString &fullName, const TTransferEvents &events);

} // namespace zelto
