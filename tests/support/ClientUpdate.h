#pragma once

#include "app/uLogin.h"
#include "deploy/Deployment.h"
#include "update/DownManager.h"

namespace zelto::testing {

// The first request for a client package asks for its first segment and learns its length.
inline const QByteArray kFirstPackageRange = "bytes=0-" + QByteArray::number(deploy::PackageMinSegmentBytes() - 1);

// Whether the controller's client update run is open; while it is, its presenter writes the
// status line every 30 ms.
inline bool ClientUpdateRunning(TuClientApp &app)
{
    const auto *manager = dynamic_cast<const TDownManager *>(app.Subsystems().downloader.get());
    return manager && manager->RunOpen();
}

} // namespace zelto::testing
