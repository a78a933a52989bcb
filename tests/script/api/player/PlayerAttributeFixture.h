#pragma once

// The Lua test world for the commands that change the player's attributes,
// switches and states and make it cast: a temporary pack for level tables,
// the real player dressed with sprites (so that it can die, be revived and
// cast) that records the casts it is asked for and counts its level-up
// effects, and menus that count the page refreshes.

#include "PlayerCommandFixture.h"
#include "ScriptPackFixture.h"

#include "game/GameManager.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "resources/profile/GameProfile.h"
#include "world/global/Global.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PlayerAttributeTest {

class PageCountingMenus : public MenuController {
public:
    void refreshStatusWindow() override { ++statusRefreshes; }
    void refreshEquipMenu() override { ++equipRefreshes; }
    int statusRefreshes = 0;
    int equipRefreshes = 0;
};

// What one cast request handed to the player.
struct CastRequest {
    std::string file;
    std::int32_t level = 0;
    TileCoord tile;
    std::shared_ptr<GameElement> target;
    std::int32_t slotIndex = 0;
    bool scripted = false;
};

// The real player; each cast request is recorded, then carried out.
class AttributePlayer : public Player {
public:
    void castMagicFromSlot(NPC& character, MagicSlot& slot, TileCoord tile, const std::weak_ptr<GameElement>& target,
                           std::int32_t slotIndex, bool scripted) override
    {
        casts.push_back({slot.IniFile, slot.Level, tile, target.lock(), slotIndex, scripted});
        Player::castMagicFromSlot(character, slot, tile, target, slotIndex, scripted);
    }
    void levelUpEffect() override { ++levelUpEffects; }
    std::vector<CastRequest> casts;
    int levelUpEffects = 0;
};

class PlayerAttributeCommandsTest : public ScriptTest::ScriptPackTest {
protected:
    static constexpr TileCoord kStart{20, 40};

    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = ScriptTest::ScriptPackTest::worldOptions();
        options.adjust = [base = options.adjust](GameManager::ChildFactories& factories) {
            if (base)
                base(factories);
            factories.player = [] { return std::make_shared<AttributePlayer>(); };
            factories.menuController = [] { return std::make_shared<PageCountingMenus>(); };
        };
        return options;
    }

    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        PlayerCommandTest::dressWithSprites(player());
        player().placeOnTile({kStart, {}, {}, false}, 1);
        player().direction = 4;
        player().LifeMax = 100;
        player().ThewMax = 100;
        player().ManaMax = 100;
        player().updateEffectiveAttributes();
        player().Life = 100;
        player().Thew = 100;
        player().Mana = 100;
        savedPartyReduction_ = Config::settings().partyDamageReductionPercent;
    }
    void TearDown() override
    {
        Config::settings().partyDamageReductionPercent = savedPartyReduction_;
        ScriptTest::ScriptPackTest::TearDown();
    }

    AttributePlayer& player() { return static_cast<AttributePlayer&>(*world->game().player()); }
    PageCountingMenus& menus() { return static_cast<PageCountingMenus&>(*world->game().menuController()); }
    Global& global() { return *world->game().global(); }
    MagicManager& magics() { return *world->game().magicManager(); }
    VariableList& variables() { return *world->game().variableList(); }

    // A listed character of that kind on the tile.
    std::shared_ptr<NPC> addCharacter(const std::string& name, std::int32_t kind, TileCoord tile)
    {
        auto character = std::make_shared<NPC>();
        character->Name = name;
        character->Kind = kind;
        character->tileX = tile.x;
        character->tileY = tile.y;
        world->game().npcManager()->addNpc(character, false);
        return character;
    }

    // The add-life mode as the pack's profile names it.
    void useAddLifeMode(const std::string& mode)
    {
        const std::string text = "[Script]\r\nAddLifeMode=" + mode + "\r\n";
        GameProfile profile;
        ASSERT_TRUE(profile.parse(text.c_str(), static_cast<std::int32_t>(text.size())));
        global().applyGameProfile(profile);
    }

    // "ini\level\" + file with one section per row of LevelUpExp, LifeMax
    // and Attack.
    struct LevelRow {
        std::int32_t levelUpExp = 0;
        std::int32_t lifeMax = 0;
        std::int32_t attack = 0;
    };
    void writeLevelTable(const std::string& file, const std::vector<LevelRow>& rows) const
    {
        std::string text = "[Head]\r\nLevels=" + std::to_string(rows.size()) + "\r\n";
        for (std::size_t i = 0; i < rows.size(); ++i)
            text += "[Level" + std::to_string(i + 1) + "]\r\nLevelUpExp=" + std::to_string(rows[i].levelUpExp)
                    + "\r\nLifeMax=" + std::to_string(rows[i].lifeMax) + "\r\nAttack="
                    + std::to_string(rows[i].attack) + "\r\n";
        writePackFile("ini/level/" + file, text);
    }

    // Runs the chunk, which must succeed.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        return outcome;
    }

private:
    std::int32_t savedPartyReduction_ = 0;
};

}  // namespace PlayerAttributeTest
