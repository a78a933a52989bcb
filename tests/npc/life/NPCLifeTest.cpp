// Life changes, plain damage, hurt and the death sequence of a character.
#include "CheatSwitches.h"
#include "../NpcStandIns.h"
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/life/PartyDamage.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/goodslist/Base64.h"
#include "player/goodslist/GoodsList.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps the configured reduction for the test and restores it afterwards.
class PartyReduction {
public:
    // The old value is taken in the initializer, before the body overwrites it; the other order
    // would save the test's own percent.
    explicit PartyReduction(std::int32_t percent) : saved_(Config::settings().partyDamageReductionPercent)
    {
        Config::settings().partyDamageReductionPercent = percent;
    }
    // Runs also when a failed ASSERT leaves the test early, so the shared setting does not leak
    // into later tests.
    ~PartyReduction() { Config::settings().partyDamageReductionPercent = saved_; }

private:
    std::int32_t saved_;
};

// Life is written directly, so a `life` of 0 makes a character that is out of life but has not
// gone through its death; the tests start that themselves.
std::shared_ptr<NPC> characterWith(std::int32_t life, std::int32_t kind = NPCKind::Fighter)
{
    auto npc = std::make_shared<NPC>();
    npc->Kind = kind;
    npc->LifeMax = 1000;
    npc->Life = life;
    return npc;
}

// Gives the character the sprites of the Hurt and Death actions.
void giveHurtAndDeathSprites(NPC& npc)
{
    npc.actionResources[ActionResourceIndex::Hurt].image = NpcTest::sprite(2, 8, 100);
    npc.actionResources[ActionResourceIndex::Death].image = NpcTest::sprite(2, 8, 100);
}

// At 20 percent a loss of 7 becomes 5.6 and rounds to 6; at 50 percent 3.5 rounds to 4 and -3.5 to
// -4. INT_MAX gives 1717986917.6, hence 1717986918, which needs more than 32 bits on the way.
TEST(PartyDamageTest, RoundsHalfAwayFromZeroAndSaturates)
{
    struct Case {
        std::int32_t percent;
        std::int32_t value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {20, -7, -6}, {20, 7, 6}, {20, 1, 1}, {20, -1, -1}, {20, 0, 0},
        {0, -7, -7}, {0, 123, 123}, {50, 7, 4}, {50, -7, -4}, {50, 1, 1},
        {20, INT_MAX, 1717986918}, {20, INT_MIN, -1717986918}, {0, INT_MIN, INT_MIN}, {0, INT_MAX, INT_MAX},
        {35, 10, 8},  // an unknown percent reads as 20
    };
    for (const Case& c : cases) {
        // Lives for one row, so the configured percent is back before the next row saves it.
        PartyReduction reduction(c.percent);
        EXPECT_EQ(scalePartyDamage(c.value), c.expected) << c.percent << "% of " << c.value;
    }
}

// changeLife caps gains at the maximum but has no floor at 0: 900 - 2000 stays -1100. Only the
// range of the type stops it, so INT_MIN + 5 less 100 ends at INT_MIN and does not wrap to a large
// positive Life.
TEST(ChangeLifeTest, GainsCapAtTheMaximumAndLossesMayGoNegative)
{
    auto npc = characterWith(900);
    npc->changeLife(500);
    EXPECT_EQ(npc->Life, 1000);
    npc->Life = 900;
    npc->changeLife(-2000);
    EXPECT_EQ(npc->Life, -1100);
    npc->Life = INT_MIN + 5;
    npc->changeLife(-100);
    EXPECT_EQ(npc->Life, INT_MIN);
}

// The loss is refused, yet it still counts as a hit: the time out of combat and all three carried
// fractions go back to zero.
TEST(ChangeLifeTest, InvincibleKeepsLifeButLosesItsRecovery)
{
    auto npc = characterWith(900);
    npc->Invincible = 1;
    npc->outOfCombatTime = 5000;
    npc->regenCarry = {0.5, 0.25, 0.75};
    npc->changeLife(-300);
    EXPECT_EQ(npc->Life, 900);
    EXPECT_EQ(npc->outOfCombatTime, 0u);
    EXPECT_EQ(npc->regenCarry, (std::array<double, 3>{}));
}

