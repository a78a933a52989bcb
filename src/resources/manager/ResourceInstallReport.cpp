/*
 * Recognises the common-resources package and words an install status for logs and messages.
 */
#include "ResourceInstallReport.h"

#include "ResourceManagerText.h"

#include <iterator>

bool ResourceInstallPackage::isCommonResources() const
{
    return asciiLowerCopy(gameId) == "common" && targetDirectory == "common";
}

const char* installTransactionStatusName(int32_t status)
{
    // Indexed by the ResourceInstallStatus value, so the order must match the constants: 7 gives
    // rollback_failed, and 9 lies past the end and gives unknown.
    static constexpr const char* kNames[] = {
        "success",        "no_transaction",     "invalid_input",   "record_unavailable", "record_invalid",
        "workspace_conflict", "target_conflict", "rollback_failed", "cleanup_failed",
    };
    if (status < 0 || status >= static_cast<int32_t>(std::size(kNames)))
        return "unknown";
    return kNames[status];
}
