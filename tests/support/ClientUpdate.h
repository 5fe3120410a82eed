#pragma once

#include "app/uLogin.h"
#include "update/DownManager.h"

namespace zelto::testing {

// Whether the controller's client update run is open; while it is, its presenter writes the
// status line every 30 ms.
inline bool ClientUpdateRunning(TuClientApp &app)
{
    const auto *manager = dynamic_cast<const TDownManager *>(app.Subsystems().downloader.get());
    return manager && manager->RunOpen();
}

} // namespace zelto::testing