// 20 percent off 7 leaves 5.6, rounded to 6, so an ally goes from 900 to 894. An enemy takes the
// full 7.
TEST(ChangeLifeTest, ThePlayerSideTakesReducedLosses)
{
    PartyReduction reduction(20);
    for (const std::int32_t kind : {NPCKind::Player, NPCKind::Partner}) {
        auto ally = characterWith(900, kind);
        ally->changeLife(-7);
        EXPECT_EQ(ally->Life, 894) << kind;
    }
    auto enemy = characterWith(900);
    enemy->changeLife(-7);
    EXPECT_EQ(enemy->Life, 893);
}

// 30 against a Defend of 40 leaves nothing to take, and the negative remainder does not heal. With
// INT_MIN, a wrapped subtraction would turn into a huge positive blow of INT_MAX - 39.
TEST(TakeDamageTest, DefendAbsorbsUnlessIgnored)
{
    auto npc = characterWith(900);
    npc->Defend = 40;
    npc->takeDamage(30, false);
    EXPECT_EQ(npc->Life, 900);
    npc->takeDamage(30, true);
    EXPECT_EQ(npc->Life, 870);
    npc->takeDamage(INT_MIN, false);  // the subtraction saturates instead of wrapping
    EXPECT_EQ(npc->Life, 870);
}

// The shield takes 20 of 50 and Life the other 30. The test still holds the effect, so expired()
// can only be true because takeDamage dropped the reference itself.
TEST(TakeDamageTest, AShieldEndsAndLetsTheRestThrough)
{
    auto npc = characterWith(900);
    auto shield = std::make_shared<Effect>();
    npc->shieldEffect = shield;
    npc->shieldCount = 20;
    npc->takeDamage(50, true);
    EXPECT_EQ(npc->Life, 870);
    EXPECT_EQ(npc->shieldCount, 0);
    EXPECT_TRUE(npc->shieldEffect.expired());
    EXPECT_TRUE(shield->Vanishing);

    // The count alone absorbs; no shield effect is attached any more. 100 - 50 leaves 50, and Life
    // is untouched.
    npc->shieldCount = 100;
    npc->takeDamage(50, true);
    EXPECT_EQ(npc->shieldCount, 50);
    EXPECT_EQ(npc->Life, 870);
}

// A blow equal to the shield uses up the count but does not end the effect; that takes at least
// one point more. 50 on 50 leaves count 0 with the effect still attached, while 51 lets 1 through
// and sets the effect vanishing.
TEST(TakeDamageTest, AShieldMeetingTheBlowExactlyTakesItAll)
{
    struct Meeting {
        std::int32_t damage;
        std::int32_t shieldLeft;
        std::int32_t life;
        bool shieldEnds;
    };
    for (const Meeting m : {Meeting{49, 1, 900, false}, Meeting{50, 0, 900, false}, Meeting{51, 0, 899, true}}) {
        SCOPED_TRACE(m.damage);
        auto npc = characterWith(900);
        auto shield = std::make_shared<Effect>();
        npc->shieldEffect = shield;
        npc->shieldCount = 50;
        npc->takeDamage(m.damage, true);
        EXPECT_EQ(npc->shieldCount, m.shieldLeft);
        EXPECT_EQ(npc->Life, m.life);
        EXPECT_EQ(shield->Vanishing, m.shieldEnds);
        EXPECT_EQ(npc->shieldEffect.expired(), m.shieldEnds);
    }
}

// The order matters: reducing first would turn 30 into 24, let 4 past the shield and leave Life at
// 896.
TEST(TakeDamageTest, APartnerIsScaledAfterTheShield)
{
    PartyReduction reduction(20);
    auto partner = characterWith(900, NPCKind::Partner);
    partner->shieldCount = 20;
    partner->takeDamage(30, true);  // 10 pass the shield, 8 after the reduction
    EXPECT_EQ(partner->Life, 892);
}

// The list does not keep its effects alive, so after the reset one entry refers to nothing, while
// the other still exists but is vanishing. The blow removes both from the list, and neither takes
// any of the 10.
TEST(TakeDamageTest, GoneProtectionsArePruned)
{
    auto npc = characterWith(900);
    auto gone = std::make_shared<Effect>();
    auto vanishing = std::make_shared<Effect>();
    vanishing->Vanishing = true;
    npc->protectionEffects = {gone, vanishing};
    gone.reset();
    npc->takeDamage(10, true);
    EXPECT_TRUE(npc->protectionEffects.empty());
    EXPECT_EQ(npc->Life, 890);
}

