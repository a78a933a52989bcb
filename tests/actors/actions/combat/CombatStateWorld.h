#pragma once

// A live world for the attack, cast, hurt, death and hide states: open
// ground, a game manager that records its notices, an object manager that
// records the bodies it is asked to place, a player whose costs, practice
// magic, prepared launch, target tile and bottom-bar choice the test sets
// and counts, and characters that record their sounds, plain attacks and
// casts. Sprites are in-memory images; frames run on element time.

#include "WorldFixture.h"

#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/global/Global.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CombatStateTest {

class NoticeManager : public GameManager {
public:
    using GameManager::GameManager;
    void showMessage(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

struct PlacedBody {
    std::string file;
    TileCoord tile;
    std::int32_t direction;
};

class BodyRecordingObjects : public ObjectManager {
public:
    std::shared_ptr<Object> addObjectFromFile(const std::string& fileName, std::int32_t tileX, std::int32_t tileY,
                                              std::int32_t direction, PointF) override
    {
        bodies.push_back({fileName, {tileX, tileY}, direction});
        return nullptr;
    }
    std::vector<PlacedBody> bodies;
};

// What a character's plain attack or cast was handed.
struct Blow {
    TileCoord tile;
    std::shared_ptr<GameElement> target;
    std::int32_t modeOrLevel;
    std::uint64_t time;
};

// The recording shared by the test characters and the player.
template <class Base>
class Recording : public Base {
public:
    void playActionSound(std::int32_t kind) override { sounds.push_back(kind); }
    bool attackTarget(TileCoord tile, const std::shared_ptr<GameElement>& target, std::int32_t mode) override
    {
        plainAttacks.push_back({tile, target, mode, this->time()});
        return plainAttackLands;
    }
    void useMagicAt(const std::shared_ptr<Magic>& magic, TileCoord tile, std::int32_t level,
                    const std::shared_ptr<GameElement>& target) override
    {
        casts.push_back({tile, target, level, this->time()});
        castMagics.push_back(magic);
    }
    void clearReservedTileInOccupancy() override
    {
        // Which state let go of its tile, and whether the death was over by then.
        tileReleases.push_back({this->actionKind, (this->flags & NPCFlags::DeathFinished) != 0});
        Base::clearReservedTileInOccupancy();
    }

    std::vector<std::int32_t> sounds;
    std::vector<Blow> plainAttacks;
    bool plainAttackLands = true;
    std::vector<Blow> casts;
    std::vector<std::shared_ptr<Magic>> castMagics;
    std::vector<std::pair<std::int32_t, bool>> tileReleases;
};

using CombatNpc = Recording<NPC>;

struct Payment {
    std::int32_t level;
    bool showNotices;
    bool free;
};

class CombatPlayer : public Recording<Player> {
public:
    bool payMagicCost(const std::shared_ptr<Magic>&, std::int32_t level, bool showNotices, bool free) override
    {
        payments.push_back({level, showNotices, free});
        return pays;
    }
    std::shared_ptr<Magic> practiceAttackMagic() override { return practiceAttack; }
    bool launchPreparedAttack(NPC& character, TileCoord tile, const std::shared_ptr<GameElement>&) override
    {
        preparedLaunches.push_back({character.attackLaunch.preparedAttackMagic, tile});
        return preparedLaunchLands;
    }
    TileCoord actionTargetTile() const override { return targetTile; }
    std::shared_ptr<Magic> resolveMagicReplacement(const std::shared_ptr<Magic>& magic) override
    {
        return replacement ? replacement : magic;
    }
    std::int32_t selectedBottomMagicPosition() const override { return bottomPosition; }

    bool pays = true;
    std::vector<Payment> payments;
    std::shared_ptr<Magic> practiceAttack;
    std::vector<std::pair<std::shared_ptr<Magic>, TileCoord>> preparedLaunches;
    bool preparedLaunchLands = false;
    TileCoord targetTile{25, 40};
    std::int32_t bottomPosition = -1;
    std::shared_ptr<Magic> replacement;  // cast in place of every magic when set
};

// `framesPerDirection` frames in each of `directions` groups, `interval`
// ms each.
inline IMPImagePtr combatSprite(std::int32_t directions, std::int32_t framesPerDirection, std::int32_t interval)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = interval;
    image->frames.resize(static_cast<std::size_t>(directions * framesPerDirection));
    return image;
}

// A loaded magic whose levels launch a plain flight.
inline std::shared_ptr<Magic> combatMagic(const std::string& file)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = file;
    magic->rootFileName = file;
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = 1;
        level.LifeFrame = 10;
    }
    magic->experienceOwner = MagicExperienceOwner{true, magic};
    return magic;
}

class CombatWorldFixture {
public:
    static constexpr std::uint64_t kStart = 1000;

    CombatWorldFixture()
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        factories.npcManager = [] { return std::make_shared<TestSupport::ListingNPCManager>(); };
        factories.objectManager = [] { return std::make_shared<BodyRecordingObjects>(); };
        factories.player = [] { return std::make_shared<CombatPlayer>(); };
        manager = std::make_shared<NoticeManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        npcs = std::static_pointer_cast<TestSupport::ListingNPCManager>(manager->npcManager());
        objects = std::static_pointer_cast<BodyRecordingObjects>(manager->objectManager());
        player = std::static_pointer_cast<CombatPlayer>(manager->player());
        manager->map()->commitPreparedMap(TestSupport::GameWorld::openGround(40, 80), {}, {});
        player->Kind = NPCKind::Player;
        player->placeOnTile({{20, 40}, {}, {}, false}, 1);
        player->setTime(kStart);
    }
    ~CombatWorldFixture() { manager.reset(); }
    CombatWorldFixture(const CombatWorldFixture&) = delete;
    CombatWorldFixture& operator=(const CombatWorldFixture&) = delete;

    std::shared_ptr<CombatNpc> addNpc(TileCoord tile, std::int32_t kind = NPCKind::Fighter,
                                      std::int32_t relation = NPCRelation::Enemy)
    {
        auto npc = std::make_shared<CombatNpc>();
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->setTime(kStart);
        npcs->add(npc);
        return npc;
    }

    Global& global() { return *manager->global(); }

    // Runs the character's action state at element time kStart + `at`.
    static void frameAt(NPC& npc, std::uint64_t at)
    {
        const std::uint64_t now = kStart + at;
        const std::uint64_t delta = now > npc.time() ? now - npc.time() : 0;
        npc.setTime(now);
        npc.actionController->update(delta);
    }

    std::shared_ptr<NoticeManager> manager;
    std::shared_ptr<TestSupport::ListingNPCManager> npcs;
    std::shared_ptr<BodyRecordingObjects> objects;
    std::shared_ptr<CombatPlayer> player;
};

}  // namespace CombatStateTest
