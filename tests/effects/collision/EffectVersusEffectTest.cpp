// Effects meeting effects: which sides oppose, a magic discarding an
// opposite one, a magic taking another over, and the order of contacts.
#include "CollisionFixture.h"

#include "effects/collision/EffectVersusEffect.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using CollisionTest::CollisionPassTest;
using CollisionTest::flyingMagic;
using CollisionTest::PassEffect;
using CollisionTest::ScriptedStep;

class EffectVersusEffectTest : public CollisionPassTest {
protected:
    // A mover of the player's side (launcher 0) or, when `enemy`, of an
    // enemy character's side (launcher 1).
    std::shared_ptr<PassEffect> moverOf(bool enemy, WorldPoint at, std::int32_t discard, std::int32_t exchange = 0)
    {
        auto effect = addMover(flyingMagic(), at);
        effect->magic.DiscardOppositeMagic = discard;
        effect->magic.ExchangeUser = exchange;
        effect->directionVectorX = enemy ? -1000 : 1000;
        if (enemy) {
            if (!enemyCaster)
                enemyCaster = addTarget({30, 70});
            effect->User = enemyCaster;
            effect->Launcher = 1;
        }
        return effect;
    }

    static bool isEnded(const Effect& effect) { return effect.Doing == 2; }

    std::shared_ptr<TestSupport::RecordingNpc> enemyCaster;
};

// Two tiles apart on row 10, flying at each other by two tiles each.
const ScriptedStep kRightTwo{{{12, 10}, {}}, {{10, 10}, {11, 10}, {12, 10}}};
const ScriptedStep kLeftTwo{{{10, 10}, {}}, {{12, 10}, {11, 10}, {10, 10}}};

TEST_F(EffectVersusEffectTest, SidesOpposeAsTheRelationTableSays)
{
    // Sides by the user's relation: 0 the player's, 1 hostile, 2 neutral,
    // 3 hostile to both.
    const bool opposes[4][4] = {
        {false, true, false, true},
        {true, false, false, true},
        {false, false, false, false},
        {true, true, false, false},
    };
    std::shared_ptr<Effect> effects[4];
    for (std::int32_t side = 0; side < 4; ++side) {
        effects[side] = EffectTest::effectOf(flyingMagic());
        auto user = std::make_shared<NPC>();
        user->Relation = side;
        effects[side]->User = user;
    }
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(effects[a]->isOpposedTo(*effects[b]), opposes[a][b]) << a << " against " << b;
    // Without a user the launcher decides: launcher 3 is neutral.
    auto userless = EffectTest::effectOf(flyingMagic());
    userless->Launcher = 3;
    for (int b = 0; b < 4; ++b)
        EXPECT_FALSE(userless->isOpposedTo(*effects[b]));
    userless->Launcher = 0;
    EXPECT_TRUE(userless->isOpposedTo(*effects[0]));
}

TEST_F(EffectVersusEffectTest, TwoOpposedDiscardingEffectsCrossingBothEndAtTheContact)
{
    auto ours = moverOf(false, {{10, 10}, {}}, 1);
    auto theirs = moverOf(true, {{12, 10}, {}}, 1);
    stepFrame();  // a frame without motion: nothing meets
    ours->script({kRightTwo});
    theirs->script({kLeftTwo});
    stepFrame();
    EXPECT_TRUE(isEnded(*ours));
    EXPECT_TRUE(isEnded(*theirs));
    EXPECT_TRUE(manager->effects().empty());
    // 64 iso pixels apart, closing at 128 per frame, contact at 0.5 tile
    // units; each has flown its share of its 128 screen pixels.
    const float contact = (64.0f - 0.5f * 22.627417f) / 128.0f;
    const float start = Effect::worldPixel({10, 10}, {}).x;
    EXPECT_NEAR(Effect::worldPixel(ours->tile(), ours->offset()).x, start + 128.0f * contact, 0.01f);
    EXPECT_NEAR(Effect::worldPixel(theirs->tile(), theirs->offset()).x, start + 128.0f * (1.0f - contact), 0.01f);
}

