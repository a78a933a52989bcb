// The combat think inside the characters' update pass, where the target
// scan goes through the manager's index, against the same think outside it,
// where the scan walks the list: every fighter must choose the same target
// after characters moved, died, hid, left, joined or changed list order
// while the pass ran.
#include "DeathWorld.h"

#include "actors/npcmanager/CombatScanIndex.h"
#include "effects/Effect.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"
#include "player/core/Player.h"
#include "script/api/entityfiles/EntityFileOperations.h"
#include "script/api/npc/NpcOperations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace DeathTest {
namespace {

// A fighter that records whom it engages instead of fighting or walking.
class RecordingFighter : public NPC {
public:
    // Keeps the address for comparison only. As nothing is fought or walked, one fighter's think
    // does not change the scene for the next.
    bool engageTarget(const std::shared_ptr<GameElement>& target) override
    {
        engaged = target.get();
        return true;
    }
    bool combatStep() override { return true; }
    std::int32_t walkToWithin(TileCoord, std::int32_t, bool) override { return 0; }
    std::int32_t walkAlongPath(TileCoord, std::int32_t) override { return 0; }

    // Not held: fighters engaging each other would keep each other alive.
    const GameElement* engaged = nullptr;
};

// What one think did: its answer and whom it engaged.
struct Think {
    bool handled = false;
    const GameElement* engaged = nullptr;

    // Two thinks are equal when both the answer and the engaged address match, so choosing another
    // target that is just as good still fails the comparison.
    bool operator==(const Think&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Think& think)
{
    return out << "{" << think.handled << ", " << think.engaged << "}";
}

class NPCCombatScanPassTest : public DeathFixture {
protected:
    void SetUp() override
    {
        DeathFixture::SetUp();
        // Two walls, so that some of the nearest are out of sight.
        for (std::int32_t row = 10; row < 60; ++row)
            world->map->mapData()->tiles[static_cast<std::size_t>(row)][15].barrier = 0x80;
        for (std::int32_t column = 20; column < 36; ++column)
            world->map->mapData()->tiles[44][static_cast<std::size_t>(column)].barrier = 0x80;
        world->player->tileX = 18;
        world->player->tileY = 40;
    }

    // The next number of a fixed recipe, below `span`.
    std::int32_t next(std::int32_t span)
    {
        // The unsigned product wraps at 32 bits, and the eight lowest bits, the least random of
        // such a generator, are dropped. From 777 the seed becomes 2732865806, shifted 10675257,
        // and a span of 5 gives 2. The fixture is made anew for each test, so each starts from 777
        // and repeats exactly. `span` must be above zero.
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed_ >> 8) % static_cast<std::uint32_t>(span));
    }

    std::shared_ptr<RecordingFighter> recruit()
    {
        // Three of the five entries are fighters, so that the crowd has enough of them, and the
        // radii take in the extremes 0 and 300. Adding or moving a draw changes the whole crowd,
        // since the recruits share one sequence. The running number makes names unique, so a
        // script operation by name reaches one recruit.
        static const std::int32_t kinds[] = {NPCKind::Fighter, NPCKind::Fighter, NPCKind::Fighter, NPCKind::Partner, 0};
        static const std::int32_t radii[] = {18, 18, 9, 4, 0, 40, 300};
        auto npc = std::make_shared<RecordingFighter>();
        npc->Kind = kinds[next(5)];
        npc->Relation = next(4);
        npc->Group = 1 + next(3);
        npc->VisionRadius = radii[next(7)];
        npc->NoAutoAttackPlayer = next(8) == 0 ? 1 : 0;
        npc->tileX = next(40);
        npc->tileY = next(80);
        npc->elementTime = 10000;
        npc->Name = "c" + std::to_string(recruited_++);
        world->list->addNpc(npc, true);
        return npc;
    }