// Both sprites are needed, since an action without its sprite is not entered. The first blow
// leaves 800 and starts Hurt; the second goes far below zero, but here Life is floored at 0, and
// Death replaces the running Hurt.
TEST(TakeDamageTest, HurtWhileAliveDeathAtZero)
{
    auto npc = characterWith(900);
    giveHurtAndDeathSprites(*npc);
    npc->takeDamage(100, true);
    EXPECT_EQ(npc->actionKind, NPCActionKind::Hurt);
    npc->takeDamage(5000, true);
    EXPECT_EQ(npc->Life, 0);
    EXPECT_EQ(npc->actionKind, NPCActionKind::Death);
}

// Kind 0 takes Life, 1 Mana and 2 Thew. A kind outside these does nothing, and a negative amount
// does not heal. Each pool stops at 0, as Mana does with 30 - 40.
TEST(SideEffectLossTest, EachKindTakesItsPoolAndFloorsAtZero)
{
    auto npc = characterWith(50);
    npc->Mana = 30;
    npc->Thew = 30;
    npc->loseBySideEffect(1, 40);
    npc->loseBySideEffect(2, 10);
    npc->loseBySideEffect(7, 10);
    npc->loseBySideEffect(0, -5);
    EXPECT_EQ(npc->Mana, 0);
    EXPECT_EQ(npc->Thew, 20);
    EXPECT_EQ(npc->Life, 50);
    npc->loseBySideEffect(0, 80);
    EXPECT_EQ(npc->Life, 0);
}

// A character in Death or Hide ignores the collision even with Life left, so the action decides
// here and not the Life value. The last part shows that the same call does hurt a character in its
// usual action.
TEST(CollisionHurtTest, SkipsDeadAndHiddenCharacters)
{
    for (const std::int32_t kind : {NPCActionKind::Death, NPCActionKind::Hide}) {
        auto npc = characterWith(900);
        npc->actionKind = kind;
        npc->takeCollisionHurt(100);
        EXPECT_EQ(npc->Life, 900) << kind;
    }
    auto npc = characterWith(900);
    npc->takeCollisionHurt(100);
    EXPECT_EQ(npc->Life, 800);
}

// Petrified blocks the whole reaction: no Hurt action and no turn towards the source of the blow.
// Once it is off, the same character enters Hurt and its active plan is dropped.
TEST(HurtTest, APetrifiedCharacterKeepsItsActionAndDirection)
{
    auto npc = characterWith(900);
    giveHurtAndDeathSprites(*npc);
    npc->petrified = true;
    npc->direction = 3;
    npc->hurt(TileCoord{5, 5});
    EXPECT_NE(npc->actionKind, NPCActionKind::Hurt);
    EXPECT_EQ(npc->direction, 3);

    npc->petrified = false;
    npc->actionPlan.active = true;
    npc->hurt(TileCoord{npc->tile().x, npc->tile().y + 4});
    EXPECT_EQ(npc->actionKind, NPCActionKind::Hurt);
    EXPECT_FALSE(npc->actionPlan.active);
}

// Hurt replaces the running action, so what is needed to take up the walk again has to be copied
// into the interrupted fields: kind, direction, step state and the tile the walk was heading for.
TEST(HurtTest, AWalkCutByHurtIsRemembered)
{
    auto npc = characterWith(900);
    giveHurtAndDeathSprites(*npc);
    auto walk = std::make_shared<TestSupport::TestActionState>(npc.get(), NPCActionKind::Walk);
    // This tile has to come back below as the reserved one.
    walk->target = TileCoord{11, 21};
    npc->actionController->installAction(walk, false);
    npc->direction = 5;
    npc->stepState = 0;
    npc->enterHurtAction();
    EXPECT_EQ(npc->actionKind, NPCActionKind::Hurt);
    EXPECT_TRUE(npc->interruptedMoveActive);
    EXPECT_EQ(npc->interruptedMoveKind, NPCActionKind::Walk);
    EXPECT_EQ(npc->interruptedMoveDir, 5);
    EXPECT_EQ(npc->interruptedStepState, 0);
    EXPECT_TRUE(npc->interruptedHasReservedTile);
    EXPECT_EQ(npc->interruptedReservedTile, (TileCoord{11, 21}));
}

TEST(HurtTest, ThePlanStaysWhenTheActionRefusesHurt)
{
    auto npc = characterWith(900);
    giveHurtAndDeathSprites(*npc);
    auto attack = std::make_shared<TestSupport::TestActionState>(npc.get(), NPCActionKind::Attack);
    // Refuses whatever action is asked for next, so Hurt cannot replace this Attack.
    attack->accepts = [](std::int32_t) { return false; };
    npc->actionController->installAction(attack, false);
    npc->actionPlan.active = true;
    npc->enterHurtAction();
    // The plan may be dropped only once Hurt has been entered; dropping it first would leave the
    // character attacking with its plan gone.
    EXPECT_TRUE(npc->actionPlan.active);
    EXPECT_EQ(npc->actionKind, NPCActionKind::Attack);
}

