#pragma once

#include "update/artifacts/InstalledResourceArtifacts.h"
#include "update/planning/ResourceDownloadPlan.h"

#include <string_view>

namespace OnlineUpdate {

// Plans the download of the game `requestedId` (any case) and, depth first,
// of every resource it depends on, against the installed records (ids in
// any case; unusable CRC-32 texts count as absent, records whose ids differ
// only in case and whose contents differ as not installed). A pure function
// of its arguments: it reads no file and logs nothing. Stops at the first
// failure, which the status and subject name.
ResourceDownloadPlan planResourceDownload(const Catalog& catalog, std::string_view requestedId,
                                          std::string_view engineVersion,
                                          const InstalledResourceArtifactMap& installed,
                                          RequestedResourceDownloadMode mode);

}  // namespace OnlineUpdate
