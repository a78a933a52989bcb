#pragma once

// A manager over an assets collection in "<home>/assets", whose user-data
// root (and so the packs' save folders in "<home>/save") is the temporary
// home folder. The assets collection is also the writable collection, so
// its packs are the installed ones the player may delete.

#include "platform/routing/UserDataRoot.h"
#include "resources/ResourceManager.h"

#include "ManagerFixture.h"

#include <filesystem>
#include <string>

namespace TestSupport {

class PackCollectionTest : public ManagerTest {
protected:
    PackCollectionTest() { forgetUserDataRootForTesting(); }
    ~PackCollectionTest() override { forgetUserDataRootForTesting(); }

    std::filesystem::path assets() const { return collection / "assets"; }
    std::filesystem::path saves() const { return collection / "save"; }
    std::string assetsKey() const { return assets().generic_string() + "/"; }

    // A playable pack (Type 0) in "assets/<folder>" with further manifest
    // lines below its [Game] section.
    void pack(const std::string& folder, const std::string& id, const std::string& more = "") const
    {
        collection.pack("assets/" + folder, id, "Type=0\n" + more);
    }
    void saveSlot(const std::string& folder, const std::string& slot = "rpg1") const
    {
        collection.temp.writeFile("save/" + folder + "/" + slot + "/game.ini", "[Save]\n");
    }
    void start() { ASSERT_TRUE(manager->initialize(assets().generic_string())); }
    int32_t indexOf(const std::string& id) const { return manager->indexOfId(id); }
};

}  // namespace TestSupport