    // Every listed fighter thinks once from a clean slate, in list order.
    std::vector<Think> thinkAll()
    {
        // Works on a copy of the list, which also keeps the characters alive. All targets are
        // cleared before the first think: one remembered from the run before would be tracked, and
        // the two runs would not start alike.
        const NPCManager::NpcList listed = world->list->npcs();
        for (const std::shared_ptr<NPC>& npc : listed)
            npc->clearTarget();
        std::vector<Think> thinks;
        for (const std::shared_ptr<NPC>& npc : listed) {
            // This cast is unchecked, so a test must list nothing but RecordingFighter objects.
            auto fighter = std::static_pointer_cast<RecordingFighter>(npc);
            fighter->engaged = nullptr;
            // A new script for each fighter gives its think the same draws in both runs, however
            // many the one before used up.
            EngineTest::ScriptedRandom random({50});
            const bool handled = world->list->runCombatAI(fighter);
            thinks.push_back({handled, fighter->engaged});
        }
        return thinks;
    }

    // The vectors are compared position by position, so both runs must see the same list. Two runs
    // in which nobody fights would also be equal, which is why more than ten engagements are
    // required.
    static void expectSameThinksOfAFightingCrowd(const std::vector<Think>& inPass, const std::vector<Think>& listWalk)
    {
        EXPECT_EQ(inPass, listWalk);
        int engaged = 0;
        for (const Think& think : listWalk)
            engaged += think.engaged ? 1 : 0;
        EXPECT_GT(engaged, 10) << "the crowd must fight for the comparison to mean something";
    }

    // From here until closePass a think may scan through the index. Opening alone does not show it
    // built; the tests run one round of thinks before they check.
    void openPass() { world->list->afterTimeUpdate(); }
    void closePass() { world->list->update(); }

    std::uint32_t seed_ = 777;
    int recruited_ = 0;
};

