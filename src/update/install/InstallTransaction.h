#pragma once

// The resource install transaction: downloaded or imported packs replace or
// join the packs of the writable collection through a record in the
// staging folder ("install.ini"), so that a process stopped at any point
// is finished or undone at its next start and the player is never left
// with a mix of old and new packs.
//
//   stage     a worker has prepared every package in "prepared/package-<i>";
//             stage checks them against the live collection and records
//             Ready. Nothing live changes.
//   recover   at start-up or on activation: Ready is carried out (old packs
//             into "previous", new ones into place, AwaitingValidation);
//             Switching is rolled back; AwaitingValidation is handed back
//             for validation; Committed is cleaned up.
//   complete  the resource manager's verdict on the installed packs:
//             accepted commits and drops the backups, refused restores
//             the old packs.
//
// The staging folder is the only exclusion between processes. Every
// operation returns a report and never throws or logs; the callers word
// the outcome. No live folder is replaced or removed unless it verifies as
// the pack recorded for it.

#include "resources/manager/ResourceInstallReport.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

// Records the prepared packages as a Ready transaction. 2 for bad input
// (with the prepared path and id of a bad package), 5 for a workspace that
// is missing or holds an unfinished transaction, 6 for a live target that
// is a link or holds another pack, 3 when the record cannot be written;
// 0 with `hadExisting` filled in for each package.
ResourceInstallReport stageInstallTransaction(const std::filesystem::path& collectionRoot,
                                              std::string_view requestedGameId,
                                              const std::vector<ResourceInstallPackage>& packages);

// Finishes or undoes what the record of `collectionRoot` says.
ResourceInstallReport recoverInstallTransaction(const std::filesystem::path& collectionRoot);

// Ends an AwaitingValidation transaction: commits it when `accepted`,
// otherwise rolls it back.
ResourceInstallReport completeInstallTransaction(const std::filesystem::path& collectionRoot, bool accepted);

// Brings every package of `report` back to the live state before the
// install, from the last package down, then removes the staging folder. A
// step it cannot take safely stops it with 7 and the staging folder kept,
// so the next recovery starts the rollback again.
ResourceInstallReport rollbackInstallTransaction(const std::filesystem::path& collectionRoot,
                                                 ResourceInstallReport report);

}  // namespace OnlineUpdate
