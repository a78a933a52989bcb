#pragma once

#include "update/artifacts/InstalledResourceArtifacts.h"
#include "update/planning/ResourceDownloadPlan.h"

#include <optional>

namespace OnlineUpdate {

// What one entry needs downloaded: nothing (std::nullopt) when the installed
// record shows it up to date, otherwise the step, built on the installed
// pack where its record and folder allow. `record` is a normalized one, or
// null when the entry is not installed; `forceFull` plans it as if its full
// archive did not match. `overflow` is set when the step's bytes pass the
// 64-bit range.
std::optional<ResourceDownloadStep> chooseDownloadStep(const CatalogResource& entry,
                                                       const InstalledResourceArtifacts* record, bool forceFull,
                                                       bool& overflow);

}  // namespace OnlineUpdate
