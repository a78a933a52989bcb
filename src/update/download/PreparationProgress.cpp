/*
 * Puts one progress record to the caller's function and reduces its answer, its absence or a throw
 * to go on or stop.
 */
#include "update/download/PreparationProgress.h"

namespace OnlineUpdate {

bool askPreparationProgress(const ResourceDownloadProgressFunction& progress,
                            const ResourceDownloadPreparationProgress& record)
{
    if (!progress)
        return true;
    try {
        return progress(record);
    } catch (...) {
        return false;
    }
}

}  // namespace OnlineUpdate
