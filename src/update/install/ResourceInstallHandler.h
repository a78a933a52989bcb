#pragma once

// The online update's side of the resource manager's install handler:
// recovery and completion run the install transaction. The program installs
// it at start-up, before anything can start the resource manager, so that
// an interrupted install is finished or undone before the packs are listed.

#include "resources/manager/InstallTransactionHandler.h"

#include <filesystem>

namespace OnlineUpdate {

class ResourceInstallHandler : public InstallTransactionHandler {
public:
    ResourceInstallReport recover(const std::filesystem::path& collectionRoot) override;
    ResourceInstallReport complete(const std::filesystem::path& collectionRoot, bool accepted) override;
};

}  // namespace OnlineUpdate
