// Which character or object the player means when it acts without
// pointing: the candidates of each mode around the searcher and their rank.

#include "InteractionWorld.h"

#include "game/interaction/InteractionRanking.h"
#include "player/nextaction/InteractionTargets.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace InteractionTest {
namespace {

// Something placed for a ranking case: a character or (with `object` set)
// an object, `steps` steps from the searcher in `direction`.
struct Placement {
    // Ties the placed element to the expected order, so labels must differ within one case.
    const char* label;
    std::int32_t direction;
    std::int32_t steps;
    // Called whenever `object` is empty, so a character's row has to set it; calling an empty
    // std::function throws.
    std::function<void(NPC&)> npc;
    std::function<void(Object&)> object;
};

// A character with a script, reached only from its own tile unless said.
std::function<void(NPC&)> talker(std::int32_t dialogRadius = 0)
{
    // The radius is captured by value because the function runs long after talker() has returned.
    return [dialogRadius](NPC& c) {
        c.ScriptFile = "talk.lua";
        c.DialogRadius = dialogRadius;
    };
}

std::function<void(NPC&)> directTalker()
{
    return [](NPC& c) {
        c.ScriptFile = "talk.lua";
        c.DialogRadius = 0;
        // Puts the character in reach at a distance its DialogRadius of 0 would not cover: at 12
        // steps it ranks ahead of a plain talker at 2.
        c.CanInteractDirectly = 1;
    };
}

std::function<void(NPC&)> rightTalker(std::int32_t direct)
{
    return [direct](NPC& c) {
        // Only the right-hand script is set, so these characters are candidates through that
        // script and not through ScriptFile.
        c.ScriptFileRight = "right.lua";
        c.DialogRadius = 0;
        c.CanInteractDirectly = direct;
    };
}

std::function<void(NPC&)> fighter(std::int32_t relation, std::int32_t direct = 0, std::int32_t dialogRadius = 0)
{
    // No script is given: kind and relation alone make the character a candidate for attack or
    // support, and the same enemy is left out of talk.
    return [relation, direct, dialogRadius](NPC& c) {
        c.Kind = NPCKind::Fighter;
        c.Relation = relation;
        c.DialogRadius = dialogRadius;
        c.CanInteractDirectly = direct;
    };
}

std::function<void(Object&)> usable(std::int32_t justTouch = 0)
{
    return [justTouch](Object& o) {
        o.ScriptFile = "use.lua";
        // With 1 the object works by being touched and is not collected for talk, even when it
        // stands one step ahead.
        o.ScriptFileJustTouch = justTouch;
    };
}

// The rows are filled by position, so a new field belongs at the end with a default, or the
// existing rows shift their values.
struct RankCase {
    const char* label;
    std::int32_t mode;
    // The farthest distance collected, which binds the remembered target too: at 11 a remembered
    // character 12 steps away is dropped. A negative value acts like 0 and leaves the searcher's
    // own tile.
    std::int32_t maxSteps;
    // A candidate at exactly this distance is still close: with 2, one standing 2 steps behind
    // beats one 3 steps ahead. With -3 neither is close and the direction decides, so the order
    // turns round.
    std::int32_t closeRange;
    std::vector<Placement> placed;
    std::vector<std::string> expected;  // labels, best first
    // The label of the placement handed to the query as the remembered target; null leaves the
    // query without one.
    const char* remembered = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> walls = {};  // (direction, steps) from the searcher
    // Only the lowest 3 bits count: 12 & 7 is 4, so what stands in direction 4 is straight ahead
    // and what stands in direction 0 is directly behind.
    std::int32_t facing = 0;
};

class RankingTest : public InteractionWorldTest {
protected:
    // Places the case's elements and walls and answers the ranked labels.
    std::vector<std::string> rank(const RankCase& c)
    {
        // All cases share one world within a single test, so what the previous case placed has to
        // go first or it would be ranked as well.
        clearPlacements();
        // The pointers serve only as keys to find the label again; they are not followed.
        std::map<const GameElement*, std::string> labels;
        std::weak_ptr<GameElement> remembered;
        for (const Placement& p : c.placed) {
            std::shared_ptr<GameElement> element;
            // `object` decides the sort of element, so a row that sets both functions places an
            // object and ignores the character's.
            if (p.object) {
                auto object = objectAt(p.direction, p.steps, "");
                p.object(*object);
                element = object;
            } else {
                auto npc = npcAt(p.direction, p.steps);
                p.npc(*npc);
                element = npc;
            }
            labels[element.get()] = p.label;
            // Compared as strings, because two equal literals need not share one address.
            if (c.remembered && std::string(c.remembered) == p.label)
                remembered = element;
        }
        for (const auto& [direction, steps] : c.walls)
            wall(stepsFrom(kHome, direction, steps));
        player->direction = c.facing;
        // The facing goes in through the query as well as through the player. `remembered` is
        // still an empty weak pointer when no label matched.
        InteractionQuery query{kHome, c.facing, c.maxSteps, c.closeRange, remembered};
        std::vector<std::string> ranked;
        for (const InteractionCandidate& candidate : collectInteractionCandidates(
                 c.mode, query, world.map.get(), world.npcs.get(), objects.get(), player))
            ranked.push_back(labels[candidateElement(candidate).get()]);
        // A candidate that was not placed by the case gets an empty label from the map lookup
        // above, so it shows up as an extra entry and fails the comparison.
        return ranked;
    }
};

// Each row sets one rule against the ones below it. The remembered target comes first, then being
// in reach, being close, the direction and the distance.
TEST_F(RankingTest, CandidatesRankByTheRulesInOrder)
{
    using namespace InteractionKind;
    using NPCRelation::Enemy;
    using NPCRelation::Friend;
    // Left empty on purpose: it fills the character slot of object rows and is not called, because
    // rank() looks at `object` first.
    const std::function<void(NPC&)> none;  // an object is placed
    // In the attack row the wall one step ahead hides "walled 2". "behind 3" is 4 eighths off the
    // facing and "side 4, direct" only 2, so it can lead only by being in reach while the other is
    // not, despite its direct flag and DialogRadius of 20. In the list order row directions 7 and
    // 1 are both one eighth off and all distances are 3. The objects come first although they are
    // placed last, and the direction number does not matter, as each pair has it the other way
    // round.
    const RankCase cases[] = {
        {"close beats the direction faced", Talk, 13, 2,
         {{"behind 2", 4, 2, talker()}, {"ahead 3", 0, 3, talker()}},
         {"behind 2", "ahead 3"}},
        {"the direction faced beats the distance", Talk, 13, 2,
         {{"side 5", 2, 5, talker()}, {"ahead 6", 0, 6, talker()}},
         {"ahead 6", "side 5"}},
        {"CanInteractDirectly puts a far one in reach (talk)", Talk, 13, 2,
         {{"near", 0, 2, talker()}, {"far direct", 4, 12, directTalker()}},
         {"far direct", "near"}},
        {"CanInteractDirectly puts a far one in reach (right talk)", RightTalk, 13, 2,
         {{"near", 0, 2, rightTalker(0)}, {"far direct", 4, 12, rightTalker(1)}},
         {"far direct", "near"}},
        {"CanInteractDirectly puts a far one in reach (support)", Support, 13, 2,
         {{"near", 0, 2, fighter(Friend)}, {"far direct", 4, 12, fighter(Friend, 1)}},
         {"far direct", "near"}},
        {"the DialogRadius puts a character in reach", Talk, 13, 0,
         {{"ahead 3", 0, 3, talker(0)}, {"behind 4", 4, 4, talker(4)}},
         {"behind 4", "ahead 3"}},
        {"an attack needs sight and reaches as far as the searcher's AttackRadius", Attack, 13, 0,
         {{"walled 2", 0, 2, fighter(Enemy)},
          {"side 4, direct", 6, 4, fighter(Enemy, 1, 20)},  // what talk would reach counts for nothing
          {"behind 3", 4, 3, fighter(Enemy)},
          {"friend", 2, 1, fighter(Friend)}},
         {"behind 3", "side 4, direct"},
         nullptr,
         {{0, 1}}},
        {"objects count for talk only, and never an object used by touch", Talk, 13, 2,
         {{"touched", 0, 1, none, usable(1)}, {"used", 4, 1, none, usable()}, {"enemy", 2, 1, fighter(Enemy)}},
         {"used"}},
        {"attacks collect no object", Attack, 13, 2,
         {{"used", 0, 1, none, usable()}, {"enemy", 4, 1, fighter(Enemy)}},
         {"enemy"}},
        {"support collects no object", Support, 13, 2,
         {{"used", 0, 1, none, usable()}, {"ally", 4, 1, fighter(Friend)}},
         {"ally"}},
        {"the remembered target first even when farthest", Talk, 13, 2,
         {{"near", 0, 1, talker(1)}, {"far", 4, 12, talker()}},
         {"far", "near"},
         "far"},
        {"a remembered target beyond maxSteps is dropped", Talk, 11, 2,
         {{"near", 0, 1, talker(1)}, {"far", 4, 12, talker()}},
         {"near"},
         "far"},
        {"objects before characters, then list order", Talk, 13, 0,
         {{"first character", 7, 3, talker()},
          {"second character", 1, 3, talker()},
          {"first object", 1, 3, none, usable()},
          {"second object", 7, 3, none, usable()}},
         {"first object", "second object", "first character", "second character"}},
        {"negative maxSteps keeps the searcher's own tile only", Talk, -5, 2,
         {{"next", 0, 1, talker(1)}, {"here", 0, 0, talker()}},
         {"here"}},
        {"a negative closeRange makes nothing close", Talk, 13, -3,
         {{"behind 2", 4, 2, talker()}, {"ahead 3", 0, 3, talker()}},
         {"ahead 3", "behind 2"}},
        {"facing counts its lowest 3 bits", Talk, 13, 0,
         {{"ahead 3", 0, 3, talker()}, {"behind 2", 4, 2, talker()}},
         {"behind 2", "ahead 3"},
         nullptr,
         {},
         12},
    };
    for (const RankCase& c : cases) {
        // Names the row in a failure message, since all rows fail at the same line.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(rank(c), c.expected);
    }
}

TEST_F(RankingTest, ACandidateCarriesItsPlaceAndRules)
{
    const auto thing = objectAt(2, 1, "use.lua");
    const auto talkerNpc = npcAt(4, 3);
    talkerNpc->ScriptFile = "talk.lua";
    // Equal to the distance of 3, which is just enough to be in reach, while the close range of 2
    // is not.
    talkerNpc->DialogRadius = 3;
    player->direction = 0;
    const InteractionQuery query{kHome, 0, 13, 2, {}};
    const auto ranked = collectInteractionCandidates(InteractionKind::Talk, query, world.map.get(), world.npcs.get(),
                                                     objects.get(), player);
    // Stops the test here on a wrong count, because the entries are read by index below.
    ASSERT_EQ(ranked.size(), 2u);
    // Both candidates are in reach, but only the object is close, so it leads.
    const InteractionCandidate& object = ranked[0];
    EXPECT_EQ(object.type, InteractionCandidate::kObject);
    EXPECT_EQ(object.object, thing);
    EXPECT_EQ(object.mode, InteractionKind::Talk);
    EXPECT_EQ(object.distance, 1);
    EXPECT_EQ(object.directionDifference, 2);
    EXPECT_TRUE(object.inReach);
    EXPECT_TRUE(object.close);
    EXPECT_FALSE(object.isRemembered);
    const InteractionCandidate& npc = ranked[1];
    EXPECT_EQ(npc.type, InteractionCandidate::kNpc);
    EXPECT_EQ(npc.npc, talkerNpc);
    EXPECT_EQ(npc.distance, 3);
    EXPECT_EQ(npc.directionDifference, 4);
    EXPECT_TRUE(npc.inReach);
    EXPECT_FALSE(npc.close);
    EXPECT_EQ(candidateElement(npc), talkerNpc);

    // The copy still holds the character's pointer, so the null answer shows that
    // candidateElement() goes by the type and not by which pointer is set.
    InteractionCandidate unknown = npc;
    unknown.type = 0;
    EXPECT_EQ(candidateElement(unknown), nullptr);
}

TEST_F(RankingTest, DirectionDifferenceIsEighthsOfATurnFromTheFacing)
{
    // 9 and -1 lie outside the eight directions and are masked to 1 and 7.
    for (std::int32_t facing : {0, 3, 7, 9, -1}) {
        EXPECT_EQ(directionDifference(facing, kHome, kHome, 0), 0) << "own tile, facing " << facing;
        for (std::int32_t direction = 0; direction < 8; ++direction) {
            const TileCoord tile = stepsFrom(kHome, direction, 2);
            const std::int32_t d = std::abs(direction - (facing & 7));
            // The shorter way round counts, so the result lies between 0 and 4: facing 7 and
            // direction 0 differ by 7, which is 1 the other way.
            EXPECT_EQ(directionDifference(facing, kHome, tile, 2), std::min(d, 8 - d))
                << "facing " << facing << ", direction " << direction;
        }
    }
    // A character on the searcher's own tile ranks as straight ahead.
    const auto here = npcAt(0, 0);
    here->ScriptFile = "talk.lua";
    for (std::int32_t facing = 0; facing < 8; ++facing) {
        const InteractionQuery query{kHome, facing, 13, 2, {}};
        // No object list is passed, so the character is the only candidate and index 0 is certain
        // to be it.
        const auto ranked =
            collectInteractionCandidates(InteractionKind::Talk, query, world.map.get(), world.npcs.get(), {}, player);
        ASSERT_EQ(ranked.size(), 1u);
        EXPECT_EQ(ranked[0].directionDifference, 0) << facing;
    }
}

TEST_F(RankingTest, NoMapOrNoSearcherFindsNothing)
{
    // One object and one character stand in range, so an empty result below comes from the missing
    // argument and not from an empty world.
    objectAt(0, 1, "use.lua");
    npcAt(4, 1)->ScriptFile = "talk.lua";
    const InteractionQuery query{kHome, 0, 13, 2, {}};
    const Map* map = world.map.get();
    const NPCManager* npcs = world.npcs.get();
    // The map and the searcher are both required: without either the result is empty even though
    // both lists are given.
    EXPECT_TRUE(collectInteractionCandidates(0, query, nullptr, npcs, objects.get(), player).empty());
    EXPECT_TRUE(collectInteractionCandidates(0, query, map, npcs, objects.get(), nullptr).empty());
    // A missing list only leaves out its own kind; the other is still collected, giving 1 instead
    // of 2.
    EXPECT_EQ(collectInteractionCandidates(0, query, map, nullptr, objects.get(), player).size(), 1u) << "objects only";
    EXPECT_EQ(collectInteractionCandidates(0, query, map, npcs, nullptr, player).size(), 1u) << "characters only";
}

}  // namespace
}  // namespace InteractionTest
