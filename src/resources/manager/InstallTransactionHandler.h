#pragma once

// What the resource manager needs of the online update's install
// transaction: where an unfinished install would be staged, recovery of an
// interrupted install, the verdict on an installed group, and the test for
// the common-resources folder. The online update plugs its implementation
// in; until then the built-in one finds nothing to recover.

#include "ResourceInstallReport.h"

#include <filesystem>
#include <memory>

class InstallTransactionHandler {
public:
    virtual ~InstallTransactionHandler() = default;

    // The staging folder of an install in progress below `collectionRoot`
    // (".vesk-update/current"); no file access.
    virtual std::filesystem::path stagingPath(const std::filesystem::path& collectionRoot) const;
    // Finishes or rolls back what an interrupted install left.
    virtual ResourceInstallReport recover(const std::filesystem::path& collectionRoot);
    // Commits an accepted group, rolls a rejected one back.
    virtual ResourceInstallReport complete(const std::filesystem::path& collectionRoot, bool accepted);
    // A folder holding "version.ini" and no "game_profile.ini" entry at all.
    virtual bool isCommonResourceDirectory(const std::filesystem::path& directory) const;
};

// The handler in use; the built-in one until another is set.
InstallTransactionHandler& installTransactionHandler();
// Replaces the handler (null restores the built-in one). Called once at
// start-up, before the resource manager initialises.
void setInstallTransactionHandler(std::shared_ptr<InstallTransactionHandler> handler);