// One death ends the shield and all protections, starts the revive countdown from
// ReviveMilliseconds and marks the death script as pending. `dying` is false again once the call
// has returned.
TEST(DieTest, RunsOnceAndReleasesWhatTheCharacterHolds)
{
    auto npc = characterWith(0);
    giveHurtAndDeathSprites(*npc);
    auto shield = std::make_shared<Effect>();
    auto protection = std::make_shared<Effect>();
    npc->shieldEffect = shield;
    npc->shieldCount = 5;
    npc->protectionEffects = {protection};
    npc->ReviveMilliseconds = 4000;
    npc->IsBodyIniAdded = 1;
    npc->DeathScript = "death.txt";
    npc->onDeath();
    EXPECT_EQ(npc->actionKind, NPCActionKind::Death);
    EXPECT_TRUE(shield->Vanishing && protection->Vanishing);
    EXPECT_TRUE(npc->protectionEffects.empty());
    EXPECT_EQ(npc->shieldCount, 0);
    EXPECT_EQ(npc->LeftMillisecondsToRevive, 4000u);
    EXPECT_EQ(npc->IsBodyIniAdded, 0);
    EXPECT_NE(npc->flags & NPCFlags::DeathScriptPending, 0u);
    EXPECT_FALSE(npc->dying);

    // A value the countdown would not have by itself: a second run of the death would write 4000
    // over it.
    npc->LeftMillisecondsToRevive = 1;
    npc->die();  // already in Death
    EXPECT_EQ(npc->LeftMillisecondsToRevive, 1u);
}

// With no sprite the character does not enter Death, so the revive countdown does not start
// either. It stays at zero Life, and further blows do not push it below.
TEST(DieTest, WithoutADeathSpriteTheCharacterStaysAtZero)
{
    auto npc = characterWith(0);
    npc->ReviveMilliseconds = 4000;
    npc->die();
    npc->takeDamage(50, true);
    npc->takeCollisionHurt(50);
    EXPECT_EQ(npc->Life, 0);
    EXPECT_NE(npc->actionKind, NPCActionKind::Death);
    EXPECT_EQ(npc->LeftMillisecondsToRevive, 0u);
}

// The stock is a serialized goods list in Base64. Entries without a name or with a count of 0 are
// left out and the rest keep their order. '*' is no Base64 character, so such a text gives an
// empty list.
TEST(DieTest, AMerchantsGoodsDecodeOrGiveNothing)
{
    GoodsList list;
    list.count = 5;
    list.entries = {{"a.ini", 1}, {"b.ini", 2}, {"", 5}, {"c.ini", 3}, {"d.ini", 0}};
    auto npc = characterWith(0);
    npc->BuyIniString = base64Encode(GoodsList::serialize(list));
    const std::vector<std::pair<std::string, std::int32_t>> expected = {{"a.ini", 1}, {"b.ini", 2}, {"c.ini", 3}};
    EXPECT_EQ(npc->deathGoods(), expected);
    npc->BuyIniString = "not*base64";
    EXPECT_TRUE(npc->deathGoods().empty());
}

// A player gets 2 whatever its Relation is. For the others the relation decides: 1 for a friend, 0
// for an enemy and 3 for the rest, so being a partner does not give 2.
TEST(MagicLauncherTest, SideCodeByKindAndRelation)
{
    struct Case {
        std::int32_t kind;
        std::int32_t relation;
        std::int32_t expected;
    };
    const Case cases[] = {{NPCKind::Player, NPCRelation::Enemy, 2}, {NPCKind::Fighter, NPCRelation::Friend, 1},
                          {NPCKind::Fighter, NPCRelation::Enemy, 0}, {NPCKind::Fighter, NPCRelation::Neutral, 3},
                          {NPCKind::Partner, NPCRelation::NonFighter, 3}};
    for (const Case& c : cases) {
        auto npc = characterWith(100, c.kind);
        npc->Relation = c.relation;
        EXPECT_EQ(npc->magicLauncher(), c.expected) << c.kind << "/" << c.relation;
    }
}

