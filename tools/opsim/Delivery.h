#pragma once

#include "Fault.h"
#include "Service.h"

#include <functional>

namespace httplib {
struct Response;
} // namespace httplib

// Puts an answer on the wire. A body given whole is sent as it is; a body source, or any
// fault of the transfer itself (cut, wrong length, slow), is sent in pieces as the client
// takes them, so that a large file is never held whole.
namespace zelto::opsim {

// `sleep` waits between the pieces of a slow answer; false ends the answer (the simulator stops).
// `onSent`, when given, counts the body's bytes as they go out.
void Deliver(httplib::Response &response, const TReply &reply, const TFault &fault,
    const std::function<bool(int ms)> &sleep, const std::function<void(qint64 bytes)> &onSent = {});

} // namespace zelto::opsim
