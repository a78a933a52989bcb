// The region launchers: which tiles each area covers, how late each row
// appears, the hand-drawn pattern of Region 6 and the square a path effect
// leaves where it lands.

#include "WorldFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicLaunchTable.h"
#include "magic/launchers/LaunchCommon.h"
#include "magic/launchers/RegionLaunchers.h"
#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Counts how often a launch holds and releases the effect clock.
class PauseCountingEffectManager : public EffectManager {
public:
    // The call is passed on after it is counted, so the clock really stops and isTimePaused keeps
    // its meaning for the tests.
    void pauseTime(bool paused) override
    {
        ++(paused ? holds : releases);
        EffectManager::pauseTime(paused);
    }
    // Counts from zero for each test, since the fixture builds a new manager; a test that launches
    // several times compares with the value before the launch.
    int holds = 0;
    int releases = 0;
};

// Unlike a magic-wide hook, adjust is called once for each level, after the defaults, so it can
// replace the move kind or the frames on all of them alike.
std::shared_ptr<Magic> regionMagicOf(std::int32_t region, const std::function<void(MagicLevelData&)>& adjust = {})
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = "region.ini";
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = 11;
        level.Region = region;
        level.LifeFrame = 10;
        if (adjust)
            adjust(level);
    }
    return magic;
}

// Keeps the launch order and any repeated tile, which the set below drops.
std::vector<TileCoord> tilesOf(const EffectList& effects)
{
    std::vector<TileCoord> tiles;
    for (const auto& effect : effects)
        tiles.push_back(effect->tile());
    return tiles;
}

// Stored as pairs because they bring the ordering a std::set needs. A set smaller than the launch
// means that a tile was covered twice.
std::set<std::pair<std::int32_t, std::int32_t>> tileSet(const std::vector<TileCoord>& tiles)
{
    std::set<std::pair<std::int32_t, std::int32_t>> set;
    for (const TileCoord tile : tiles)
        set.insert({tile.x, tile.y});
    return set;
}

// Directions run from 0, straight down, through 2 left, 4 up and 6 right, with the diagonals on
// the odd numbers. Zero times returns the tile unchanged whatever the direction.
TileCoord stepped(TileCoord tile, int direction, int times)
{
    for (int i = 0; i < times; ++i)
        tile = neighborTile(tile, direction);
    return tile;
}

class RegionLaunchers : public testing::Test {
protected:
    // The factory is replaced before the world builds its manager, so the launchers work against
    // the counting one. The static cast is valid only because of that factory.
    RegionLaunchers()
        : world(40, 80, [](GameManager::ChildFactories& factories) {
              factories.effectManager = [] { return std::make_shared<PauseCountingEffectManager>(); };
          }),
          effects(std::static_pointer_cast<PauseCountingEffectManager>(world.manager->effectManager()))
    {
    }

    MagicLaunchArguments argumentsFor(std::shared_ptr<Magic> magic, std::int32_t level,
                                      TileCoord destination) const
    {
        MagicLaunchArguments arguments;
        arguments.magic = std::move(magic);
        arguments.origin = origin;
        arguments.destination = destination;
        arguments.level = level;
        arguments.effectValue = 30;
        arguments.evade = 4;
        arguments.launcher = 1;
        return arguments;
    }

    // Launches through the dispatch table's Region row, as a cast does.
    EffectList launch(std::int32_t region, std::int32_t level, TileCoord destination,
                      std::shared_ptr<Magic> magic = nullptr)
    {
        // Without a magic of its own a test gets the default one for the region. A magic passed in
        // must suit the region argument, since that argument alone picks the row.
        if (!magic)
            magic = regionMagicOf(region);
        return runLaunchRow(MagicLaunchTable::instance().regionRow(region), argumentsFor(magic, level, destination), 0,
                            nullptr, nullptr);
    }