TEST_F(EffectVersusEffectTest, NothingHappensWithoutADiscardingOrTakingMover)
{
    auto ours = moverOf(false, {{10, 10}, {}}, 0);
    auto theirs = moverOf(true, {{12, 10}, {}}, 0);
    stepFrame();
    ours->script({kRightTwo});
    theirs->script({kLeftTwo});
    stepFrame();
    EXPECT_EQ(ours->Doing, 0);
    EXPECT_EQ(theirs->Doing, 0);
    EXPECT_EQ(ours->tile(), (TileCoord{12, 10}));
    EXPECT_EQ(manager->effects().size(), 2u);
}

TEST_F(EffectVersusEffectTest, TheSameSideOrANeutralSideIsNotDiscarded)
{
    auto ours = moverOf(false, {{10, 10}, {}}, 1);
    auto neutral = moverOf(false, {{12, 10}, {}}, 1);
    neutral->User.reset();
    neutral->Launcher = 3;
    stepFrame();
    ours->script({kRightTwo});
    neutral->script({kLeftTwo});
    stepFrame();
    EXPECT_EQ(ours->Doing, 0);
    EXPECT_EQ(neutral->Doing, 0);
}

TEST_F(EffectVersusEffectTest, AnEffectAddedThisFrameTakesNoPart)
{
    auto ours = moverOf(false, {{10, 10}, {}}, 1);
    std::shared_ptr<PassEffect> theirs;
    stepFrame();
    ours->script({kRightTwo});
    stepFrame([&] {
        theirs = moverOf(true, {{12, 10}, {}}, 1);
        theirs->script({kLeftTwo});
    });
    EXPECT_EQ(ours->Doing, 0);
    EXPECT_EQ(theirs->Doing, 0);
}

TEST_F(EffectVersusEffectTest, ContactsRunByTimeThenByIndexAndSkipDoneEffects)
{
    // Two of ours close in on one of theirs from both sides at the same
    // speed: the first listed takes it, the other flies on.
    auto left = moverOf(false, {{10, 10}, {}}, 1);
    auto right = moverOf(false, {{14, 10}, {}}, 1);
    auto theirs = moverOf(true, {{12, 10}, {}}, 0);
    stepFrame();
    left->script({{{{12, 10}, {}}, {}}});
    right->script({{{{12, 10}, {}}, {}}});
    theirs->script({{{{12, 10}, {}}, {}}});
    stepFrame();
    EXPECT_TRUE(isEnded(*left));
    EXPECT_TRUE(isEnded(*theirs));
    EXPECT_EQ(right->Doing, 0);

    // An earlier contact wins over a smaller index.
    auto late = moverOf(false, {{10, 20}, {}}, 1);
    auto early = moverOf(false, {{13, 20}, {}}, 1);
    auto target = moverOf(true, {{14, 20}, {}}, 0);
    stepFrame();
    late->script({{{{14, 20}, {}}, {}}});
    early->script({{{{14, 20}, {}}, {}}});
    target->script({{{{14, 20}, {}}, {}}});
    stepFrame();
    EXPECT_TRUE(isEnded(*early));
    EXPECT_TRUE(isEnded(*target));
    EXPECT_EQ(late->Doing, 0);
}

TEST_F(EffectVersusEffectTest, AnEffectThatHitACharacterIsDone)
{
    auto npc = addTarget({11, 10});
    auto ours = moverOf(false, {{10, 10}, {}}, 1);
    ours->doingAfterVanish = 0;  // still flying for the contact test
    auto theirs = moverOf(true, {{12, 10}, {}}, 0);
    stepFrame();
    ours->script({kRightTwo});
    theirs->script({kLeftTwo});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 1u);
    EXPECT_EQ(theirs->Doing, 0);
}

