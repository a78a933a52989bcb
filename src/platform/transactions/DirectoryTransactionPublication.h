#pragma once

#include "DirectoryTransaction.h"

#include <cstdint>
#include <functional>

// Publishing a complete staging folder in place of its destination, and the
// rollbacks that the copy and the promotion hand to it. The life of a
// publication: ready marker written; everything re-validated; marker
// removed; destination moved to the backup name; staging moved to the
// destination name; backup removed. A failure before the staging folder takes
// the destination's name moves the backup back at once; a crash leaves
// entries that recovery (DirectoryTransactionRecovery.h) resolves.

namespace File {

// When the phase callback of a copy or promotion runs; returning true from
// it abandons the transaction at that point.
enum class DirectoryCopyPhase : int32_t {
    BeforeBackup = 0,       // marker written, destination not yet moved aside
    BeforePublication = 1,  // destination moved aside (or missing), staging not yet renamed
};

using DirectoryCopyPhaseCallback = std::function<bool(DirectoryCopyPhase)>;

}  // namespace File

// The staging folder must be complete and its identity recorded. Failures
// log "Directory transaction failed at <step>". `cancellation` is asked once
// before the destination is touched and at each rename; `rollback` undoes
// the staging side (it may be empty, which counts as a failed rollback).
bool publishDirectoryTransaction(DirectoryCopyTransactionPaths& paths, const File::DirectoryCopyPhaseCallback& phase,
                                 const std::function<bool()>& cancellation, const std::function<bool()>& rollback);

// Rollback of a promotion: the staging folder goes back to the source name.
bool restoreSourceFromStaging(const DirectoryCopyTransactionPaths& paths);
// Rollback of a copy: the staging folder (the recorded one) is removed.
bool discardStaging(const DirectoryCopyTransactionPaths& paths);

// True when the rollback is set and succeeds; otherwise logs that recovery
// artifacts were preserved. A throwing rollback counts as failed.
bool invokeRollback(const std::function<bool()>& rollback);
