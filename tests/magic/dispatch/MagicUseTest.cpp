// Magic::use: which row a launch reaches, what the launcher gets, the
// ChangeMagic take-over, the FlyingSound, the start options and the tail.
#include "DispatchFixture.h"
#include "SaveFolderFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"

#include <climits>
#include <variant>

namespace DispatchTest {
namespace {

using Launch = TestSupport::RecordingLaunchers::Launch;

// Builds magics with magicOf, casts them and compares what the recording launchers saw. A cast
// appends to launchers.launches, so a test clears that list when it wants index 0 to be the latest
// cast, or leaves it to grow and reads the entries in cast order. The tests on DispatchWorldTest
// and its two subclasses also look at listed characters, their life, mana and hit counts, and the
// queued effects. When a test passes in a null chain pointer, the cast fills it, and later casts
// given the same pointer belong to the same chain.
TEST_F(DispatchTest, EveryMoveKindReachesItsRowWithItsFurtherArgument)
{
    // Kinds 16 and 21 must hand on this very object: the extra is compared by pointer, so an equal
    // but separate NPC would not match.
    auto target = std::make_shared<NPC>();
    struct Case {
        std::int32_t moveKind;
        LaunchExtra extra;  // the context case is checked apart
    };
    const Case cases[] = {
        {1, {}},  {2, {}},  {3, {}},  {4, {}},  {5, {}},  {6, {}},  {7, false}, {8, true}, {9, {}},
        {10, {}}, {13, std::int32_t{4}}, {16, std::shared_ptr<GameElement>(target)}, {17, {}}, {20, {}},
        {21, std::shared_ptr<GameElement>(target)}, {22, {}}, {23, std::int32_t{4}}, {24, {}},
    };
    for (const Case& c : cases) {
        launchers.launches.clear();
        // SpecialKind is 4 for every kind, though the table expects it only at 13 and 23. A row
        // that wrongly passed it on would show an extra of 4 where {} is expected.
        auto magic = magicOf(c.moveKind, "cast.ini", [](MagicLevelData& data, MagicLevelLinks&) { data.SpecialKind = 4; });
        cast(magic, nullptr, {10, 20}, {12, 24}, 40, target);
        // Comparing the whole list also catches a second launch, and the assertion stops the test
        // before launches[0] is read from an empty list.
        ASSERT_EQ(launchers.rows(), std::vector<std::string>{"move " + std::to_string(c.moveKind)}) << c.moveKind;
        const MagicLaunchArguments& got = launchers.launches[0].arguments;
        EXPECT_EQ(got.extra, c.extra) << c.moveKind;
        EXPECT_EQ(got.magic, magic);
        EXPECT_EQ(got.origin, (TileCoord{10, 20}));
        EXPECT_EQ(got.destination, (TileCoord{12, 24}));
        // Level 3, evade 7 and launcher 1 are not named in this call. They come from the cast
        // helper and must arrive unchanged.
        EXPECT_EQ(got.level, 3);
        EXPECT_EQ(got.effectValue, 40);
        EXPECT_EQ(got.evade, 7);
        EXPECT_EQ(got.launcher, 1);
    }

    launchers.launches.clear();
    std::shared_ptr<MagicDispatchContext> chain;
    // The context does not exist before the cast, so it cannot stand in the table: chain starts
    // null, the cast fills it, and the launcher must get the same pointer.
    cast(magicOf(15), nullptr, {10, 20}, {12, 24}, 40, nullptr, &chain);
    ASSERT_EQ(launchers.rows(), std::vector<std::string>{"move 15"});
    ASSERT_NE(chain, nullptr) << "a top-level cast starts its chain";
    EXPECT_EQ(launchers.launches[0].arguments.extra, LaunchExtra(chain));
}

TEST_F(DispatchTest, RegionsDecideMoveKinds11And999)
{
    for (const std::int32_t moveKind : {11, 999}) {
        // 0 and 7 lie just outside the accepted range of 1 to 6 and must launch nothing at all,
        // for both move kinds.
        for (std::int32_t region = 0; region <= 7; ++region) {
            launchers.launches.clear();
            cast(magicOf(moveKind, "r.ini", [&](MagicLevelData& data, MagicLevelLinks&) { data.Region = region; }),
                 nullptr);
            if (region < 1 || region > 6) {
                EXPECT_TRUE(launchers.launches.empty()) << moveKind << " region " << region;
                continue;
            }
            ASSERT_EQ(launchers.rows(), std::vector<std::string>{"region " + std::to_string(region)});
            EXPECT_EQ(launchers.launches[0].arguments.extra,
                      region == 1 ? LaunchExtra(std::int32_t{-1}) : LaunchExtra())
                << "the square takes its side from the level";
        }
    }
}

TEST_F(DispatchWorldTest, KindsWithoutALauncherLaunchNothingYetTheCasterDies)
{
    // The queue is not emptied between rounds, so round n finds its own entry at index n, counted
    // from 0.
    std::int64_t queued = 0;
    for (const std::int32_t moveKind : {0, -1, 12, 14, 18, 25}) {
        // Each round needs a fresh caster because DieAfterUse leaves Life at 0. The dead one is
        // taken off the list at the end of the round, before the next is placed on the same tile.
        auto caster = listedCaster(world, {6, 6});
        auto second = magicOf(2, "second.ini");
        auto magic = magicOf(moveKind, "dying.ini", [&](MagicLevelData&, MagicLevelLinks& links) {
            links.secondMagic = second;
        });
        magic->DieAfterUse = 1;
        EXPECT_TRUE(cast(magic, caster).empty());
        EXPECT_TRUE(launchers.launches.empty()) << moveKind;
        EXPECT_EQ(caster->Life, 0) << moveKind;
        // Life alone would not tell one death from two, so the count is checked as well.
        EXPECT_EQ(caster->deaths, 1) << moveKind;
        EXPECT_EQ(world.manager->effectManager()->delayedEffectUser(queued++), caster) << "the SecondMagic is queued";
        world.npcs->remove(caster);
    }
}

TEST_F(DispatchTest, RoundMoveReplacesTheCircleAndAJumpLaunchesNothing)
{
    // Kind 4 without the flag reaches "move 4" in the table test, so the row "round" here is due
    // to RoundMoveAnticlockwise alone.
    auto round = magicOf(4);
    round->RoundMoveAnticlockwise = 1;
    cast(round, nullptr);
    EXPECT_EQ(launchers.rows(), std::vector<std::string>{"round"});

    launchers.launches.clear();
    // Kind 2 does have a launcher, so the empty list comes from JumpToTarget and not from the
    // kind.
    cast(magicOf(2, "jump.ini", [](MagicLevelData&, MagicLevelLinks& links) { links.JumpToTarget = 1; }), nullptr);
    EXPECT_TRUE(launchers.launches.empty());
}

TEST_F(DispatchTest, AFarDestinationIsBroughtInTwentyStepsAlongTheWalk)
{
    const TileCoord origin{10, 20};
    TileCoord far = origin;
    // Steps in one direction until the distance reaches 30. The assertion after the loop makes
    // sure it is exactly 30, since the sums below depend on it.
    while (tileStepDistance(origin, far) < 30)
        far = neighborTile(far, 3);
    ASSERT_EQ(tileStepDistance(origin, far), 30);

    cast(magicOf(2), nullptr, origin, far);
    ASSERT_EQ(launchers.launches.size(), 1u);
    const TileCoord reached = launchers.launches[0].arguments.destination;
    // The two distances belong together: 20 + 10 = 30 means the new destination lies on a shortest
    // walk to the far tile, not just 20 steps away in some other direction.
    EXPECT_EQ(tileStepDistance(origin, reached), 20);
    EXPECT_EQ(tileStepDistance(reached, far), 10);

    // These three kinds keep the destination they were given, even at 30 steps.
    for (const std::int32_t moveKind : {13, 15, 23}) {
        launchers.launches.clear();
        cast(magicOf(moveKind), nullptr, origin, far);
        ASSERT_EQ(launchers.launches.size(), 1u);
        EXPECT_EQ(launchers.launches[0].arguments.destination, far) << moveKind;
    }
}

TEST_F(DispatchTest, StartOptionsMoveTheOriginOrTheDestination)
{
    // The three casts run before anything is checked, so launches 0, 1 and 2 are BeginAtUser,
    // MeteorMove and the facing option, in that order.
    auto atUser = magicOf(2);
    atUser->BeginAtUser = 1;
    cast(atUser, nullptr, {10, 20}, {12, 24});
    auto meteor = magicOf(2);
    meteor->MeteorMove = 1;
    cast(meteor, nullptr, {10, 20}, {12, 24});
    auto facing = magicOf(2);
    // The destination {12, 24} given to this cast is dropped: the launch aims at the tile beside
    // the origin, in the direction the user faces.
    facing->BeginAtUserAddUserDirectionOffset = 1;
    auto user = std::make_shared<NPC>();
    user->direction = 14;  // taken modulo 8: 6
    cast(facing, user, {10, 20}, {12, 24});

    ASSERT_EQ(launchers.launches.size(), 3u);
    EXPECT_EQ(launchers.launches[0].arguments.origin, (TileCoord{10, 20}));
    EXPECT_EQ(launchers.launches[0].arguments.destination, (TileCoord{10, 20}));
    EXPECT_EQ(launchers.launches[1].arguments.origin, (TileCoord{12, 24})) << "a meteor falls on its aim";
    EXPECT_EQ(launchers.launches[1].arguments.destination, (TileCoord{12, 24}));
    EXPECT_EQ(launchers.launches[2].arguments.destination, neighborTile({10, 20}, 6));
}

// Sets up a caster who has already collected the hits that turn "hits.ini" into "changed.ini". The
// two magics differ in move kind, sound and EffectExt, so each expectation shows which of them was
// cast.
class ChangeMagicTest : public DispatchWorldTest {
protected:
    void SetUp() override
    {
        // Filled before `magic`, whose link has to point at it.
        changed = magicOf(3, "changed.ini", [](MagicLevelData& data, MagicLevelLinks&) { data.EffectExt = 2; });
        changed->FlyingSound = "changed.wav";
        magic = magicOf(2, "hits.ini", [&](MagicLevelData&, MagicLevelLinks& links) {
            links.HitCountToChangeMagic = 3;
            links.changeMagic = changed;
        });
        magic->FlyingSound = "hits.wav";
        caster = listedCaster(world, {6, 6}, 1, 70);
        // Counts are kept under the magic's file name. 3 equals HitCountToChangeMagic, so reaching
        // the number is enough; it need not be passed.
        caster->magicHitCounts["hits.ini"] = 3;
    }

