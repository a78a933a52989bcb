#pragma once

// A temporary pack "assets/pack" routed as the active pack of its own
// collection, with the saves of one namespace under "save/<namespace>" once
// the user-data root is set to the same folder; the routing goes back as it
// was when the test ends. A base of test fixtures: route in SetUp, restore
// in TearDown.

#include "FolderContents.h"
#include "SavedRouting.h"
#include "TempDir.h"

#include "platform/routing/UserDataRoot.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace TestSupport {

class TempPackFiles {
protected:
    explicit TempPackFiles(std::string saveNamespace) : saveNamespace_(std::move(saveNamespace)) {}

    void routeToTempPack()
    {
        savedRouting_ = SavedRouting();
        std::filesystem::create_directories(dir.path() / "assets/pack");
        File::setCollectionRoot((dir.path() / "assets").string() + "/");
        File::setActivePackRoot((dir.path() / "assets/pack").string() + "/");
        File::setSaveNamespace(saveNamespace_);
        forgetUserDataRootForTesting();
    }
    void restoreRouting()
    {
        savedRouting_.restore();
        forgetUserDataRootForTesting();
    }

    void writePack(std::string_view path, std::string_view bytes) const
    {
        dir.writeFile("assets/pack/" + std::string(path), bytes);
    }
    std::filesystem::path savePath(std::string_view relative) const
    {
        return dir.path() / saveRelative(relative);
    }
    void writeSaveFile(std::string_view relative, std::string_view bytes) const
    {
        dir.writeFile(saveRelative(relative).string(), bytes);
    }
    std::string readSaveFile(std::string_view relative) const { return dir.readFile(saveRelative(relative).string()); }
    FolderContents folder(std::string_view name) const { return contentsOf(savePath(name)); }

    TempDir dir;

private:
    std::filesystem::path saveRelative(std::string_view relative) const
    {
        return std::filesystem::path("save") / saveNamespace_ / std::string(relative);
    }

    std::string saveNamespace_;
    SavedRouting savedRouting_;
};

}  // namespace TestSupport
