/*
 * Builds a world for cheat tests on the shared fixture, with two doubles passed in through the
 * child factories: menus that record notices and a player that logs each refill before carrying it
 * out. The constructor then sets up what a cheat works on: the level table, a wounded and a dead
 * partner, and a magic in the practice slot. A test runs a cheat on the game manager and reads the
 * outcome from the public members. The factories already run while the world member is being
 * constructed, so the order of the members matters.
 */
#pragma once

// A world for the cheat operations: a player on a three-level table, two
// partners (one of them dead), a practice magic, and menus that keep the
// notices they are asked to show.
#include "MagicListBuilder.h"
#include "WorldFixture.h"

#include "game/GameManager.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/global/Global.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CheatTest {

class NoticeMenus : public MenuController {
public:
    void showSystemNotice(const std::string& text, std::int32_t durationMs) override
    {
        notices.emplace_back(text, durationMs);
    }
    void draw() override {}
    std::vector<std::pair<std::string, std::int32_t>> notices;
};

// Notes the order of its refills.
class RefillingPlayer : public Player {
public:
    void refillLife() override
    {
        refills.push_back("life");
        Player::refillLife();
    }
    void refillThew() override
    {
        refills.push_back("thew");
        Player::refillThew();
    }
    void refillMana() override
    {
        refills.push_back("mana");
        Player::refillMana();
    }
    std::vector<std::string> refills;
};

inline PlayerLevelRecord levelRecord(std::int32_t levelUpExp, std::int32_t lifeMax)
{
    PlayerLevelRecord record;
    record.LevelUpExp = levelUpExp;
    record.LifeMax = lifeMax;
    // The other maxima derive from life, so the three differ: 200 life gives 100 thew and 50 mana.
    record.ThewMax = lifeMax / 2;
    record.ManaMax = lifeMax / 4;
    record.Attack = 10;
    return record;
}

class CheatWorld {
public:
    CheatWorld()
        : world(40, 80, [this](GameManager::ChildFactories& factories) {
              factories.menuController = [this] { return menus = std::make_shared<NoticeMenus>(); };
              factories.player = [] { return std::make_shared<RefillingPlayer>(); };
          })
    {
        game = world.manager;
        // The cast holds because the factory above is what makes the player.
        player = std::static_pointer_cast<RefillingPlayer>(world.player);
        // Levels 1 to 3; the last needs nothing more.
        player->levelRecords = {levelRecord(10, 100), levelRecord(30, 200), levelRecord(0, 300)};
        player->setLevel(1);
        partner = world.addNpc({12, 20}, NPCKind::Partner);
        partner->LifeMax = 1000;
        partner->Life = 300;
        fallen = world.addNpc({14, 20}, NPCKind::Partner);
        fallen->LifeMax = 1000;
        fallen->Life = 0;
        MagicManager& magics = *game->magicManager();
        practice = &TestSupport::MagicListBuilder(magics).active(
            static_cast<std::size_t>(magics.xiuLianIndex()),
            TestSupport::MagicListBuilder::definition("bolt.ini", "Bolt", {100, 200}));
    }

    // The notices shown so far, without their durations (all 7000 ms).
    std::vector<std::string> noticeTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& [text, durationMs] : menus->notices) {
            EXPECT_EQ(durationMs, GameManager::kNoticeDurationMs);
            texts.push_back(text);
        }
        return texts;
    }

    // Has to be declared before the world: members are initialised in declaration order, and the
    // factory assigns this pointer during the world's construction. Declared after it, the pointer
    // would be reset to null by its own initialisation.
    std::shared_ptr<NoticeMenus> menus;
    TestSupport::GameWorld world;
    std::shared_ptr<GameManager> game;
    std::shared_ptr<RefillingPlayer> player;
    std::shared_ptr<NPC> partner;
    std::shared_ptr<NPC> fallen;
    MagicSlot* practice = nullptr;
};

}  // namespace CheatTest