    std::shared_ptr<Magic> changed;
    std::shared_ptr<Magic> magic;
    std::shared_ptr<MortalNpc> caster;
};

TEST_F(ChangeMagicTest, EnoughHitsCastTheChangeMagicInstead)
{
    // Magic::use may replace the pointer it is given, so the test passes a copy and keeps the
    // fixture's `magic` for comparison. It calls use directly to read back both the magic and the
    // chain.
    std::shared_ptr<Magic> asked = magic;
    std::shared_ptr<MagicDispatchContext> chain;
    Magic::use(asked, caster, {6, 6}, {8, 8}, 3, 40, 7, 1, nullptr, chain);
    EXPECT_EQ(asked, changed) << "the caller's magic now names the ChangeMagic";
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->path, (std::vector<std::string>{"hits.ini", "changed.ini"}));
    EXPECT_FALSE(caster->magicHitCounts.contains("hits.ini")) << "the count starts again";
    ASSERT_EQ(launchers.rows(), std::vector<std::string>{"move 3"});
    EXPECT_EQ(launchers.launches[0].arguments.magic, changed);
    // The 40 handed in is discarded: the caster's attack of 70 plus the EffectExt of 2 from the
    // changed magic gives 72.
    EXPECT_EQ(launchers.launches[0].arguments.effectValue, 72) << "recomputed for the caster, with EffectExt";
    EXPECT_EQ(launchers.sounds, std::vector<std::string>{"changed.wav"}) << "one sound for the cast";
}

TEST_F(ChangeMagicTest, ARefusedChangeMagicLeavesEverythingAsItWas)
{
    std::shared_ptr<Magic> asked = magic;
    // The chain already starts at changed.ini, so switching to that magic would close a cycle. The
    // take-over is refused, and the cast goes on as plain "hits.ini" with its own row and the
    // given value of 40.
    std::shared_ptr<MagicDispatchContext> chain = makeMagicDispatchContext(changed);
    const auto root = chain;
    std::string log = TestSupport::SaveFolderFixture::capturedLog(
        [&] { Magic::use(asked, caster, {6, 6}, {8, 8}, 3, 40, 7, 1, nullptr, chain); });
    EXPECT_EQ(asked, magic);
    EXPECT_EQ(chain, root);
    // operator[] would insert 0 for a missing key, so a count that had been erased would still
    // fail against 3.
    EXPECT_EQ(caster->magicHitCounts["hits.ini"], 3);
    ASSERT_EQ(launchers.rows(), std::vector<std::string>{"move 2"});
    EXPECT_EQ(launchers.launches[0].arguments.effectValue, 40);
    const std::string line = "Magic: runtime linked magic cycle truncated at changed.ini (ChangeMagic)\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // Searches again from one character past the first hit. Finding nothing there proves the
    // warning was logged once.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "one line";
}

TEST_F(DispatchTest, EachCastPlaysItsFlyingSoundOnce)
{
    auto magic = magicOf(2);
    magic->FlyingSound = "whoosh.wav";
    // Without a chain pointer each call is a cast of its own, so both play.
    cast(magic, nullptr);
    cast(magic, nullptr);
    EXPECT_EQ(launchers.sounds.size(), 2u) << "two casts in one frame";

    std::shared_ptr<MagicDispatchContext> chain;
    cast(magic, nullptr, {10, 20}, {12, 24}, 40, nullptr, &chain);
    // The first call fills the chain and plays; this one arrives with the same chain and magic and
    // stays silent, so the total is 2 + 1 = 3.
    cast(magic, nullptr, {10, 20}, {12, 24}, 40, nullptr, &chain);
    EXPECT_EQ(launchers.sounds.size(), 3u) << "one link of a chain plays once";
}

TEST_F(DispatchTest, EveryEffectCarriesTheChain)
{
    // Three effects from one launch show that the context is set on the whole returned list, not
    // just on its first entry.
    launchers.effectsPerLaunch = 3;
    std::shared_ptr<MagicDispatchContext> chain;
    const EffectList effects = cast(magicOf(2), nullptr, {10, 20}, {12, 24}, 40, nullptr, &chain);
    ASSERT_EQ(effects.size(), 3u);
    for (const auto& effect : effects)
        EXPECT_EQ(effect->dispatchContext, chain);
}

TEST_F(DispatchWorldTest, RandMagicFiresByItsProbabilityWithItsOwnValue)
{
    auto caster = listedCaster(world, {6, 6}, 1, 70);
    for (const std::int32_t probability : {100, 0}) {
        launchers.launches.clear();
        auto rand = magicOf(3, "rand.ini");
        auto magic = magicOf(2, "main.ini", [&](MagicLevelData&, MagicLevelLinks& links) {
            links.randMagic = rand;
            links.RandMagicProbability = probability;
        });
        // Scripted afresh in each round, so both probabilities face the same roll.
        random.script({99});
        cast(magic, caster, {6, 6}, {8, 8}, 40);
        if (probability == 0) {
            EXPECT_EQ(launchers.rows(), std::vector<std::string>{"move 2"});
            continue;
        }
        ASSERT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3"})) << "99 is below 100";
        EXPECT_EQ(launchers.launches[1].arguments.magic, rand);
        // The main magic was cast with 40, but the linked magic does not inherit that. Its value
        // is worked out for the caster, whose attack is 70.
        EXPECT_EQ(launchers.launches[1].arguments.effectValue, 70) << "the link's value for the caster";
    }
}

// The cost is effect value times SideEffectPercent, divided by 100 in whole numbers. 9 * 10 = 90
// costs nothing, while 25 * 10 = 250 costs 2, so Mana falls from 100 to 98. Type 1 draws on Mana
// and type 2 on Thew, where 1 - 2 stops at 0.
TEST_F(DispatchWorldTest, TheSideEffectCostsAHundredthOfTheStrength)
{
    auto caster = listedCaster(world, {6, 6});
    auto magic = magicOf(2);
    magic->SideEffectProbability = 100;
    magic->SideEffectPercent = 10;
    magic->SideEffectType = 1;
    caster->Mana = 100;
    cast(magic, caster, {6, 6}, {8, 8}, 9);
    EXPECT_EQ(caster->Mana, 100) << "90 is not above 99";
    cast(magic, caster, {6, 6}, {8, 8}, 25);
    EXPECT_EQ(caster->Mana, 98);
    magic->SideEffectType = 2;
    caster->Thew = 1;
    cast(magic, caster, {6, 6}, {8, 8}, 25);
    EXPECT_EQ(caster->Thew, 0) << "never below 0";
}

// Both casts start at a limit of the 32-bit range and push further the same way through EffectExt.
// A wrapped sum would come out with the opposite sign, so the limit itself is expected.
TEST_F(DispatchWorldTest, ExtremeValuesSaturate)
{
    auto caster = listedCaster(world, {6, 6});
    caster->baseMagicEffectPercent = 50;
    caster->Mana = 100;
    auto up = magicOf(2, "up.ini", [](MagicLevelData& data, MagicLevelLinks&) { data.EffectExt = 5; });
    up->SideEffectProbability = 100;
    // INT32_MAX * 1000 does not fit in 32 bits. The cost must still come out as a large positive
    // number that empties the Mana of 100 instead of adding to it.
    up->SideEffectPercent = 1000;
    up->SideEffectType = 1;
    caster->attack2Value = INT32_MAX;
    cast(up, caster, {6, 6}, {8, 8}, INT32_MAX);
    auto down = magicOf(2, "down.ini", [](MagicLevelData& data, MagicLevelLinks&) { data.EffectExt = -5; });
    cast(down, caster, {6, 6}, {8, 8}, INT32_MIN);
    ASSERT_EQ(launchers.launches.size(), 2u);
    EXPECT_EQ(launchers.launches[0].arguments.effectValue, INT32_MAX);
    EXPECT_EQ(launchers.launches[1].arguments.effectValue, INT32_MIN);
    EXPECT_EQ(caster->Mana, 0);
}

// Shares a self magic, move kind 13 with SpecialKind 1. As a member initializer it is built anew
// for each test, because googletest makes a new fixture object every time.
class SelfMagicTest : public DispatchWorldTest {
protected:
    std::shared_ptr<Magic> heal = magicOf(13, "heal.ini", [](MagicLevelData& data, MagicLevelLinks&) {
        data.SpecialKind = 1;
        data.EffectExt = 5;
    });
};

// The companion becomes the user of the launch, and the value is worked out anew from it: 70 + 5 +
// 10 = 85, in place of the 40 passed in. With Relation set to 1 the same companion is passed over
// and the player stays the user.
TEST_F(SelfMagicTest, ThePlayerCastsThroughACompanionThatCanAct)
{
    world.player->baseMagicEffectAmount = 10;
    auto companion = listedCaster(world, {8, 8}, 1, 70);
    cast(heal, world.player, {6, 6}, {8, 8}, 40, companion);
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.user, companion);
    EXPECT_EQ(launchers.launches[0].arguments.effectValue, 85) << "its attack, EffectExt and the player's bonus";
    EXPECT_EQ(launchers.launches[0].arguments.extra, LaunchExtra(std::int32_t{1}));