    // Must stay declared before effects, which is initialised from the manager this world has
    // built.
    TestSupport::GameWorld world;
    std::shared_ptr<PauseCountingEffectManager> effects;
    const TileCoord origin{10, 30};
    const TileCoord below{10, 40};  // straight down: direction 0
};

TEST_F(RegionLaunchers, AreasCoverTheirTilesByLevel)
{
    // The counts follow from the shapes: squares of side 3 and 9, four arms of 3 and 9 tiles, five
    // rows of five, triangle rows of 1, 3, 5 and so on (nine rows make 81), and a fork of one head
    // plus pairs, 1 + 2 * 6 = 13. The first tile fixes where the order starts: the side-9 square
    // begins at its lowest corner, (9 - 1) / 2 = 4 steps below the centre.
    struct Case {
        const char* name;
        std::int32_t region;
        std::int32_t level;
        std::size_t count;
        TileCoord first;
    };
    const Case cases[] = {
        {"square level 1", 1, 1, 9, neighborTile(below, 0)},
        {"square level 10", 1, 10, 81, stepped(below, 0, 4)},
        {"cross level 1", 2, 1, 12, neighborTile(origin, 1)},
        {"cross level 10", 2, 10, 36, neighborTile(origin, 1)},
        {"rectangle level 4", 3, 4, 25, stepped(neighborTile(origin, 0), 6, 2)},
        {"triangle level 1", 4, 1, 9, neighborTile(origin, 0)},
        {"triangle level 10", 4, 10, 81, neighborTile(origin, 0)},
        {"fork level 7", 5, 7, 13, neighborTile(origin, 0)},
        {"fork level 1", 5, 1, 5, neighborTile(origin, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EffectList launched = launch(c.region, c.level, below);
        ASSERT_EQ(launched.size(), c.count);
        EXPECT_EQ(launched[0]->tile(), c.first);
        EXPECT_EQ(tileSet(tilesOf(launched)).size(), c.count);  // no tile twice
        for (const auto& effect : launched) {
            // Area effects stand where they appear, so their vector is zero and the source is
            // their own tile rather than the caster's.
            EXPECT_EQ(effect->directionVectorX, 0);
            EXPECT_EQ(effect->directionVectorY, 0);
            EXPECT_EQ(effect->direction, 0);
            EXPECT_EQ(effect->Damage, 30);
            EXPECT_EQ(effect->Evade, 4);
            EXPECT_EQ(effect->SrcX, effect->tile().x);
            EXPECT_EQ(effect->SrcY, effect->tile().y);
        }
    }
}

TEST_F(RegionLaunchers, SquareAndCrossLieOnTheDiagonals)
{
    std::vector<TileCoord> square;
    // Rebuilds the square from diagonal steps round its centre. A negative count turns into steps
    // in the opposite direction: upRight -1 is one step in direction 1 instead of 5. Sets are
    // compared, since this loop's order is not the launcher's.
    for (int upRight = -1; upRight <= 1; ++upRight)
        for (int upLeft = -1; upLeft <= 1; ++upLeft)
            square.push_back(stepped(stepped(below, upRight < 0 ? 1 : 5, std::abs(upRight)), upLeft < 0 ? 7 : 3,
                                     std::abs(upLeft)));
    EXPECT_EQ(tileSet(tilesOf(launch(1, 1, below))), tileSet(square));

    const EffectList cross = launch(2, 1, below);
    ASSERT_EQ(cross.size(), 12U);
    // The cross grows outwards one ring at a time, with its arms in directions 1, 3, 5 and 7.
    // Index 6 is round 1, arm 2: two steps in direction 5. The caster's own tile stays free.
    for (int round = 0; round < 3; ++round)
        for (int arm = 0; arm < 4; ++arm)
            EXPECT_EQ(cross[static_cast<std::size_t>(4 * round + arm)]->tile(), stepped(origin, 2 * arm + 1, round + 1));
    for (const auto& effect : cross)
        EXPECT_NE(effect->tile(), origin);
}

TEST_F(RegionLaunchers, GrowingRowsAppearOneAfterAnother)
{
    const auto delaysOf = [](const EffectList& launched) {
        std::vector<std::uint64_t> delays;
        for (const auto& effect : launched)
            delays.push_back(effect->WaitTime);
        return delays;
    };
    std::vector<std::uint64_t> rectangle;
    // Five effects share each row's delay, so the list is five times 0, then five times 60, up to
    // 240.
    for (std::uint64_t row = 0; row < 5; ++row)
        rectangle.insert(rectangle.end(), 5, 60 * row);
    EXPECT_EQ(delaysOf(launch(3, 4, below)), rectangle);
    EXPECT_EQ(delaysOf(launch(4, 1, below)), (std::vector<std::uint64_t>{0, 60, 60, 60, 120, 120, 120, 120, 120}));
    const EffectList fork = launch(5, 7, below);
    // The head appears at 0 and each pair of prongs 60 after the one before it, so six pairs end
    // at 360.
    EXPECT_EQ(delaysOf(fork),
              (std::vector<std::uint64_t>{0, 60, 60, 120, 120, 180, 180, 240, 240, 300, 300, 360, 360}));
    // Within a pair the prong in direction 7 is created before the one in direction 1.
    EXPECT_EQ(fork[1]->tile(), neighborTile(fork[0]->tile(), 7));
    EXPECT_EQ(fork[2]->tile(), neighborTile(fork[0]->tile(), 1));
    // Waiting effects stand aside; the first row starts at once.
    EXPECT_EQ(fork[0]->Doing, 0);
    EXPECT_EQ(fork[1]->Doing, 2);
    // The level's own wait comes on top of the row's.
    const auto waiting = regionMagicOf(4, [](MagicLevelData& level) { level.WaitFrame = 2; });
    // Index 1 lies in the second row: 60 for the row plus 2 wait frames of 20 each makes 100.
    EXPECT_EQ(launch(4, 1, below, waiting)[1]->WaitTime, 100U);
}

TEST_F(RegionLaunchers, AimedAtTheOwnTileTheRowsGoDown)
{
    // The same-tile rule of Regions 3 to 6 aims two rows down; 1 and 2 keep
    // the tile.
    EXPECT_EQ(launch(4, 1, origin)[0]->tile(), neighborTile(origin, 0));
    // One step down is the same first tile that an aim at the tile below gives, so the rows have a
    // direction even when origin and destination coincide.
    EXPECT_EQ(launch(5, 1, origin)[0]->tile(), neighborTile(origin, 0));
    const EffectList square = launch(1, 1, origin);
    EXPECT_EQ(tileSet(tilesOf(square)).count({origin.x, origin.y}), 1U);
}

TEST_F(RegionLaunchers, FallbackLifeLastsOnlyForWaitingEffects)
{
    struct Case {
        std::int32_t region;
        std::int32_t waitFrame;
        std::uint64_t lifeTime;
    };
    // MoveKind 999 without a flying sprite has no life of its own.
    for (const Case c : {Case{1, 1, 80}, Case{2, 1, 40}, Case{3, 1, 40}, Case{1, 0, 0}, Case{2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "region " << c.region << " wait " << c.waitFrame);
        const auto magic = regionMagicOf(c.region, [&](MagicLevelData& level) {
            // The row is chosen by the region argument, so this move kind does not change which
            // launcher runs; it only leaves the life to the fallback, together with LifeFrame 0.
            // The first effect is in row 0, so its wait comes from WaitFrame alone. With a wait of
            // one frame the square gives 80 and the cross and rectangle 40; with no wait the life
            // stays 0.
            level.MoveKind = 999;
            level.LifeFrame = 0;
            level.WaitFrame = c.waitFrame;
        });
        EXPECT_EQ(launch(c.region, 1, below, magic)[0]->LifeTime, c.lifeTime);
    }
}

TEST_F(RegionLaunchers, OneLaunchBeginsAtOneInstant)
{
    for (std::int32_t region = 1; region <= 5; ++region) {
        SCOPED_TRACE(region);
        // The counter runs on across the loop, so the check is one more hold than before this
        // region. Equal releases show that the hold was also ended.
        const int holdsBefore = effects->holds;
        const EffectList launched = launch(region, 10, below);
        EXPECT_EQ(effects->holds, holdsBefore + 1);
        EXPECT_EQ(effects->releases, effects->holds);
        EXPECT_FALSE(effects->isTimePaused());
        // The delays differ between rows, but they count from one shared start; a clock running on
        // during creation could pull the rows apart.
        for (const auto& effect : launched)
            EXPECT_EQ(effect->BeginTime, launched[0]->BeginTime);
    }
}

// Inherits the world and the counting manager; the region needs its own helper because its tiles
// come from lists in the magic instead of a fixed shape.
class RegionPatternLaunch : public RegionLaunchers {
protected:
    // A Region-6 magic whose pattern has the given lists.
    static std::shared_ptr<Magic> patternMagic(std::vector<RegionPattern::List> lists, bool loaded = true)
    {
        auto magic = regionMagicOf(6);
        magic->regionPattern.assign(std::move(lists));
        // Set apart from the lists, so that a test can combine existing lists with a load that
        // failed.
        magic->regionLoaded = loaded;
        return magic;
    }
};

TEST_F(RegionPatternLaunch, PointsLieRoundTheDestinationOfTheAimedDirection)
{
    // One list for each of the eight directions; an entry is a pixel offset x, y and a delay.
    std::vector<RegionPattern::List> lists(8);
    lists[0] = {{32.0f, 16.0f, 0}, {96.0f, -16.0f, 150}};
    lists[5] = {{-64.0f, 0.0f, 20}};
    const auto magic = patternMagic(lists);
    const TileCoord upLeft = stepped(origin, 3, 3);  // direction 3: list 3 is empty, so list 0
    // Guards the setup: if the tile were not in direction 3, the fallback to list 0 would not be
    // what is tested.
    ASSERT_EQ(directionBetweenTiles(origin, upLeft), 3);
    const EffectList launched = launch(6, 1, upLeft, magic);
    ASSERT_EQ(launched.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        TileCoord tile;
        PointF offset;
        // The expected place is the offset laid round the destination and split into tile and
        // remainder. The source offset must match too, so an effect starts from its drawn point.
        GameElement::normalizePosition({lists[0][i].x, lists[0][i].y}, upLeft, &tile, &offset);
        EXPECT_EQ(launched[i]->tile(), tile);
        EXPECT_EQ(launched[i]->offset().x, offset.x);
        EXPECT_EQ(launched[i]->offset().y, offset.y);
        EXPECT_EQ(launched[i]->SrcOffsetX, offset.x);
        EXPECT_EQ(launched[i]->WaitTime, static_cast<std::uint64_t>(lists[0][i].delay));
    }
    // Direction 5 has a list of its own, so its single point with delay 20 is used and not list 0.
    const EffectList upRight = launch(6, 1, stepped(origin, 5, 2), magic);
    ASSERT_EQ(upRight.size(), 1U);
    EXPECT_EQ(upRight[0]->WaitTime, 20U);
    // Aimed at its own tile the direction is 0; the points lie round the
    // tile as passed in.
    const EffectList own = launch(6, 1, origin, magic);
    ASSERT_EQ(own.size(), 2U);
    TileCoord tile;
    PointF offset;
    GameElement::normalizePosition({32.0f, 16.0f}, origin, &tile, &offset);
    EXPECT_EQ(own[0]->tile(), tile);
}

TEST_F(RegionPatternLaunch, NothingToLaunchNeverHoldsTheClock)
{
    // Aimed straight down, this magic finds list 0 empty, and list 0 is also the fallback; the
    // filled list 5 must not be used instead.
    std::vector<RegionPattern::List> onlyFive(8);
    onlyFive[5] = {{0.0f, 0.0f, 0}};
    const std::pair<const char*, std::shared_ptr<Magic>> cases[] = {
        {"failed load", patternMagic({}, false)},
        {"no lists", patternMagic({}, true)},
        {"lists but not loaded", patternMagic(std::vector<RegionPattern::List>(8, {{0.0f, 0.0f, 0}}), false)},
        {"aimed list and list 0 empty", patternMagic(onlyFive)},
    };
    for (const auto& [name, magic] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(launch(6, 1, below, magic).empty());
        // Checked as an absolute 0 after each case: an empty launch returns before it touches the
        // clock, so there is no hold to undo.
        EXPECT_EQ(effects->holds, 0);
    }
}

TEST_F(RegionPatternLaunch, AHugePatternIsCutOnce)
{
    std::vector<RegionPattern::List> lists(8);
    // The delay equals the index in the list, so the delay of the last launched effect tells
    // exactly where the list was cut.
    for (int i = 0; i < 5000; ++i)
        lists[0].push_back({static_cast<float>(i % 7) * 64.0f, 0.0f, i});
    const auto magic = patternMagic(lists);
    EffectList launched;
    // Captures only what the launch prints; building the pattern is already done.
    testing::internal::CaptureStderr();
    launched = launch(6, 1, below, magic);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(launched.size(), kMaxRegionPatternEffects);
    EXPECT_EQ(launched.back()->WaitTime, kMaxRegionPatternEffects - 1);  // the first in list order
    // One line for the whole launch, not one for each point dropped.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_NE(log.find("Magic: "), std::string::npos);
    EXPECT_EQ(effects->holds, 1);
    // The manager holds no more than the returned list, so the points beyond the limit were never
    // added as effects.
    EXPECT_EQ(effects->effects().size(), kMaxRegionPatternEffects);
}

TEST_F(RegionLaunchers, ArrivalSquareActsAtOnce)
{
    struct Case {
        std::int32_t level;
        std::size_t count;
        TileCoord first;
    };
    // WaitFrame 3 is set so that the zero waits expected below prove that the arrival square
    // ignores it.
    const auto magic = regionMagicOf(0, [](MagicLevelData& level) {
        level.MoveKind = 17;
        level.WaitFrame = 3;
    });
    // Even sides are not centred: the square starts below the destination.
    for (const Case c : {Case{1, 1, below}, Case{4, 4, neighborTile(below, 0)}, Case{7, 9, neighborTile(below, 0)},
                         Case{10, 16, stepped(below, 0, 2)}}) {
        // The sides are 1, 2, 3 and 4, and the first tile lies side / 2 whole steps below the
        // destination: 0, 1, 1 and 2. So a side of 3 is centred, while a side of 4 reaches two
        // steps down and one step up.
        SCOPED_TRACE(c.level);
        MagicLaunchArguments arguments = argumentsFor(magic, c.level, below);
        // The effect has already landed, so the square is launched from the destination itself.
        arguments.origin = below;
        EffectList launched;
        Magic::launchArrivalSquare(launched, arguments);
        ASSERT_EQ(launched.size(), c.count);
        EXPECT_EQ(launched[0]->tile(), c.first);
        for (const auto& copy : launched) {
            EXPECT_EQ(copy->Doing, 0);
            EXPECT_EQ(copy->WaitTime, 0U);
            EXPECT_EQ(copy->Damage, 30);
            // The copies live their computed life, or 80 when that is 0, so that none is left
            // without one.
            EXPECT_EQ(copy->LifeTime, copy->computeLifeTime() == 0 ? 80U : copy->computeLifeTime());
        }
    }
    const EffectList level4 = [&] {
        EffectList launched;
        MagicLaunchArguments arguments = argumentsFor(magic, 4, below);
        arguments.origin = below;
        Magic::launchArrivalSquare(launched, arguments);
        return launched;
    }();
    // Although a side of 2 is off centre, its tiles still include the landing tile.
    EXPECT_EQ(tileSet(tilesOf(level4)).count({below.x, below.y}), 1U);
    EXPECT_EQ(level4[0]->LifeTime, 80U);  // a path magic without a sprite lives the fallback
}

}  // namespace

namespace {

TEST_F(RegionLaunchers, APathEffectLeavesItsSquareWhereItLands)
{
    auto magic = regionMagicOf(0, [](MagicLevelData& level) {
        level.MoveKind = 17;
        level.WaitFrame = 3;
    });
    // Built by hand and never added to the manager, so the manager's list holds nothing but the
    // copies afterwards.
    auto arriving = std::make_shared<Effect>();
    arriving->setMagic(magic, nullptr);
    arriving->Level = 4;
    // Values of its own that the magic does not carry, so finding them on the copies shows that
    // they come from the landing effect.
    arriving->Damage = 55;
    arriving->Evade = 6;
    arriving->Launcher = 2;
    arriving->AdditionalEffect = 2;
    arriving->DestX = below.x;
    arriving->DestY = below.y;
    // Puts the effect in the path state that finishPathMovement ends.
    arriving->Doing = 4;
    arriving->finishPathMovement();
    // The landing effect goes to state 2, while its copies are active in state 0 and take over the
    // tiles.
    EXPECT_EQ(arriving->Doing, 2);
    const auto& copies = effects->effects();
    ASSERT_EQ(copies.size(), 4U);  // level 4: a square of side 2, starting below
    EXPECT_EQ(copies[0]->tile(), neighborTile(below, 0));
    for (const auto& copy : copies) {
        EXPECT_NE(copy, arriving);
        EXPECT_EQ(copy->Doing, 0);
        EXPECT_EQ(copy->WaitTime, 0U);
        EXPECT_EQ(copy->AdditionalEffect, 2);
        EXPECT_EQ(copy->Damage, 55);
        EXPECT_EQ(copy->Evade, 6);
        EXPECT_EQ(copy->Launcher, 2);
        EXPECT_EQ(copy->Level, 4);
    }
}

TEST_F(RegionLaunchers, ArrivalCopiesExplodeAtOnceUnlessTheMagicSaysNot)
{
    auto burst = std::make_shared<Magic>();
    burst->fileName = "burst.ini";
    burst->loaded = true;
    // A burst of move kind 1 launches one effect, which keeps the total below easy to count.
    for (MagicLevelData& level : burst->levels) {
        level.MoveKind = 1;
        level.LifeFrame = 10;
    }
    const auto caster = world.addNpc(origin, 1);
    for (const std::int32_t noExplode : {0, 1}) {
        SCOPED_TRACE(noExplode);
        // Effects of the first pass stay in the manager, so the second pass looks only at those
        // added after this size.
        const std::size_t before = effects->effects().size();
        auto magic = regionMagicOf(0, [](MagicLevelData& level) {
            level.MoveKind = 17;
            level.WaitFrame = 3;
        });
        // Filled for all levels, so that level 4 of the arriving effect finds a burst.
        for (auto& explosion : magic->explodeMagicByLevel)
            explosion = burst;
        magic->NoExplodeWhenLifeFrameEnd = noExplode;
        auto arriving = std::make_shared<Effect>();
        arriving->setMagic(magic, nullptr);
        arriving->User = caster;
        arriving->Level = 4;
        arriving->DestX = below.x;
        arriving->DestY = below.y;
        arriving->Doing = 4;
        arriving->finishPathMovement();
        const auto& launched = effects->effects();
        // At least the four copies must be there before they are indexed; the bursts may follow.
        ASSERT_GE(launched.size(), before + 4);
        // The copies come first in the list, so these four are the square itself and carry the
        // flag that shows whether they have exploded.
        for (std::size_t i = before; i < before + 4; ++i)
            EXPECT_EQ(launched[i]->ExplodeMagicTriggered, noExplode == 0) << i;
        // Each exploding copy launched its burst behind the square.
        EXPECT_EQ(launched.size() - before, noExplode == 0 ? 8U : 4U);
    }
}

}  // namespace
