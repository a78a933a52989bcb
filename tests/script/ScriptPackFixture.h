#pragma once

// The Lua test world with a temporary pack as the active pack, for the
// tests of script lookups and of the commands that run scripts by name. Its
// object manager lists objects handed to it.

#include "LookupLog.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "actors/ObjectManager.h"
#include "game/GameManager.h"
#include "platform/routing/RoutingState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ScriptTest {

class ListingObjectManager : public ObjectManager {
public:
    void list(const std::shared_ptr<Object>& object) { listObject(object); }
};

class ScriptPackTest : public TestSupport::ScriptWorldTest, protected LookupLog {
protected:
    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        saved_ = SavedRouting();
        resetPack();
        File::setActivePackRoot(packRoot().string());
    }
    void TearDown() override
    {
        saved_.restore();
        TestSupport::ScriptWorldTest::TearDown();
    }

    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.objectManager = [] { return std::make_shared<ListingObjectManager>(); };
        };
        return options;
    }

    // The pack is the folder "pack" of the temporary folder, which holds
    // files outside the pack as well.
    std::filesystem::path packRoot() const { return temp_.path() / "pack"; }
    TestSupport::TempDir& temp() { return temp_; }
    void writePackFile(std::string_view relative, std::string_view bytes) const
    {
        temp_.writeFile("pack/" + std::string(relative), bytes);
    }
    // Empties the pack.
    void resetPack()
    {
        std::filesystem::remove_all(packRoot());
        std::filesystem::create_directories(packRoot());
    }

    ListingObjectManager& objects()
    {
        return static_cast<ListingObjectManager&>(*world->game().objectManager());
    }

private:
    TestSupport::TempDir temp_;
    SavedRouting saved_;
};

}  // namespace ScriptTest