    launchers.launches.clear();
    companion->Relation = 1;
    cast(heal, world.player, {6, 6}, {8, 8}, 40, companion);
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.user, world.player) << "an enemy cannot act for the player";
}

// The companion could act, as in the test above, but the caster is not the player. The value is
// its own attack plus EffectExt, 30 + 5 = 35; going through the companion would have given 75.
TEST_F(SelfMagicTest, ACharacterKeepsItsOwnCast)
{
    auto caster = listedCaster(world, {6, 6}, 1, 30);
    auto companion = listedCaster(world, {8, 8}, 1, 70);
    cast(heal, caster, {6, 6}, {8, 8}, 40, companion);
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.user, caster);
    EXPECT_EQ(launchers.launches[0].arguments.effectValue, 35);
}

TEST_F(DispatchTest, WithoutAWorldTheStepsThatNeedItAreSkipped)
{
    auto rand = magicOf(3, "rand.ini");
    auto second = magicOf(2, "second.ini");
    // The same links and options are tried on kind 19 as well, so both kinds have to get past them
    // without a world.
    for (const std::int32_t moveKind : {2, 19}) {
        launchers.launches.clear();
        auto magic = magicOf(moveKind, "alone.ini", [&](MagicLevelData&, MagicLevelLinks& links) {
            links.randMagic = rand;
            links.RandMagicProbability = 100;
            links.secondMagic = second;
        });
        magic->BodyRadius = 2;
        magic->ReviveBodyRadius = 2;
        magic->DieAfterUse = 1;
        magic->CarryUser = 1;
        auto user = std::make_shared<MortalNpc>();
        cast(magic, user, {6, 6}, {8, 8}, 40, user);
        EXPECT_EQ(user->deaths, 0) << "not a character of the live world";
        // Looks at the last row because the linked "move 3" is launched after the magic's own row,
        // if there is one. With a probability of 100 it is due in both rounds.
        EXPECT_EQ(launchers.rows().back(), "move 3") << "the tail still runs";
    }
}

}  // namespace
}  // namespace DispatchTest