// A player that steers one character by magic and records the releases.
class SteeringPlayer : public Player {
public:
    // Null when no character is steered or when the steered one no longer exists.
    std::shared_ptr<NPC> controlledNpc() const override { return steered.lock(); }
    // Records each call unchecked and releases nothing, so `steered` still names the character
    // afterwards. A call for the wrong character would show up in the list.
    void releaseNpcIfControlled(const std::shared_ptr<NPC>& character) override { released.push_back(character); }

    std::weak_ptr<NPC> steered;
    std::vector<std::shared_ptr<NPC>> released;
};

// Runs the life code inside a game world whose player is the recording one. The downcast in the
// constructor is valid only because the factory makes that type.
class LifeInWorldTest : public testing::Test {
protected:
    LifeInWorldTest()
        : world(40, 80,
                [](GameManager::ChildFactories& factories) {
                    factories.player = [] { return std::make_shared<SteeringPlayer>(); };
                }),
          player(std::static_pointer_cast<SteeringPlayer>(world.player))
    {
    }

    // `player` is initialized from `world`, and members are built in the order they are declared,
    // so `world` has to come first.
    TestSupport::GameWorld world;
    std::shared_ptr<SteeringPlayer> player;
};

// The cheat guards by kind and covers both ways of losing Life, changeLife and takeDamage, while
// an enemy still drops from 900 to 600.
TEST_F(LifeInWorldTest, TheCheatProtectsOnlyThePlayerAndPartners)
{
    TestSupport::setCheats(*world.manager, true);
    auto partner = characterWith(900, NPCKind::Partner);
    auto enemy = characterWith(900, NPCKind::Fighter);
    player->LifeMax = 1000;
    player->Life = 900;
    for (NPC* protectedOne : {static_cast<NPC*>(partner.get()), static_cast<NPC*>(player.get())}) {
        protectedOne->outOfCombatTime = 5000;
        protectedOne->changeLife(-300);
        EXPECT_EQ(protectedOne->Life, 900);
        EXPECT_EQ(protectedOne->outOfCombatTime, 0u) << "the loss still ends the recovery";
        protectedOne->takeDamage(300, true);
        EXPECT_EQ(protectedOne->Life, 900);
    }
    enemy->changeLife(-300);
    EXPECT_EQ(enemy->Life, 600);

    TestSupport::setCheats(*world.manager, false);
    // Without this the configured percent would shrink the partner's loss, and 300 would not give
    // exactly 600.
    PartyReduction reduction(0);
    partner->changeLife(-300);
    EXPECT_EQ(partner->Life, 600);
}

// Being steered overrides kind and relation: the enemy fighter answers 2, the player's code, while
// its twin keeps 0. The twin dies first, to show that an uncontrolled character's death asks for
// no release.
TEST_F(LifeInWorldTest, TheSteeredCharacterLaunchesForThePlayerAndIsReleasedAtDeath)
{
    auto steered = characterWith(0, NPCKind::Fighter);
    auto other = characterWith(0, NPCKind::Fighter);
    steered->Relation = NPCRelation::Enemy;
    other->Relation = NPCRelation::Enemy;
    player->steered = steered;
    EXPECT_EQ(steered->magicLauncher(), 2);
    EXPECT_EQ(other->magicLauncher(), 0);

    giveHurtAndDeathSprites(*steered);
    giveHurtAndDeathSprites(*other);
    other->die();
    EXPECT_TRUE(player->released.empty());
    steered->die();
    ASSERT_EQ(player->released.size(), 1u);
    EXPECT_EQ(player->released[0], steered);
}

// What the death tells the world, in the order it happens.
using DeathNoticeLog = std::vector<std::string>;

// Stands in for the NPC manager to note each death alarm twice: the character in its own list, and
// a word in the log that the other recorders share. Only the shared log can show the order between
// them.
class AlarmRecordingNpcManager : public TestSupport::ListingNPCManager {
public:
    explicit AlarmRecordingNpcManager(std::shared_ptr<DeathNoticeLog> log) : log_(std::move(log)) {}
    void recordDeathAlarm(const std::shared_ptr<NPC>& dead) override
    {
        alarms.push_back(dead);
        log_->push_back("alarm");
    }
    std::vector<std::shared_ptr<NPC>> alarms;

private:
    std::shared_ptr<DeathNoticeLog> log_;
};

class GoodsRecordingManager : public GoodsManager {
public:
    explicit GoodsRecordingManager(std::shared_ptr<DeathNoticeLog> log) : log_(std::move(log)) {}
    // Reports success without storing anything, so the death sees every item as taken; the line
    // reads like "goods a.ini 1".
    bool addGoods(const std::string& iniFile, std::int32_t count) override
    {
        log_->push_back("goods " + iniFile + " " + std::to_string(count));
        return true;
    }

private:
    std::shared_ptr<DeathNoticeLog> log_;
};

