#pragma once

// The resource manager's verdict on a group of packs that an online install
// has put in place: accepted only when the rebuilt pack list shows each
// installed pack exactly once at its target folder (and, when asked, each
// of its dependencies exactly once), and the step that hands the verdict
// to the install transaction.

#include "resources/manager/ResourceInstallReport.h"

#include <filesystem>
#include <string>

class ResourceManager;

// True when every package of `report` checks out against the manager's
// current entries. Otherwise false, with `failedGameId` naming the package
// or dependency concerned and `reason` (when given) the player's text.
// Only the first failure is reported.
bool validateInstalledResourceGroup(const std::string& writableRoot, const ResourceInstallReport& report,
                                    const ResourceManager& manager, bool checkDependencies, std::string& failedGameId,
                                    std::string* reason = nullptr);

// Completes the transaction with the verdict. A commit that did not take
// effect is rolled back instead (`fellBack` set); a commit whose only
// failure is the workspace clean-up counts as committed. Returns the report
// of the last step run.
ResourceInstallReport finishInstallTransactionWithFallback(const std::filesystem::path& writableRoot, bool accepted,
                                                           bool& fellBack);
