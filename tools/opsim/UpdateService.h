#pragma once

#include "Service.h"

// The operator's update sources: plain HTTP files with byte ranges, netdisk share pages in
// both shapes the launcher scrapes (with the netdisk's download-address page), and photo
// albums whose bitmap pictures carry a file in their pixels. Scenario section "updates"
// (tools/opsim/README.md).
namespace zelto::opsim {

// Where the simulator serves the netdisk's share host and the album service: point the
// launcher's ZELTO_NETDISK_HOST and ZELTO_ALBUM_BASE at the simulator's address + these.
inline constexpr char kNetdiskHostPath[] = "/netdisk/";
inline constexpr char kAlbumBasePath[] = "/album/";

std::unique_ptr<IService> CreateUpdateService(const QJsonObject &section, TServiceContext &context);

} // namespace zelto::opsim