TEST_F(NPCCombatScanPassTest, ThePassChoosesAsTheListWalkWhateverChangedDuringIt)
{
    for (int i = 0; i < 160; ++i)
        recruit();
    // Looks the position up in the list as it stands at the call, and returns a pointer of its
    // own, which stays valid when the list changes.
    const auto at = [this](std::size_t position) { return world->list->npcs()[position]; };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up: each row starts from the crowd that the rows before it left behind.
    const Change changes[] = {
        {"nothing", [] {}},
        {"walks of a step or two",
         [&] {
             for (std::size_t i = 0; i < world->list->npcs().size(); i += 3)
                 at(i)->moveToTile({std::min(39, at(i)->tileX + 1), at(i)->tileY + static_cast<std::int32_t>(i % 3)},
                                   false, false);
         }},
        {"teleports across the map and off it",
         [&] {
             // Positions 1, 11, 21 and so on are odd and land on rows 200 to 279, off the map; 6,
             // 16 and so on stay on it.
             for (std::size_t i = 1; i < world->list->npcs().size(); i += 5)
                 at(i)->teleportToTile({next(40), i % 2 == 0 ? next(80) : 200 + next(80)}, 1);
         }},
        {"deaths and hiding",
         [&] {
             // Starting at 2 in steps of 6, the two states alternate: position 2 gets 255,
             // position 8 gets 11. The field is written directly, with no call that could tell the
             // index.
             for (std::size_t i = 2; i < world->list->npcs().size(); i += 6)
                 at(i)->actionKind = i % 4 == 0 ? 11 : 255;
         }},
        {"leaving, from the front, the middle and the end",
         [&] {
             // Positions shift as characters leave, so the 40 here was 41 before the first
             // removal, and the last position is worked out after the others are gone.
             world->list->removeNpcAt(0);
             world->list->removeNpcAt(40);
             world->list->removeNpcsAt({10, 11, 70});
             world->list->removeNpcAt(static_cast<std::int32_t>(world->list->npcs().size()) - 1);
         }},
        {"joining, then moving", [&] {
             for (int i = 0; i < 12; ++i)
                 recruit();
             at(world->list->npcs().size() - 1)->moveToTile({5, 5}, false, false);
         }},
        {"changing list order", [&] {
             // Order matters because it settles ties between equal targets. The local pointer
             // keeps the character alive between leaving the list and joining it again.
             for (std::size_t position : {3u, 30u, 60u}) {
                 const std::shared_ptr<NPC> npc = at(position);
                 world->list->detachNpc(npc);
                 world->list->addNpc(npc, true);
             }
         }},
        {"the player moving", [&] {
             world->player->tileX = 30;
             world->player->tileY = 50;
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        openPass();
        thinkAll();  // builds the index
        // Without this the comparison could pass with both runs walking the list.
        ASSERT_TRUE(world->list->combatScanIndex().isBuilt());
        change.apply();
        const std::vector<Think> inPass = thinkAll();
        closePass();
        EXPECT_FALSE(world->list->combatScanIndex().isBuilt());
        // Runs after the pass is closed and with nothing changed by the test in between, so it
        // sees the crowd the second round in the pass saw.
        const std::vector<Think> listWalk = thinkAll();
        expectSameThinksOfAFightingCrowd(inPass, listWalk);
    }
}

// The index files the characters by kind, relation and group, and skips the
// filings a fighter never attacks: every way those change while the pass
// runs must reach it, as must the player taking control of a character.
TEST_F(NPCCombatScanPassTest, ThePassChoosesAsTheListWalkWhileSidesKindsAndGroupsChange)
{
    for (int i = 0; i < 160; ++i)
        recruit();
    LiveWorld& live = *world->manager;
    // Draws a position from 0 to 159, so the list must keep all 160 recruits.
    const auto anyone = [this] { return world->list->npcs()[static_cast<std::size_t>(next(160))]; };
    const auto control = std::make_shared<Effect>();
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The kind change draws Fighter half of the time and otherwise a number from 0 to 6, which
    // keeps fighters in the crowd over many frames.
    const Change changes[] = {
        {"a script sets the relation", [&] { NpcOperations::setNpcRelation(live, anyone()->Name, next(4)); }},
        {"a script sets the kind",
         [&] { NpcOperations::setNpcKind(live, anyone()->Name, next(2) == 0 ? NPCKind::Fighter : next(7)); }},
        {"a script sets the group",
         [&] {
             EntityFileOperations::applyNpcAttributesLive(live, anyone()->Name,
                                                          {{"group", std::to_string(1 + next(3))}});
         }},
        {"the group set by hand", [&] { anyone()->Group = 1 + next(3); }},
        {"a magic turns the side for a while", [&] { anyone()->toggleChangeToFriend(5000); }},
        {"the player takes control",
         [&] {
             world->player->controlEffect = control;
             world->player->controlledCharacter = anyone();
         }},
        {"the control ends", [&] { world->player->controlledCharacter.reset(); }},
        {"a death", [&] { anyone()->die(); }},
    };
    // Sixty frames of three changes each work on one crowd, so the index meets combinations such
    // as a turned side on a character that is also controlled.
    for (int frame = 0; frame < 60; ++frame) {
        openPass();
        thinkAll();  // builds the index
        ASSERT_TRUE(world->list->combatScanIndex().isBuilt());
        std::string done;
        for (int i = 0; i < 3; ++i) {
            // The 8 is the number of rows above; a new row is not drawn until it is raised.
            const Change& change = changes[static_cast<std::size_t>(next(8))];
            done += std::string(change.what) + "; ";
            change.apply();
        }
        SCOPED_TRACE("frame " + std::to_string(frame) + ": " + done);
        const std::vector<Think> inPass = thinkAll();
        closePass();
        const std::vector<Think> listWalk = thinkAll();
        expectSameThinksOfAFightingCrowd(inPass, listWalk);
    }
}

// Each way a listed character changes tile, from far away to beside a
// fighter that already looked once in the pass: the index must know.
TEST_F(NPCCombatScanPassTest, ACharacterThatComesIntoViewDuringThePassIsSeen)
{
    struct Case {
        const char* what;
        std::function<void(NPC&)> bringNear;
    };
    const Case cases[] = {
        {"a step onto the tile", [](NPC& npc) { npc.moveToTile({5, 12}, false, false); }},
        {"a teleport", [](NPC& npc) { npc.teleportToTile({5, 12}, 1); }},
        {"its character file read again",
         [](NPC& npc) {
             INIReader ini;
             // Kind and relation are written along with the tile, so that the character is still a
             // hostile fighter after the read and only its place makes the difference.
             for (const auto& [key, value] : {std::pair<const char*, int>{"Kind", 1}, {"Relation", 1}, {"MapX", 5},
                                              {"MapY", 12}, {"VisionRadius", 18}})
                 ini.setInteger("Init", key, value);
             // A failed ASSERT leaves the lambda and not the test; the tile check after the call
             // then stops the test.
             ASSERT_TRUE(npc.loadFromIni(ini, "Init"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty list puts the seeker at position 0, where the test reads its think.
        world->list->clear(false);
        auto seeker = std::make_shared<RecordingFighter>();
        seeker->Kind = NPCKind::Fighter;
        seeker->Relation = NPCRelation::Friend;
        seeker->VisionRadius = 9;
        seeker->tileX = 5;
        seeker->tileY = 10;
        world->list->addNpc(seeker, true);
        auto enemy = std::make_shared<RecordingFighter>();
        enemy->Kind = NPCKind::Fighter;
        enemy->Relation = NPCRelation::Enemy;
        enemy->tileX = 35;
        enemy->tileY = 70;
        world->list->addNpc(enemy, true);
        world->player->tileX = 39;
        world->player->tileY = 0;

        // The first round builds the index with the enemy far outside the vision of 9. The second
        // finds it one step away, which works only if the index learned of the new tile within the
        // same pass.
        openPass();
        EXPECT_EQ(thinkAll()[0].engaged, nullptr) << "nobody near yet";
        ASSERT_TRUE(world->list->combatScanIndex().isBuilt());
        c.bringNear(*enemy);
        ASSERT_EQ(enemy->tile(), (TileCoord{5, 12}));
        EXPECT_EQ(thinkAll()[0].engaged, enemy.get());
        closePass();
    }
}


// A later pass keeps the index of the one before and checks it against the
// list first: tiles set by hand between the passes, near, far and off the
// map, must reach it.
TEST_F(NPCCombatScanPassTest, ALaterPassChoosesAsTheListWalkAfterTilesSetByHandBetweenPasses)
{
    for (int i = 0; i < 160; ++i)
        recruit();
    const auto each = [this](std::size_t first, std::size_t step, const std::function<void(NPC&)>& set) {
        const NPCManager::NpcList listed = world->list->npcs();
        for (std::size_t i = first; i < listed.size(); i += step)
            set(*listed[i]);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The tiles are written directly while no pass is open. The last two rows touch the same
    // positions, 2, 7, 12 and so on, so the characters sent to rows 200 and beyond are the ones
    // brought back.
    const Change changes[] = {
        {"nothing", [] {}},
        {"a step or two", [&] { each(0, 3, [](NPC& npc) { npc.tileY += 1 + npc.tileX % 2; }); }},
        {"across the map", [&] { each(1, 4, [&](NPC& npc) { npc.tileX = next(40), npc.tileY = next(80); }); }},
        {"off the map and back", [&] { each(2, 5, [&](NPC& npc) { npc.tileY = 200 + next(80); }); }},
        {"back onto the map", [&] { each(2, 5, [&](NPC& npc) { npc.tileY = next(80); }); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // This pass leaves an index that knows the tiles before the change. The next pass must
        // notice what differs, or its thinks would work from the old places and part from the list
        // walk.
        openPass();
        thinkAll();  // builds or checks the index
        closePass();
        change.apply();
        openPass();
        const std::vector<Think> inPass = thinkAll();
        ASSERT_TRUE(world->list->combatScanIndex().isBuilt());
        closePass();
        const std::vector<Think> listWalk = thinkAll();
        expectSameThinksOfAFightingCrowd(inPass, listWalk);
    }
}

}  // namespace
}  // namespace DeathTest