// An effect that notes the death of a character it summoned, both in its own list and in the
// shared log.
class SummonRecordingEffect : public Effect {
public:
    explicit SummonRecordingEffect(std::shared_ptr<DeathNoticeLog> log) : log_(std::move(log)) {}
    void onSummonedNpcDied(const std::shared_ptr<NPC>& character) override
    {
        told.push_back(character);
        log_->push_back("summon");
    }
    std::vector<std::shared_ptr<NPC>> told;

private:
    std::shared_ptr<DeathNoticeLog> log_;
};

// Builds a world whose NPC and goods managers are recorders that write into one log. A test reads
// from it what a death told the world and in which order.
class DeathNoticeTest : public testing::Test {
protected:
    DeathNoticeTest()
        : log(std::make_shared<DeathNoticeLog>()),
          world(40, 80,
                [this](GameManager::ChildFactories& factories) {
                    // Both factories reach the log through `this` and run while `world` is being
                    // built, when the later members do not exist yet.
                    factories.npcManager = [this] { return std::make_shared<AlarmRecordingNpcManager>(log); };
                    factories.goodsManager = [this] { return std::make_shared<GoodsRecordingManager>(log); };
                }),
          alarms(std::static_pointer_cast<AlarmRecordingNpcManager>(world.npcs))
    {
    }

    // Life 0 and a death sprite make the character ready for die(), which would tell no one
    // without the sprite.
    std::shared_ptr<NPC> merchantWith(const std::string& buyIniString)
    {
        auto npc = characterWith(0);
        giveHurtAndDeathSprites(*npc);
        npc->BuyIniString = buyIniString;
        return npc;
    }

    // Has to stay ahead of `world`: the factories hand this pointer to the managers during the
    // world's construction, and an uninitialized one would be passed if the order changed.
    std::shared_ptr<DeathNoticeLog> log;
    TestSupport::GameWorld world;
    std::shared_ptr<AlarmRecordingNpcManager> alarms;
};

// The effect hears first, then the alarm, and the goods follow one call per entry in list order.
// The nameless entry causes no call at all.
TEST_F(DeathNoticeTest, ASummonedMerchantTellsItsEffectThenAlarmsThenHandsOverItsGoods)
{
    GoodsList list;
    list.count = 4;
    list.entries = {{"a.ini", 1}, {"b.ini", 2}, {"", 5}, {"c.ini", 3}};
    auto npc = merchantWith(base64Encode(GoodsList::serialize(list)));
    auto summoning = std::make_shared<SummonRecordingEffect>(log);
    // The character does not own the effect; the test keeps it alive. The expired reference at the
    // end therefore means that die() cleared it.
    npc->summoningEffect = summoning;

    npc->die();
    npc->die();  // already in Death: nothing a second time
    const DeathNoticeLog expected = {"summon", "alarm", "goods a.ini 1", "goods b.ini 2", "goods c.ini 3"};
    EXPECT_EQ(*log, expected);
    ASSERT_EQ(summoning->told.size(), 1u);
    EXPECT_EQ(summoning->told[0], npc);
    EXPECT_TRUE(npc->summoningEffect.expired()) << "the reference is dropped";
    ASSERT_EQ(alarms->alarms.size(), 1u);
    EXPECT_EQ(alarms->alarms[0], npc);
}

// Stock that yields no goods does not stop the rest of the death: the alarm is still raised, and
// it is the only notice.
TEST_F(DeathNoticeTest, BadOrMissingStockHandsOverNothing)
{
    for (const char* buy : {"not*base64", ""}) {
        // Both passes share one log, so the alarm of the first would otherwise count in the
        // second.
        log->clear();
        merchantWith(buy)->die();
        EXPECT_EQ(*log, DeathNoticeLog{"alarm"}) << "'" << buy << "'";
    }
}

// The notices depend on entering Death. A character without the sprite stays out of it, so neither
// the manager nor its summoning effect is told, although its Life is 0.
TEST_F(DeathNoticeTest, ACharacterThatCannotDieTellsNoOne)
{
    auto npc = characterWith(0);  // no death sprite
    auto summoning = std::make_shared<SummonRecordingEffect>(log);
    npc->summoningEffect = summoning;
    npc->die();
    EXPECT_TRUE(log->empty());
    EXPECT_TRUE(summoning->told.empty());
}

}  // namespace
