#pragma once

#include "update/artifacts/InstalledResourceArtifacts.h"

namespace OnlineUpdate {

// The installed records as the planner compares them: keyed by the
// lower-cased id; CRC-32 texts lower-cased, or emptied when they are not 8
// hexadecimal digits; a chain list kept only when it holds at most 64 good
// items. Records whose ids differ only in case are kept once when they are
// equal and dropped when they differ, so that game counts as not installed.
InstalledResourceArtifactMap normalizeInstalledRecords(const InstalledResourceArtifactMap& installed);

}  // namespace OnlineUpdate
