// Which characters an effect may strike: the hittable test, the target
// rank and the validity test, as one table.
#include "CollisionFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/npcmanager/NPCRelations.h"
#include "effects/collision/EffectTargets.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using CollisionTest::CollisionPassTest;
using TestSupport::RecordingNpc;

using Npc = std::shared_ptr<RecordingNpc>;

// Checks three questions asked about a character and an effect: whether it can be hit at all,
// whether it is a valid target, and how it ranks among targets. Each table row starts from the
// same enemy fighter and flying effect, changes what its name says and then states the first two
// answers. These are independent: a dying enemy is valid but not hittable, a friend of the caster
// hittable but not valid. Ranks are checked in a test of their own, where the effect changes owner
// and then strikes everybody.
struct TargetRuleCase {
    std::string name;
    std::function<void(const Npc&, Effect&, Global&)> setUp;
    bool hittable;
    bool valid;
};

class EffectTargetRulesTest : public CollisionPassTest {
protected:
    // Links the character to a transport effect and hands the effect back, so the caller can keep
    // it alive while the rules are checked.
    std::shared_ptr<Effect> transportOf(const std::shared_ptr<NPC>& npc)
    {
        auto transport = EffectTest::effectOf(CollisionTest::flyingMagic(Effect::kTransportMoveKind));
        npc->holderEffect = transport;
        return transport;
    }
};

TEST_F(EffectTargetRulesTest, RulesAsATable)
{
    // Declared before the table because the transport row captures it by reference and stores the
    // effect there, past the end of its own setup call.
    std::shared_ptr<Effect> keepTransport;
    const std::vector<TargetRuleCase> cases = {
        {"an enemy fighter", [](const Npc&, Effect&, Global&) {}, true, true},
        {"hidden by script", [](const Npc& n, Effect&, Global&) { n->isWithdrawn = true; }, false, true},
        {"invisible", [](const Npc& n, Effect&, Global&) { n->isPresent = false; }, false, true},
        {"in transport",
         [&](const Npc& n, Effect&, Global&) { keepTransport = transportOf(n); },
         false, true},
        {"dying", [](const Npc& n, Effect&, Global&) { n->actionKind = NPCActionKind::Death; }, false, true},
        {"hidden", [](const Npc& n, Effect&, Global&) { n->actionKind = NPCActionKind::Hide; }, false, true},
        {"airborne", [](const Npc& n, Effect&, Global&) { n->jumpPhase = 1; }, false, true},
        {"a plain character", [](const Npc& n, Effect&, Global&) { n->Kind = NPCKind::Plain; }, false, true},
        {"a partner without partner combat",
         [](const Npc& n, Effect& e, Global& g) {
             n->Kind = NPCKind::Partner;
             g.partnerCombat = false;
             // Set explicitly, since AttackAll would make the partner hittable even without
             // partner combat, as a later row shows.
             e.magic.AttackAll = 0;
         },
         false, true},
        {"a partner with partner combat",
         [](const Npc& n, Effect&, Global& g) {
             n->Kind = NPCKind::Partner;
             // The global settings outlive a row and are not restored, so every row that depends
             // on partnerCombat sets it itself.
             g.partnerCombat = true;
         },
         true, true},
        {"a partner struck by AttackAll",
         [](const Npc& n, Effect& e, Global& g) {
             n->Kind = NPCKind::Partner;
             // Being a friend would normally make the character invalid; AttackAll lifts that as
             // well as the partner rule.
             n->Relation = NPCRelation::Friend;
             g.partnerCombat = false;
             e.magic.AttackAll = 1;
         },
         true, true},
        {"a fighter not listed",
         [&](const Npc& n, Effect&, Global&) { world->npcs->remove(n); },
         false, true},
        {"a friend of the caster", [](const Npc& n, Effect&, Global&) { n->Relation = NPCRelation::Friend; }, true, false},
        {"held as the sticky target",
         [](const Npc& n, Effect& e, Global&) { e.StickyTarget = n; },
         true, false},
        {"already struck by the leap",
         [](const Npc& n, Effect& e, Global&) { e.LeapHitTarget.push_back(n); },
         true, false},
        {"already passed through",
         [](const Npc& n, Effect& e, Global&) {
             // The list counts only together with PassThrough. The last row fills the same list
             // without the switch and stays valid.
             e.magic.PassThrough = 1;
             e.PassThroughHitTarget.push_back(n);
         },
         true, false},
        {"on the pass-through list of an effect that does not pass through",
         [](const Npc& n, Effect& e, Global&) {
             e.PassThroughHitTarget.push_back(n);
         },
         true, true},
    };
    for (const TargetRuleCase& c : cases) {
        // Character and effect are new for each row, so hit lists, flags and relations don't carry
        // over.
        auto npc = addTarget({6, 6});
        auto effect = addMover(CollisionTest::flyingMagic(), {{6, 8}, {}});
        // Runs after the character has been listed, which lets a row take it off the list again.
        c.setUp(npc, *effect, global());
        EXPECT_EQ(isCharacterHittable(npc, *effect), c.hittable) << c.name;
        EXPECT_EQ(isValidEffectTarget(npc, *effect), c.valid) << c.name;
        // Takes the row's character out of the world, so that the next row has only its own on
        // that tile.
        world->npcs->remove(npc);
        keepTransport.reset();
    }
}

TEST_F(EffectTargetRulesTest, RanksPreferEnemiesAndAttackAllRanksEverybodyButItsUser)
{
    auto effect = addMover(CollisionTest::flyingMagic(), {{6, 8}, {}});
    auto enemy = addTarget({6, 6});
    auto friendly = addTarget({7, 6}, NPCRelation::Friend);
    // Lower ranks are preferred, 0 being the best, and INT_MAX means the character is no target at
    // all.
    EXPECT_EQ(effectTargetRank(enemy, *effect), 0);
    EXPECT_EQ(effectTargetRank(friendly, *effect), INT_MAX);
    // A null character is answered by all three functions, as no target and not as an error.
    EXPECT_EQ(effectTargetRank(nullptr, *effect), INT_MAX);
    EXPECT_FALSE(isValidEffectTarget(nullptr, *effect));
    EXPECT_FALSE(isCharacterHittable(nullptr, *effect));

    // An enemy's effect ranks a hostile of another group after the player's side.
    auto caster = addTarget({2, 2});
    caster->Group = 1;
    auto rival = addTarget({8, 6});
    rival->Group = 2;
    // From here on the effect belongs to the enemy caster, so the same characters are ranked from
    // the other side.
    effect->User = caster;
    effect->Launcher = 1;
    // The friend, who was no target for the player's effect, now ranks first.
    EXPECT_EQ(effectTargetRank(friendly, *effect), 0);
    // The rival is a target because its group 2 differs from the caster's group 1, but it comes
    // after the player's side.
    EXPECT_EQ(effectTargetRank(rival, *effect), 1);

    // AttackAll removes the order between the sides: the rival rises from 1 to 0, level with the
    // friend.
    effect->magic.AttackAll = 1;
    for (const auto& npc : {enemy, friendly, rival})
        EXPECT_EQ(effectTargetRank(npc, *effect), 0);
    // The effect's own user stays excluded even now.
    EXPECT_EQ(effectTargetRank(caster, *effect), INT_MAX);
    EXPECT_TRUE(isCharacterHittable(world->player, *effect));
    // With AttackAll the player ranks like any other character, since this effect's user is the
    // caster.
    EXPECT_EQ(effectTargetRank(world->player, *effect), 0);
}

}  // namespace
