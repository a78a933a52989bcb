#pragma once

// What the tests of entity references and effect save sections share: a
// live world whose character list the tests fill, a temporary pack whose
// magic folder they write, and effects written to and read from an
// in-memory effect save file.

#include "MagicIniWriter.h"
#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "effects/save/DetachedCasters.h"
#include "effects/save/EntityReference.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace EffectSaveTest {

inline constexpr const char* kSection = "Effect001";

// A character list that may hold empty entries, as a damaged list can.
class GappyNPCManager : public TestSupport::ListingNPCManager {
public:
    void addGap() { npcs_.push_back(nullptr); }
};

class SaveSectionTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        startWorld();
    }
    void startWorld()
    {
        world.emplace(40, 80, [](GameManager::ChildFactories& factories) {
            factories.npcManager = [] { return std::make_shared<GappyNPCManager>(); };
        });
    }
    void TearDown() override
    {
        world.reset();
        SaveFolderFixture::TearDown();
    }

    GappyNPCManager& npcList() { return static_cast<GappyNPCManager&>(*world->npcs); }

    // A character of `kind` on the tile, listed (summoned when asked).
    std::shared_ptr<NPC> addCharacter(std::int32_t kind = NPCKind::Fighter, bool summoned = false,
                                      TileCoord tile = {5, 5})
    {
        auto npc = std::make_shared<NPC>();
        npc->Kind = kind;
        npc->isSummoned = summoned;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        world->npcs->add(npc);
        return npc;
    }

    void writeMagic(std::string_view name, const MagicTest::MagicIniText& text) const
    {
        writePack("ini/magic/" + std::string(name), text.text());
    }

    // An effect of the magic file at `level`, its magic set as a launcher
    // sets it, the player as its user.
    std::shared_ptr<Effect> effectOf(std::string_view file, std::int32_t level = 1)
    {
        auto magic = std::make_shared<Magic>();
        magic->loadFromFile(file);
        EXPECT_TRUE(magic->loaded) << file;
        auto effect = std::make_shared<Effect>();
        effect->User = world->player;
        effect->Level = level;
        effect->setMagic(magic, nullptr);
        return effect;
    }

    static INIReader written(Effect& effect, DetachedCasterCollector* collector = nullptr)
    {
        INIReader document;
        effect.writeSaveSection(&document, kSection, collector);
        return document;
    }

    static std::shared_ptr<Effect> readBack(const INIReader& document, const DetachedCasterList* casters = nullptr)
    {
        auto effect = std::make_shared<Effect>();
        effect->readSaveSection(&document, kSection, casters);
        return effect;
    }

    std::optional<TestSupport::GameWorld> world;
};

}  // namespace EffectSaveTest
