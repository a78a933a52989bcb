// The character search of a collision pass keeps the cells it has read for
// the searches after: whatever changes in the index between two searches
// (a character leaving, arriving, being replaced or destroyed), the kept
// search must find what a search reading the index afresh finds.
#include "CollisionFixture.h"

#include "effects/collision/CharacterSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using CollisionTest::CollisionPassTest;
using CollisionTest::flyingMagic;
using TestSupport::RecordingNpc;

class CharacterSearchCopiesTest : public CollisionPassTest {
protected:
    // Takes the character off the NPC list but leaves it in the index, as a
    // character destroyed without being removed leaves it.
    void unlistKeepingInIndex(const std::shared_ptr<NPC>& npc)
    {
        world->npcs->remove(npc);
        world->index().registerNpc(npc);
        npc->refreshOccupancy();
    }
};

TEST_F(CharacterSearchCopiesTest, AKeptSearchFindsWhatAFreshSearchFindsAfterTheIndexChanged)
{
    // The scene of every case: an effect flying from (10, 10) to (12, 10)
    // past `first` on (11, 10), with `second` beside the path on (12, 10).
    struct Scene {
        std::shared_ptr<RecordingNpc> first;
        std::shared_ptr<RecordingNpc> second;
        std::shared_ptr<RecordingNpc> extra;
    };
    struct Case {
        std::string what;
        std::function<void(Scene&)> change;
        // Which character both searches must find afterwards: 0 none,
        // 1 first, 2 second, 3 extra.
        int expected;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Scene&) {}, 1},
        {"the first character left for a far tile", [](Scene& s) { place(*s.first, {30, 30}); }, 2},
        {"the first character was taken out of the world",
         [this](Scene& s) {
             world->npcs->remove(s.first);
             s.first.reset();
         },
         2},
        {"a character arrived where the effect starts, before the first in the path",
         [this](Scene& s) { s.extra = addTarget({10, 10}); }, 3},
        {"a character joined the first one's cell",
         [this](Scene& s) { s.extra = addTarget({11, 10}, NPCRelation::Enemy, NPCKind::Fighter, {-20.0f, 0.0f}); },
         3},
        {"another character took the first one's place in its cell",
         [this](Scene& s) {
             world->npcs->remove(s.first);
             s.first.reset();
             s.extra = addTarget({11, 10});
         },
         3},
        {"the first character was destroyed without leaving the index",
         [this](Scene& s) {
             unlistKeepingInIndex(s.first);
             s.first.reset();
         },
         2},
    };

    for (const Case& c : cases) {
        Scene scene;
        scene.first = addTarget({11, 10});
        scene.second = addTarget({12, 10}, NPCRelation::Enemy, NPCKind::Fighter, {0.0f, 10.0f});
        auto effect = addMover(flyingMagic(), {{12, 10}, {}});
        effect->frameStartTile = {10, 10};
        effect->frameStartOffset = {};
        effect->frameStartValid = true;

        const std::uint64_t serial = manager->frameSerial();
        const CharacterSearchMargins margins = characterSearchMargins(serial);
        CharacterSearch kept(world->index(), margins, serial);
        ASSERT_EQ(kept.findFirstHit(*effect).character, scene.first) << c.what;

        c.change(scene);
        const CharacterHit reused = kept.findFirstHit(*effect);
        const CharacterHit fresh = CharacterSearch(world->index(), margins, serial).findFirstHit(*effect);
        EXPECT_EQ(reused.character, fresh.character) << c.what;
        EXPECT_EQ(reused.time, fresh.time) << c.what;
        EXPECT_EQ(reused.rank, fresh.rank) << c.what;
        const std::shared_ptr<NPC> expected[] = {nullptr, scene.first, scene.second, scene.extra};
        EXPECT_EQ(reused.character, expected[c.expected]) << c.what;

        for (const auto& npc : {scene.first, scene.second, scene.extra}) {
            if (!npc)
                continue;
            world->npcs->remove(npc);
            world->index().removeNpc(npc.get());
        }
        manager->removeEffect(effect);
    }
}

}  // namespace
