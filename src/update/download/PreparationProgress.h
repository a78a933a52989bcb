#pragma once

// Asking a preparation's progress function whether to go on.

#include "update/download/PreparedDownloads.h"

namespace OnlineUpdate {

// The function's answer; true without a function; false when it throws, so
// a broken progress function stops the preparation instead of escaping it.
bool askPreparationProgress(const ResourceDownloadProgressFunction& progress,
                            const ResourceDownloadPreparationProgress& record);

}  // namespace OnlineUpdate
