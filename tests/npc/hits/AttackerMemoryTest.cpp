// Whom a struck character remembers, seen or unseen, and the vision and
// target rules the memory relies on.
#include "HitFixture.h"

#include "actors/actions/NPCActionKind.h"

namespace {

using HitTest::effectOf;
using HitTest::hitMagic;

// Checks what a struck character stores about its attacker when the blow comes from a visible or
// an out-of-sight character. One character is struck, one friend stands close by and another 50
// rows away, and blowFrom builds the effect that carries the attacker and the direction. Most
// tests pass that effect to rememberAttacker and read back the target, the fighting state and the
// last seen tile. Others call the vision, liveness and target-setting methods directly.
class AttackerMemoryTest : public HitTest::HitWorldTest {
protected:
    std::shared_ptr<Effect> blowFrom(const std::shared_ptr<GameElement>& user)
    {
        auto effect = effectOf(hitMagic("arrow.ini"), user);
        effect->directionVectorX = 3;
        effect->directionVectorY = -4;
        // The source tile (11, 40) matches none of the three characters' tiles, so a test can tell
        // whether a stored tile came from the effect or from the attacker.
        effect->SrcX = 11;
        effect->SrcY = 40;
        return effect;
    }

    // These initialisers run while the fixture is being constructed, before SetUp, so addStruck
    // must already work then.
    std::shared_ptr<HitTest::StruckNpc> target = addStruck({10, 20});
    std::shared_ptr<HitTest::StruckNpc> near = addStruck({12, 24}, NPCKind::Fighter, NPCRelation::Friend);
    std::shared_ptr<HitTest::StruckNpc> far = addStruck({10, 70}, NPCKind::Fighter, NPCRelation::Friend);
};

TEST_F(AttackerMemoryTest, ASeenAttackerBecomesTheTarget)
{
    target->rememberAttacker(blowFrom(near));
    EXPECT_EQ(target->lastCombatTarget.lock(), near);
    EXPECT_EQ(target->lastHitDirection, (PointI{3, -4}));
    EXPECT_TRUE(target->hasLastHitDirection);
    EXPECT_EQ(target->currentCombatTarget.lock(), near);
    EXPECT_TRUE(target->fighting);
    // For a seen attacker the stored tile is its own (12, 24), not the effect's source (11, 40).
    EXPECT_EQ(target->lastSeenTile, (TileCoord{12, 24}));
}

TEST_F(AttackerMemoryTest, AnUnseenAttackerIsLookedForWhereItsEffectCameFrom)
{
    // With radius 5 the far character, 50 rows down, is out of sight.
    target->VisionRadius = 5;
    target->rememberAttacker(blowFrom(far));
    EXPECT_EQ(target->currentCombatTarget.lock(), far);
    EXPECT_TRUE(target->fighting);
    EXPECT_EQ(target->fightingTimeLeft, 10000u);
    EXPECT_TRUE(target->hasLastSeen);
    EXPECT_EQ(target->lastSeenTarget.lock(), far);
    // The unseen attacker's real tile (10, 70) is not given away; the character gets only the
    // place the effect started from.
    EXPECT_EQ(target->lastSeenTile, (TileCoord{11, 40}));
}

TEST_F(AttackerMemoryTest, GatedByAITypeBlindnessAndTheWorld)
{
    struct Row {
        std::int32_t aiType;
        std::uint64_t blind;
        std::int32_t kind;
        bool listedAttacker;
        bool remembers;
    };
    const Row rows[] = {
        {0, 0, NPCKind::Fighter, true, true},
        {2, 0, NPCKind::Fighter, true, false},
        {0, 500, NPCKind::Fighter, true, false},
        {0, 500, NPCKind::Player, true, true},  // a blind player still remembers
        {0, 0, NPCKind::Fighter, false, false},
    };
    for (const Row& row : rows) {
        // A new character for each row, so no memory carries over from the row before.
        auto struck = addStruck({20, 20}, row.kind);
        struck->AI_TYPE = row.aiType;
        struck->blindRemaining = row.blind;
        // The unlisted attacker is never added to the world. It is held here until the row ends,
        // so an expired lastCombatTarget means it was not stored, not that it was destroyed.
        auto attacker = row.listedAttacker ? std::shared_ptr<NPC>(near) : std::make_shared<NPC>();
        struck->rememberAttacker(blowFrom(attacker));
        EXPECT_EQ(!struck->lastCombatTarget.expired(), row.remembers)
            << "AI " << row.aiType << " blind " << row.blind << " kind " << row.kind;
    }
}

TEST_F(AttackerMemoryTest, ADeadAttackerIsNotTracked)
{
    far->actionKind = NPCActionKind::Death;
    // Called directly, so the refusal is shown to come from this method and not from an earlier
    // check in rememberAttacker.
    target->trackUnseenAttacker(far, {11, 40});
    EXPECT_FALSE(target->fighting);
    EXPECT_FALSE(target->hasLastSeen);
}

TEST_F(AttackerMemoryTest, VisionRules)
{
    struct Row {
        std::uint64_t blind;
        std::int32_t kind;
        TileCoord tile;
        bool sees;
    };
    // With the fixture's default radius, 18 rows away is seen and 40 is not. Blindness has no
    // effect on the player kind.
    const Row rows[] = {
        {500, NPCKind::Fighter, {10, 20}, false},  // blind: nothing, not even its own tile
        {500, NPCKind::Player, {10, 20}, true},
        {0, NPCKind::Fighter, {10, 20}, true},
        {0, NPCKind::Fighter, {10, 38}, true},
        {0, NPCKind::Fighter, {10, 60}, false},  // beyond the vision radius
    };
    for (const Row& row : rows) {
        target->Kind = row.kind;
        target->blindRemaining = row.blind;
        EXPECT_EQ(target->canSeeTile(row.tile), row.sees) << row.blind << " " << row.tile.x << "," << row.tile.y;
    }
}

TEST_F(AttackerMemoryTest, TargetLivenessAndSetting)
{
    auto other = std::make_shared<Effect>();  // an element that is not a character
    EXPECT_TRUE(target->isTargetAlive(other));
    EXPECT_FALSE(target->isTargetAlive(std::weak_ptr<GameElement>()));
    EXPECT_TRUE(target->isTargetAlive(near));
    for (const std::int32_t kind : {NPCActionKind::Death, NPCActionKind::Hide}) {
        near->actionKind = kind;
        EXPECT_FALSE(target->isTargetAlive(near)) << kind;
    }
    // Undoes the loop's last state, since near serves as a target again below.
    near->actionKind = 0;
    // Zero life is enough for the player to count as dead; its action is not changed here.
    player->Life = 0;
    EXPECT_FALSE(target->isTargetAlive(player));

    target->VisionRadius = 5;
    target->setAttackTarget(far);
    EXPECT_EQ(target->currentCombatTarget.lock(), far);
    // An out-of-sight target is still accepted, but no last seen place is recorded, unlike with
    // rememberAttacker.
    EXPECT_FALSE(target->hasLastSeen);
    target->setAttackTarget(near);
    EXPECT_TRUE(target->hasLastSeen);
    EXPECT_EQ(target->lastSeenTarget.lock(), near);
    // Null does not clear the target: near stays.
    target->setAttackTarget(nullptr);
    EXPECT_EQ(target->currentCombatTarget.lock(), near);
}

}  // namespace