TEST_F(EffectVersusEffectTest, TakingOverGivesTheOtherEffectTheSummedVelocityAndTheMoversCaster)
{
    auto ours = moverOf(false, {{10, 10}, {}}, 0, 1);
    ours->speed = 8;
    auto theirs = moverOf(true, {{12, 10}, {}}, 0);
    theirs->speed = 3;
    theirs->SrcX = 40;
    stepFrame();
    ours->script({kRightTwo});
    theirs->script({kLeftTwo});
    stepFrame();
    EXPECT_TRUE(isEnded(*ours));
    ASSERT_EQ(theirs->Doing, 0);
    EXPECT_EQ(theirs->directionVectorX, 1000);
    EXPECT_EQ(theirs->directionVectorY, 0);
    EXPECT_EQ(theirs->speed, 5);
    EXPECT_EQ(theirs->currentLevelData().Speed, 5);
    EXPECT_EQ(theirs->User, world->player);
    EXPECT_EQ(theirs->Launcher, 0);
    EXPECT_TRUE(theirs->passedTiles.empty());
    EXPECT_EQ(theirs->SrcX, theirs->tileX);
    EXPECT_EQ(theirs->SrcOffsetX, theirs->offsetX);
    // It stays at the contact, between the two starts.
    const float x = Effect::worldPixel(theirs->tile(), theirs->offset()).x;
    EXPECT_GT(x, Effect::worldPixel({10, 10}, {}).x);
    EXPECT_LT(x, Effect::worldPixel({12, 10}, {}).x);
    EXPECT_EQ(manager->effects(), (std::vector<std::shared_ptr<Effect>>{theirs}));
}

TEST_F(EffectVersusEffectTest, TakingOverRoundsTheSpeedUpToOneAndSaturates)
{
    auto ours = moverOf(false, {{10, 10}, {}}, 0, 1);
    auto theirs = moverOf(true, {{10, 10}, {}}, 0);
    // Nearly cancelling: the speed is still 1.
    ours->speed = 2;
    theirs->speed = 2;
    theirs->directionVectorY = 20;
    EXPECT_TRUE(ours->exchangeUser(theirs, false));
    EXPECT_EQ(theirs->speed, 1);
    EXPECT_EQ(theirs->currentLevelData().Speed, 1);
    EXPECT_NEAR(theirs->directionVectorY, 1000, 2);

    // Exactly cancelling: everything stops.
    auto a = moverOf(false, {{10, 10}, {}}, 0, 1);
    auto b = moverOf(true, {{10, 12}, {}}, 0);
    a->speed = 4;
    b->speed = 4;
    EXPECT_FALSE(a->exchangeUser(b, false));  // not on one tile
    EXPECT_TRUE(a->exchangeUser(b, true));
    EXPECT_EQ(b->directionVectorX, 0);
    EXPECT_EQ(b->speed, 0);
    EXPECT_EQ(b->currentLevelData().Speed, 0);

    // Beyond the int32 range the speed saturates instead of overflowing.
    auto c = moverOf(false, {{10, 10}, {}}, 0, 1);
    auto d = moverOf(true, {{10, 10}, {}}, 0);
    c->speed = INT_MAX;
    d->speed = INT_MAX;
    d->directionVectorX = 1000;
    EXPECT_TRUE(c->exchangeUser(d, true));
    EXPECT_EQ(d->speed, INT_MAX);
    EXPECT_EQ(d->directionVectorX, 1000);
}

TEST_F(EffectVersusEffectTest, OnlyFlyingEffectsOfTheRightKindsAreDiscardedOrTaken)
{
    auto ours = moverOf(false, {{10, 10}, {}}, 1, 1);
    auto theirs = moverOf(true, {{10, 10}, {}}, 0);
    theirs->Vanishing = true;
    EXPECT_FALSE(ours->discardOpposite(theirs, true));
    EXPECT_FALSE(ours->exchangeUser(theirs, true));
    EXPECT_FALSE(ours->discardOpposite(ours, true));
    EXPECT_FALSE(ours->discardOpposite(nullptr, true));
    theirs->Vanishing = false;
    EXPECT_TRUE(ours->discardOpposite(theirs, false));
    EXPECT_TRUE(isEnded(*ours) && isEnded(*theirs));
    EXPECT_EQ(ours->flags, Effect::kFinishedState);
    EXPECT_EQ(theirs->flags, Effect::kFinishedState);
}

}  // namespace
